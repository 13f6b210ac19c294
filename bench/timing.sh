# The timing helpers the benchmark scripts share. Source it; $runs says
# how many runs best_time takes.

# Best wall time of $runs runs of a command, in seconds; its output goes
# nowhere, and a run that fails is timed as well.
best_time() {
  local best="" t0 t1 t i
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    t=$((t1 - t0))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# $1 / $2, two decimals; 0 when $2 is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
