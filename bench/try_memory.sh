#!/usr/bin/env bash
# Peak memory of `leafmark-db try` against leafmark itself on the same book
# and pattern files: try keeps each pattern's entries once, as leafmark
# keeps its list, and must stay within twice leafmark's peak.
#
#   bench/try_memory.sh [BUILD_DIR]      (default: build-bench, a Release build)
#
# Needs GNU time (/usr/bin/time). Uses ../shared/corpus/pg2701.txt 32 times
# over (about 40 MB) when it is there, else a generated book of that size.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
export LC_ALL=C
source "$here/bench/common.sh"

build_release "$here" "$build" leafmark leafmark-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

corpus_book book.txt 32 40000000

printf '%s\n' '^CHAPTER.*' > headings.txt
printf '%s\n' '[a-z]+' > words.txt
printf '%s\n' '\<[A-Z][a-z]+\>' '^CHAPTER.*' '[0-9]+' > mixed.txt

# Peak resident memory of a command, in KiB.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

echo "book: $source_note, $(wc -c < book.txt) bytes"
printf '| patterns | entries | leafmark | try | try / leafmark |\n| --- | --- | --- | --- | --- |\n'
for patterns in headings.txt words.txt mixed.txt; do
  leafmark_kb=$(peak "$build/leafmark" -regexp "$patterns" book.txt)
  entries=$(wc -l < TOC.book.txt)
  try_kb=$(peak "$build/leafmark-db" try book.txt "$patterns")
  awk -v p="$patterns" -v e="$entries" -v l="$leafmark_kb" -v t="$try_kb" 'BEGIN {
    printf "| %s | %d | %.1f MiB | %.1f MiB | %.2f |\n", p, e, l / 1024, t / 1024, t / l }'
done
