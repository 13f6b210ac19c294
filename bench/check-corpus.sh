#!/usr/bin/env bash
# The check against the corpus: makes every corpus book's database with
# the heading finder of a revision (default d7c33f7, the finder the check
# was first measured on), scores that finder with
# ../shared/tools/score-headings, and runs this tree's `leafmark-db check`
# on each database. Prints a table (each book, its recall, precision and
# titles, and what check says), then how many of the books with a recall
# below 0.8 check flags (all of them, a book with no TOC counting as
# flagged) and how many of those scoring 0.95 or more on all three (at
# most 3). Exits 1 when either count misses its mark.
#
#   bench/check-corpus.sh [BUILD_DIR] [REVISION]
#
# BUILD_DIR (default build-bench, a Release build of this tree) gives
# check; REVISION is a git revision, built in a scratch folder, or "." for
# the databases of BUILD_DIR's own finder (to see what check says of the
# finder as it is now). Needs bash, python3, git and the corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build-bench}")
revision=${2:-d7c33f7}
corpus=$here/../shared/corpus
scorer=$here/../shared/tools/score-headings
export LC_ALL=C
source "$here/bench/common.sh"

if ! ls "$corpus"/*.headings.tsv >/dev/null 2>&1 || [ ! -x "$scorer" ]; then
  echo "check-corpus: needs the corpus and its scorer in $here/../shared" >&2
  exit 2
fi

# A build folder of one's own is built as it was configured.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DLEAFMARK_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j4 --target leafmark-db >/dev/null
checker=$build/leafmark-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$revision" = . ]; then
  finder=$checker
  finder_note="this tree"
else
  build_revision "$revision" "$work/src" leafmark-db
  finder=$work/src/build/leafmark-db
  finder_note=$(git -C "$here" rev-parse --short "$revision")
fi

"$scorer" "$finder" > "$work/scores.txt"
mkdir "$work/db"

echo "databases: the finder of $finder_note; check: $(git -C "$here" rev-parse --short HEAD) ($build)"
echo
printf '| book | recall | precision | titles | check says |\n| --- | --- | --- | --- | --- |\n'
low=0 low_flagged=0 good=0 good_flagged=0
for tsv in "$corpus"/*.headings.tsv; do
  book=${tsv%.headings.tsv}
  name=$(basename "$book")
  read -r recall precision titles < <(awk -v name="$name" '
    $1 == name && $6 == "recall" { print $7, $9, $11; found = 1 }
    END { if (!found) print "-", "-", "-" }' "$work/scores.txt")
  if "$finder" auto "$book" Book "$work/db/$name.hdb" >/dev/null 2>&1; then
    status=0
    said=$("$checker" check "$book" "$work/db/$name.hdb" 2>&1) || status=$?
    case $status in
      0) said=ok ;;
      1) said=$(printf '%s\n' "$said" |
        awk 'NR > 1 { printf "; " } { sub(/^check: /, ""); printf "%s", $0 }') ;;
      *) said="trouble: $said" ;;
    esac
  else
    status=1
    said="no TOC: auto found no headings"
  fi
  flagged=$((status != 0))
  if [ "$recall" = - ] || awk -v r="$recall" 'BEGIN { exit !(r < 0.8) }'; then
    low=$((low + 1))
    low_flagged=$((low_flagged + flagged))
  elif awk -v r="$recall" -v p="$precision" -v t="$titles" \
      'BEGIN { exit !(r >= 0.95 && p >= 0.95 && t >= 0.95) }'; then
    good=$((good + 1))
    good_flagged=$((good_flagged + flagged))
  fi
  printf '| %s | %s | %s | %s | %s |\n' "$name" "$recall" "$precision" "$titles" \
    "${said//|/\\|}"
done
echo
echo "recall below 0.8 (or no TOC): $low books, check flags $low_flagged of them (goal: all)"
echo "0.95 or more on all three: $good books, check flags $good_flagged of them (goal: at most 3)"
[ "$low_flagged" -eq "$low" ] && [ "$good_flagged" -le 3 ]
