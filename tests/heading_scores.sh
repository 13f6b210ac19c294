#!/usr/bin/env bash
# The heading finder's scores on the shared books, held against the table
# tests/heading_scores.txt: fails when any book falls below its recorded
# recall, precision or titles, and names each figure that fell. A book
# that does better, or that the table lacks, is named too: after such a
# change, --update writes the table anew from this build's scores, to be
# committed with the change.
#
#   tests/heading_scores.sh [--update] [BUILD_DIR]    (default: build)
#
# BUILD_DIR holds a build of leafmark-db. The books are those of
# $LEAFMARK_CORPUS_DIR, else of ../shared/corpus beside the project; the
# scorer is $LEAFMARK_SCORER, else tools/score-headings beside the books'
# folder. Where the books or the scorer are not there (a clone elsewhere),
# it says so and exits 0 without a look. Exit status 1: a book fell; 2: a
# wrong command line or no leafmark-db.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
table=$here/tests/heading_scores.txt

update=false
build=
for arg in "$@"; do
  case $arg in
    --update) update=true ;;
    -*) echo "heading_scores.sh: unknown option $arg" >&2; exit 2 ;;
    *) [ -z "$build" ] || { echo "heading_scores.sh: one BUILD_DIR only" >&2; exit 2; }
       build=$arg ;;
  esac
done
build=${build:-$here/build}
db=$build/leafmark-db
[ -x "$db" ] || { echo "heading_scores.sh: no leafmark-db in $build: build it first" >&2; exit 2; }

corpus=${LEAFMARK_CORPUS_DIR:-$here/../shared/corpus}
if [ ! -d "$corpus" ]; then
  echo "heading scores: skipped: no shared books at $corpus (set LEAFMARK_CORPUS_DIR to their folder)"
  exit 0
fi
corpus=$(cd "$corpus" && pwd)
scorer=${LEAFMARK_SCORER:-$(dirname "$corpus")/tools/score-headings}
if [ ! -x "$scorer" ]; then
  echo "heading scores: skipped: no scorer at $scorer (set LEAFMARK_SCORER to it)"
  exit 0
fi

# The scorer's lines, one per book: a book whose run failed keeps the
# first line of its complaint, and scores nothing.
scores=$(mktemp)
trap 'rm -f "$scores"' EXIT
if ! "$scorer" "$db" "$corpus" | awk -v corpus="$corpus" '
  /^headings: / { print; next }
  /^[^ ]/ {
    name = $1
    if (system("test -f \"" corpus "/" name ".headings.tsv\"") == 0) print
  }' > "$scores"; then
  echo "heading scores: FAILED: $scorer did not finish" >&2
  exit 1
fi

if $update; then
  {
    echo "# The heading finder's scores on the shared books, as score-headings"
    echo "# prints them: each book's recall, precision and titles (a book whose"
    echo "# run failed, with the first line of its complaint, scores 0)."
    echo "# tests/heading_scores.sh fails when a book falls below its line here;"
    echo "# a change that moves them rewrites this table with"
    echo "# tests/heading_scores.sh --update, in the same commit."
    cat "$scores"
  } > "$table"
  echo "heading scores: $(grep -vc '^\(#\|headings: \)' "$table") books written to tests/heading_scores.txt"
  grep '^headings: ' "$table" || true
  exit 0
fi

[ -f "$table" ] || { echo "heading_scores.sh: no table at $table: run it with --update" >&2; exit 2; }
# Each book's figures: recall, precision, titles, and the headings wanted.
figures='
  function read_line(line, out,   f, i, n) {
    n = split(line, f, / +/)
    out["recall"] = 0; out["precision"] = 0; out["titles"] = 0; out["wanted"] = ""
    for (i = 2; i < n; i++) {
      if (f[i] == "recall" || f[i] == "precision" || f[i] == "titles" || f[i] == "wanted") {
        out[f[i]] = f[i + 1]
      }
    }
  }'
awk "$figures"'
  FNR == NR {
    if ($0 ~ /^#/ || $0 ~ /^headings: /) next
    recorded[$1] = $0; order[++count] = $1; next
  }
  /^headings: / { mean = $0; next }
  { now[$1] = $0; if (!($1 in recorded)) unknown = unknown " " $1 }
  END {
    fell = 0; better = ""; gone = ""
    for (n = 1; n <= count; n++) {
      book = order[n]
      if (!(book in now)) { gone = gone " " book; continue }
      read_line(recorded[book], was); read_line(now[book], is)
      for (k = 1; k <= 3; k++) {
        figure = k == 1 ? "recall" : k == 2 ? "precision" : "titles"
        if (is[figure] + 0 < was[figure] - 0.001) {
          printf "heading scores: %s fell: %s %.2f, recorded %.2f\n", book, figure, is[figure], was[figure]
          fell++
        } else if (is[figure] + 0 > was[figure] + 0.001) {
          better = better " " book " (" figure ")"
        }
      }
      if (is["wanted"] == "") {
        printf "heading scores: %s: auto made no TOC\n", book
      } else if (was["wanted"] != is["wanted"]) {
        printf "heading scores: %s: the heading list wants %s, the table %s\n", book, is["wanted"], was["wanted"]
      }
    }
    if (gone != "") print "heading scores: in the table but not among the books:" gone
    if (unknown != "") print "heading scores: not in the table:" unknown
    if (better != "") print "heading scores: better than the table:" better
    if (mean != "") print mean
    if (better != "" || unknown != "" || gone != "") {
      print "heading scores: run tests/heading_scores.sh --update and commit the table"
    }
    if (fell > 0) {
      printf "heading scores: FAILED: %d figure%s below the table\n", fell, fell == 1 ? "" : "s"
      exit 1
    }
    printf "heading scores: %d books, none below the table\n", count
  }' "$table" "$scores"
