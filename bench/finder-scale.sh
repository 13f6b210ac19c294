#!/usr/bin/env bash
# Scale benchmark of the heading finder: times `leafmark-db auto` on books
# of one shape each, of N and of 4N lines, and reports how much longer the
# larger takes: about 4 where the finder's work grows with the book, far
# more where some stage goes over the book again for each line.
#
#   bench/finder-scale.sh [BUILD_DIR] [N]   (default: build-bench, 250000)
#
# The shapes are hostile ones: the same heading a million times, with and
# without blank lines; short lines in capitals, bare numerals and one-word
# lines by the million; and headings of each kind over a line of text.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
lines=${2:-250000}
runs=${RUNS:-1}
export LC_ALL=C
source "$here/bench/common.sh"

build_release "$here" "$build" leafmark-db
leafmark_db=$build/leafmark-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One book of shape $1 and $2 lines (or line groups) on standard output.
book() {
  awk -v shape="$1" -v n="$2" '
    function word(i,   w) {
      w = ""
      do { w = w substr("kalomintesvedoripu", i % 17 + 1, 2); i = int(i / 17) } while (i > 0)
      return w
    }
    function roman(v,   r, k) {
      split("1000 900 500 400 100 90 50 40 10 9 5 4 1", val, " ")
      split("M CM D CD C XC L XL X IX V IV I", sym, " ")
      r = ""
      for (k = 1; k <= 13; k++) while (v >= val[k]) { r = r sym[k]; v -= val[k] }
      return r
    }
    BEGIN {
      text = "The ferry went over the water again and the lamps were lit along the quay."
      for (i = 0; i < n; i++) {
        if (shape == "same-heading") printf "CHAPTER I\n\n"
        else if (shape == "same-heading-no-blanks") printf "CHAPTER I\n"
        else if (shape == "capitals") printf "%s %s\n", toupper(word(i * 7)), toupper(word(i * 13 + 5))
        else if (shape == "bare-numerals") printf "%d\n", i % 1000 + 1
        else if (shape == "one-word-lines") printf "%s\n\n", toupper(substr(word(i), 1, 1)) substr(word(i), 2)
        else if (shape == "recurring-over-text") printf "Kapo %s\n\n%s\n\n", word(i), text
        else if (shape == "named-over-text") printf "PREFACE\n\n%s\n%s\n\n%s\n\n", text, text, text
        else if (shape == "short-chapter-runs") printf "CHAPTER %d\n\n%s\n\n", i + 1, (i % 4 ? "A line." : text "\n" text)
        else if (shape == "divisions") printf "%sCHAPTER %s\n\n%s\n%s\n\n", (i % 3 ? "" : "THE BOOK OF " word(i) "\n\n"), roman(i % 3 + 1), text, text
      }
    }'
}

shapes=(same-heading same-heading-no-blanks capitals bare-numerals one-word-lines
  recurring-over-text named-over-text short-chapter-runs divisions)
echo "leafmark-db auto on books of one shape, $lines and $((4 * lines)) lines (or groups); best of $runs"
echo
printf '| shape | %s | %s | growth (linear: about 4) |\n' "$lines" "$((4 * lines))"
printf '| --- | --- | --- | --- |\n'
for shape in "${shapes[@]}"; do
  book "$shape" "$lines" > small.txt
  book "$shape" $((4 * lines)) > large.txt
  auto_small() { "$leafmark_db" auto small.txt Book small.hdb; }
  auto_large() { "$leafmark_db" auto large.txt Book large.hdb; }
  t1=$(best_time auto_small)
  t2=$(best_time auto_large)
  printf '| %s | %s s | %s s | %s |\n' "$shape" "$t1" "$t2" "$(ratio "$t2" "$t1")"
done
