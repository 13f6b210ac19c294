#!/usr/bin/env bash
# Scan benchmark: times leafmark on a ~10 MB book against the literal scan
# and against GNU grep, and reports the ratios in one table; then times
# each pattern shape of a second table on a ~40 MB book, with CR LF and
# with LF line ends, against grep, with leafmark's peak memory.
#
#   bench/run.sh [BUILD_DIR]      (default: build-bench, a Release build)
#
# Needs bash, GNU grep and GNU time (/usr/bin/time). Uses
# ../shared/corpus/pg2701.txt eight (and 32) times over when it is there,
# else a generated book of the same shape.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
runs=${RUNS:-5}
export LC_ALL=C
source "$here/bench/common.sh"

build_release "$here" "$build" leafmark leafmark-db leafmark-literal leafmark-book-load
leafmark=$build/leafmark
literal=$build/leafmark-literal
book_load=$build/leafmark-book-load
leafmark_db=$build/leafmark-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

corpus_book book.txt 8 10000000
book_bytes=$(wc -c < book.txt)


leafmark_run() { "$leafmark" -regexp "$1" book.txt; }
literal_run() { "$literal" -regexp "$1" book.txt; }
grep_run() { grep -E -b -o -f "$1" book.txt > grep.out; }

printf '%s\n' '^CHAPTER.*' > chapter.txt
printf '%s\n' '^CHAPTER [0-9]+\. .*' '^ETYMOLOGY.*' '^EXTRACTS.*' '^Epilogue' \
  '^[A-Z][A-Z ]+[A-Z]\.' > headings.txt
printf '%s\n' '\<[A-Z][a-z]+\>' '[0-9]+' > words.txt
printf '%s\n' '.*whale.*' > whale_line.txt
printf '%s\n' 'whale' > whale.txt

echo "book: $source_note, $book_bytes bytes; best of $runs runs"
echo

t1=$(best_time leafmark_run chapter.txt)
runs_saved=$runs; runs=1
t1ref=$(best_time literal_run chapter.txt)
runs=$runs_saved
t2=$(best_time leafmark_run headings.txt)
t2ref=$(best_time grep_run headings.txt)
t3=$(best_time leafmark_run words.txt)
t3ref=$(best_time grep_run words.txt)
entries3=$(leafmark_run words.txt >/dev/null; wc -l < TOC.book.txt)
t4=$(best_time leafmark_run whale_line.txt)
t4ref=$(best_time leafmark_run whale.txt)
/usr/bin/time -f %M -o rss.txt "$leafmark" -regexp words.txt book.txt >/dev/null
rss_kib=$(cat rss.txt)
book_mib=$(awk -v b="$book_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
rss_mib=$(awk -v k="$rss_kib" 'BEGIN { printf "%.1f", k / 1024 }')
t6map=$(best_time "$book_load" map book.txt)
t6read=$(best_time "$book_load" read book.txt)
/usr/bin/time -f %M -o rss.txt "$book_load" map book.txt >/dev/null
map_mib=$(awk -v k="$(cat rss.txt)" 'BEGIN { printf "%.1f", k / 1024 }')
/usr/bin/time -f %M -o rss.txt "$book_load" read book.txt >/dev/null
read_mib=$(awk -v k="$(cat rss.txt)" 'BEGIN { printf "%.1f", k / 1024 }')
"$leafmark_db" suggest book.txt suggested.txt 2>/dev/null
# Run 7 in paired rounds, its ratio the median of the rounds' ratios: the
# two commands last only milliseconds, and a busy spell of a shared machine
# should weigh on both alike.
auto_run() { "$leafmark_db" auto book.txt Moby auto.hdb; }
suggested_run() { leafmark_run suggested.txt; }
read -r t7 t7ref r7 < <(paired_times auto_run suggested_run)
over_mib=$(awk -v k="$rss_kib" -v b="$book_bytes" 'BEGIN { printf "%.1f", k / 1024 - b / 1048576 }')

printf '| run | leafmark | against | ratio | target |\n'
printf '| --- | --- | --- | --- | --- |\n'
printf '| 1. `^CHAPTER.*` vs literal scan | %s s | %s s | %sx faster | >= 200x |\n' \
  "$t1" "$t1ref" "$(ratio "$t1ref" "$t1")"
printf '| 2. five heading patterns vs grep | %s s | %s s | %s of grep | <= 1.5 |\n' \
  "$t2" "$t2ref" "$(ratio "$t2" "$t2ref")"
printf '| 3. words and numbers (%s entries) vs grep | %s s | %s s | %s of grep | <= 1.5 |\n' \
  "$entries3" "$t3" "$t3ref" "$(ratio "$t3" "$t3ref")"
printf '| 4. `.*whale.*` vs `whale` | %s s | %s s | %sx | <= 10x |\n' \
  "$t4" "$t4ref" "$(ratio "$t4" "$t4ref")"
printf '| 5. peak memory of run 3 | %s MiB | book %s MiB | book + %s MiB | <= book + 32 MiB |\n' \
  "$rss_mib" "$book_mib" "$over_mib"
printf '| 6. holding the book: mapped and guarded vs read | %s s, %s MiB | %s s, %s MiB | %s of read | <= 1 |\n' \
  "$t6map" "$map_mib" "$t6read" "$read_mib" "$(ratio "$t6map" "$t6read")"
printf '| 7. `leafmark-db auto` vs leafmark with the patterns `suggest` gave (medians of paired runs) | %s s | %s s | %sx | <= 2x |\n' \
  "$t7" "$t7ref" "$r7"

# Pattern shapes on the large book, CR LF and LF: leafmark's time over
# grep's, and leafmark's peak memory over the size of the book.
for _ in 1 2 3 4; do cat book.txt; done > large-crlf.txt
tr -d '\r' < large-crlf.txt > large-lf.txt
large_mib=$(awk -v b="$(wc -c < large-crlf.txt)" 'BEGIN { printf "%.1f", b / 1048576 }')
shapes=('[a-z]+$' 'sea.*ship' '(the|a|an) whale' '[[:punct:]]$' '[.!?]$' '^$'
  'whale' '.*$' '^.*$' '^CHAPTER.*' 'Ahab.*Starbuck' '[A-Z][a-z]+ [0-9]+'
  '^[^a-z]+$' '.*whale.*' '\<[A-Z][a-z]+\>' '[0-9]+')
large_run() { "$leafmark" -regexp "$1" "$2"; }
large_grep() { grep -E -b -o -f "$1" "$2" > grep.out; }
echo
echo "large book: $source_note x 4, $large_mib MiB; leafmark's time over grep's, best of $runs runs"
echo
printf '| shape | CR LF | LF | peak memory over the book (CR LF / LF) |\n'
printf '| --- | --- | --- | --- |\n'
ratios=()
# One row: the patterns of file $2, named $1 in the table.
shape_row() {
  local label=$1 patterns=$2 row mem="" kind t tref r
  row="| $label"
  for kind in crlf lf; do
    t=$(best_time large_run "$patterns" "large-$kind.txt")
    tref=$(best_time large_grep "$patterns" "large-$kind.txt")
    r=$(ratio "$t" "$tref")
    ratios+=("$r")
    row="$row | $r"
    /usr/bin/time -f %M -o rss.txt "$leafmark" -regexp "$patterns" "large-$kind.txt" >/dev/null
    mem="$mem${mem:+ / }$(awk -v k="$(cat rss.txt)" -v b="$large_mib" 'BEGIN { printf "%+.1f", k / 1024 - b }')"
  done
  printf '%s | %s MiB |\n' "$row" "$mem"
}
for pattern in "${shapes[@]}"; do
  printf '%s\n' "$pattern" > shape.txt
  shape_row "\`${pattern//|/\\|}\`" shape.txt
done
shape_row "five heading patterns (run 2)" headings.txt
shape_row "words and numbers (run 3)" words.txt
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }')
worst=$(printf '%s\n' "${ratios[@]}" | sort -g | tail -n 1)
echo
echo "median $median of grep, worst $worst (goal: every shape <= 1.5, median <= 1.0)"
