#!/usr/bin/env bash
# Peak memory of the whole test suite as ctest runs it: the resident memory
# of every process ctest starts (the test binary's runs and the programs
# they start in turn), summed at each look, every 20 ms, and the largest
# sum kept; and the largest single process, as GNU time would report it.
#
#   bench/suite_memory.sh [BUILD_DIR] [JOBS]     (defaults: build, 4)
#
# BUILD_DIR must hold a build with the tests. Prints the two peaks and the
# test that ran longest beside the largest sum.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
jobs=${2:-4}
[ -d "$build" ] || { echo "suite_memory.sh: no build at $build" >&2; exit 2; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir "$build" -j"$jobs" --no-tests=error >"$log" 2>&1 &
ctest_pid=$!

peak_total=0
peak_single=0
peak_names=""
# One look: the resident KiB of ctest's descendants, summed, the largest of
# them, and the commands that held most at that moment.
look() {
  ps -e -o pid=,ppid=,rss=,args= | awk -v root="$ctest_pid" '
    { pid[NR] = $1; parent[$1] = $2; rss[$1] = $3
      line = $0; sub(/^ *[0-9]+ +[0-9]+ +[0-9]+ +/, "", line); cmd[$1] = line }
    END {
      total = 0; single = 0; names = ""
      for (i = 1; i <= NR; i++) {
        p = pid[i]; q = p
        while (q != "" && q != root && q != 1 && q != 0) q = parent[q]
        if (q != root || p == root) continue
        total += rss[p]
        if (rss[p] > single) single = rss[p]
        if (rss[p] > 65536) names = names " " substr(cmd[p], 1, 120) " (" int(rss[p] / 1024) " MiB);"
      }
      printf "%d %d%s\n", total, single, names
    }'
}
while kill -0 "$ctest_pid" 2>/dev/null; do
  read -r total single names < <(look) || true
  if [ "${total:-0}" -gt "$peak_total" ]; then
    peak_total=$total
    peak_names=$names
  fi
  [ "${single:-0}" -gt "$peak_single" ] && peak_single=$single
  sleep 0.02
done
status=0
wait "$ctest_pid" || status=$?
tail -n 3 "$log"
awk -v t="$peak_total" -v s="$peak_single" -v j="$jobs" 'BEGIN {
  printf "suite peak (ctest -j%d): %.0f MiB all processes at once, %.0f MiB the largest one\n",
    j, t / 1024, s / 1024 }'
[ -z "$peak_names" ] || echo "holding most then:$peak_names"
exit "$status"
