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

# A book of about $1 bytes for a machine without the corpus: chapters of
# random prose ("CHAPTER n. The Chase" every ~9000 bytes), CR LF line ends,
# the same bytes on every run.
generated_book() {
  awk -v target="$1" 'BEGIN {
    srand(2701);
    split("the whale sea ship Ahab Queequeg and of a to in that his it was \
with as for on but Starbuck captain white 1851 deck boat harpoon", w, " ");
    n = length(w); chapter = 0; size = 0;
    while (size < target) {
      if (size % 9000 < 80) { chapter++; line = "CHAPTER " chapter ". The Chase" }
      else { line = ""; for (i = 0; i < 11; i++) line = line w[int(rand() * n) + 1] " " }
      printf "%s\r\n\r\n", line; size += length(line) + 4;
    }
  }'
}
