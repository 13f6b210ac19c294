#!/usr/bin/env bash
# Library benchmark: `leafmark-db auto` over a library of books, on one
# thread and on one per processor, against a shell loop that runs the
# one-book form once per book; with the peak memory of each.
#
#   bench/library.sh [BUILD_DIR]      (default: build-bench, a Release build)
#
# The library is the books of ../shared/corpus copied COPIES times (default
# 10) into a scratch folder; without the corpus, generated books
# of chapters. Needs bash, GNU time (/usr/bin/time) and nproc. The times
# are wall-clock: take them on a machine that does nothing else.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build-bench}")
runs=${RUNS:-3}
copies=${COPIES:-10}
export LC_ALL=C
source "$here/bench/common.sh"

build_release "$here" "$build" leafmark-db
leafmark_db=$build/leafmark-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir lib

corpus=$here/../shared/corpus
if ls "$corpus"/*.txt >/dev/null 2>&1; then
  for ((c = 1; c <= copies; c++)); do
    for book in "$corpus"/*.txt; do
      name=$(basename "$book" .txt)
      cp "$book" "lib/$name-$c.txt"
    done
  done
  source_note="../shared/corpus x $copies"
else
  # Books of 20 to 120 chapters of prose, CR LF line ends.
  for ((b = 1; b <= 22 * copies; b++)); do
    awk -v seed="$b" 'BEGIN {
      srand(seed); chapters = 20 + int(rand() * 100);
      print "*** START OF THE PROJECT GUTENBERG EBOOK " seed " ***\r\n\r";
      for (c = 1; c <= chapters; c++) {
        printf "CHAPTER %d.\r\n\r\n", c;
        for (p = 0; p < 30; p++)
          printf "The wind kept on over the grey water and the men said nothing.\r\n\r\n";
      }
      print "*** END OF THE PROJECT GUTENBERG EBOOK " seed " ***\r";
    }' > "lib/book-$b.txt"
  done
  source_note="generated"
fi
books=$(ls lib | wc -l)
megabytes=$(cat lib/*.txt | wc -c | awk '{ printf "%.1f", $1 / 1e6 }')
cores=$(nproc)
jobs=$cores

# Peak resident memory of a command, in MiB.
peak_mib() {
  /usr/bin/time -f %M -o rss.txt "$@" >/dev/null 2>&1 || true
  # (GNU time puts "Command exited with non-zero status" first.)
  tail -n 1 rss.txt | awk '{ printf "%.1f", $1 / 1024 }'
}

shell_loop() {
  local book name
  for book in lib/*.txt; do
    name=${book##*/}
    "$leafmark_db" auto "$book" "$name" "out-loop/$name.hdb" || true
  done
}
one_thread() { "$leafmark_db" auto -j 1 -o out-1 lib; }
all_threads() { "$leafmark_db" auto -j "$jobs" -o out-n lib; }

mkdir out-loop out-1 out-n
t_loop=$(best_time shell_loop)
t_one=$(best_time one_thread)
t_all=$(best_time all_threads)
mem_one=$(peak_mib "$leafmark_db" auto -j 1 -o out-1 lib)
mem_all=$(peak_mib "$leafmark_db" auto -j "$jobs" -o out-n lib)
export -f shell_loop
export leafmark_db
mem_loop=$(peak_mib bash -c shell_loop)  # the largest of its runs

# The three roads must give the same databases.
same=yes
for db in out-loop/*.hdb; do
  name=${db##*/}
  cmp -s "$db" "out-1/$name" && cmp -s "$db" "out-n/$name" || same=no
done
[ "$(ls out-1 | wc -l)" -eq "$(ls out-loop | wc -l)" ] || same=no

speedup=$(ratio "$t_one" "$t_all")
target=$(awk -v c="$cores" 'BEGIN { printf "%.1f", 0.6 * (c < 8 ? c : 8) }')
echo "library: $source_note, $books books, $megabytes MB; $cores processors; best of $runs runs"
echo
printf '| run | time | peak memory | against | target |\n'
printf '| --- | --- | --- | --- | --- |\n'
printf '| shell loop over `auto BOOK NAME DB` | %s s | %s MiB (one run) | | |\n' "$t_loop" "$mem_loop"
printf '| `auto -j 1 -o DIR` | %s s | %s MiB | %sx faster than the loop | > 1x |\n' \
  "$t_one" "$mem_one" "$(ratio "$t_loop" "$t_one")"
printf '| `auto -j %s -o DIR` | %s s | %s MiB | %sx faster than -j 1 | >= %sx |\n' \
  "$jobs" "$t_all" "$mem_all" "$speedup" "$target"
echo
echo "same databases on all three roads: $same"
