#!/usr/bin/env bash
# Many-pattern benchmark: leafmark against GNU grep and ripgrep with
# heading files of 1, 5, 20 and 100 anchored patterns and a mixed file
# (anchored and unanchored), on books of about 40 MB and 200 MB made of
# copies of ../shared/corpus/pg2701.txt, with its CR LF line ends and with
# LF line ends. Prints one table: the median wall time of each tool, the
# ratios, and leafmark's peak memory over the size of the book.
#
#   bench/patterns.sh [BUILD_DIR]      (default: build-bench, a Release build)
#
# RUNS=N sets the paired runs per cell (default 5; each round runs every
# tool once, and the table gives the medians, and the medians of the
# per-round ratios); SIZES="40" leaves out the 200 MB books; BASELINE=PATH
# adds another leafmark binary (say, one built from an older commit) as a
# further column, leafmark's time over its time. Needs bash, GNU grep, GNU
# time (/usr/bin/time) and ripgrep, which it installs with apt-get when it
# is missing and it may.
# The peers: LC_ALL=C grep -E -b -o -f FILE, rg -a --no-unicode -b -o -f
# FILE (which spells GNU's \> as \b), each writing its output to a file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
case $build in /*) ;; *) build=$PWD/$build ;; esac
runs=${RUNS:-5}
sizes=${SIZES:-"40 200"}
baseline=${BASELINE:-}
export LC_ALL=C

corpus=$here/../shared/corpus/pg2701.txt
if [ ! -f "$corpus" ]; then
  echo "patterns.sh: needs $corpus" >&2
  exit 1
fi
if ! command -v rg >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ripgrep >/dev/null
  fi
fi
have_rg=0
command -v rg >/dev/null && have_rg=1

# shellcheck source=bench/common.sh
. "$here/bench/common.sh"

build_release "$here" "$build" leafmark
leafmark=$build/leafmark

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Books: copies of the corpus book to about 40 and 200 MB, CR LF and LF.
# Both are written in pieces of 1 MiB: the page cache keeps a file in the
# pieces it was written in, and one written a few KiB at a time costs a
# reader that maps it (leafmark) many more page faults than one that
# reads it (grep, rg), which would weigh on the ratios.
copies_40=32
write_large() { dd of="$1" bs=1M iflag=fullblock status=none; }
for size in $sizes; do
  copies=$((copies_40 * size / 40))
  for ((i = 0; i < copies; i++)); do cat "$corpus"; done |
    write_large "book$size-crlf.txt"
  tr -d '\r' < "book$size-crlf.txt" | write_large "book$size-lf.txt"
done

# Heading files. 100 = 25 heading words in four shapes; 20 and 5 are the
# first of them and the usual headings of a book; 1 the chapter line.
words="CHAPTER BOOK PART VOLUME SECTION ACT SCENE LETTER CANTO STAVE Chapter
Book Part Volume Section Act Scene Letter Canto Stave PROLOGUE EPILOGUE PREFACE
INTRODUCTION APPENDIX"
shapes=('WORD [0-9]+\..*' 'WORD [IVXLC]+\>.*' ' +WORD [0-9]+.*'
  'WORD (ONE|TWO|THREE|FOUR|FIVE)\>.*')
printf '%s\n' '^CHAPTER [0-9]+\..*' > h1.txt
printf '%s\n' '^CHAPTER [0-9]+\..*' '^BOOK .*' \
  '^(PREFACE|INTRODUCTION|EPILOGUE|ETYMOLOGY|EXTRACTS)\>.*' \
  '^ +CHAPTER [0-9]+.*' '^Epilogue' > h5.txt
: > h100.txt
for shape in "${shapes[@]}"; do
  for word in $words; do printf '^%s\n' "${shape//WORD/$word}" >> h100.txt; done
done
head -n 20 h100.txt > h20.txt
printf '%s\n' '^CHAPTER [0-9]+\..*' '^BOOK .*' '^(ETYMOLOGY|EXTRACTS|Epilogue)\>.*' \
  'Loomings' 'The Whale' '[0-9]+ [A-Z][a-z]+\.' 'whale-ship' '^ +[A-Z][A-Z ]+$' \
  'Ahab.*Starbuck' '^THE END' > mixed.txt
for file in h1 h5 h20 h100 mixed; do sed 's/\\>/\\b/g' "$file.txt" > "$file.rg"; done

leafmark_run() { "$leafmark" -regexp "$1.txt" "$2"; }
baseline_run() { "$baseline" -regexp "$1.txt" "$2"; }
grep_run() { grep -E -b -o -f "$1.txt" "$2" > grep.out; }
rg_run() { rg -a --no-unicode -b -o -f "$1.rg" "$2" > rg.out || true; }
worse() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > a ? b : a) }'; }

echo "books: pg2701.txt x $copies_40 (40 MB) and x $((copies_40 * 5)) (200 MB);" \
  "medians of $runs paired runs (each round runs every tool once, in turn)"
[ -n "$baseline" ] && echo "baseline: $baseline"
echo
header='| patterns | book | leafmark | grep | rg | of grep | of rg |'
rule='| --- | --- | --- | --- | --- | --- | --- |'
if [ -n "$baseline" ]; then
  header+=' baseline | of baseline |'
  rule+=' --- | --- |'
fi
echo "$header peak memory over the book |"
echo "$rule --- |"
worst_grep=0
worst_rg=0
worst_baseline=0
for size in $sizes; do
  for kind in crlf lf; do
    book=book$size-$kind.txt
    label="CR LF"
    [ "$kind" = lf ] && label=LF
    book_mib=$(awk -v b="$(wc -c < "$book")" 'BEGIN { printf "%.1f", b / 1048576 }')
    for file in h1 h5 h20 h100 mixed; do
      commands=("leafmark_run $file $book" "grep_run $file $book")
      [ "$have_rg" = 1 ] && commands+=("rg_run $file $book")
      [ -n "$baseline" ] && commands+=("baseline_run $file $book")
      read -r -a m <<< "$(paired_times "${commands[@]}")"
      # m: the times of the commands, then the ratios of leafmark to each.
      n=${#commands[@]}
      t=${m[0]} tg=${m[1]} r_grep=${m[n]}
      rg_cell="n/a" r_rg="n/a"
      if [ "$have_rg" = 1 ]; then
        rg_cell="${m[2]} s" r_rg=${m[n + 1]}
        worst_rg=$(worse "$worst_rg" "$r_rg")
      fi
      worst_grep=$(worse "$worst_grep" "$r_grep")
      baseline_cells=""
      if [ -n "$baseline" ]; then
        baseline_cells=" ${m[n - 1]} s | ${m[2 * n - 2]} |"
        worst_baseline=$(worse "$worst_baseline" "${m[2 * n - 2]}")
      fi
      /usr/bin/time -f %M -o rss.txt "$leafmark" -regexp "$file.txt" "$book" >/dev/null
      over=$(awk -v k="$(cat rss.txt)" -v b="$book_mib" 'BEGIN { printf "%+.1f", k / 1024 - b }')
      name=$(wc -l < "$file.txt" | tr -d ' ')
      [ "$file" = mixed ] && name="mixed ($name)"
      printf '| %s | %s MB %s | %s s | %s s | %s | %s | %s |%s %s MiB |\n' \
        "$name" "$size" "$label" "$t" "$tg" "$rg_cell" "$r_grep" "$r_rg" \
        "$baseline_cells" "$over"
    done
  done
done
echo
echo "worst: $worst_grep of grep, $worst_rg of rg (goal: at most 1.0 of grep and 1.2 of rg on every row; memory at most book + 16 MiB)"
if [ -n "$baseline" ]; then
  echo "worst of the baseline: $worst_baseline (goal for one pattern: at most 1.0)"
fi
