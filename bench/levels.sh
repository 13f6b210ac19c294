#!/usr/bin/env bash
# The three forms of a TOC's levels on every book of ../shared/corpus:
#
#   flat    `auto BOOK`, `auto --levels flat BOOK` and the library form
#           (`auto -o DIR`) give, byte for byte, the database that a
#           baseline leafmark-db gives (by default one built from the
#           commit BASELINE, d7c33f7, before levels were read);
#   path    how many entries share their text with another entry, flat
#           and with --levels path;
#   indent  how many entries that the book's heading list holds (by
#           offset) have another level there (its 4th column) than the
#           finder gave them (the report's levels field), and whether each
#           entry's indent in `--levels indent` is two spaces a level below
#           the TOC's top level.
#
#   bench/levels.sh [BUILD_DIR]    (default: build-bench, a Release build)
#
# BASELINE_DB=path/to/leafmark-db takes that binary as the baseline
# instead of building one, CORPUS=DIR the books of DIR. Exit status 1
# when any flat database differs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build-bench}")
corpus=$(realpath -m "${CORPUS:-$here/../shared/corpus}")
baseline=${BASELINE:-d7c33f7}
export LC_ALL=C
source "$here/bench/common.sh"

build_release "$here" "$build" leafmark-db
leafmark_db=$build/leafmark-db

ls "$corpus"/*.txt >/dev/null 2>&1 || { echo "no books in $corpus" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

base_db=${BASELINE_DB:-}
[ -n "$base_db" ] && baseline=$base_db
if [ -z "$base_db" ]; then
  build_revision "$baseline" "$work/base" leafmark-db
  base_db=$work/base/build/leafmark-db
fi

cd "$work"
mkdir library
"$leafmark_db" auto --report report.tsv -o library "$corpus"/*.txt >/dev/null 2>&1 || true

# Entries whose text another entry of the TOC text on standard input has.
repeated() { awk '{ sub(/\r$/, ""); sub(/^[0-9]+ /, ""); n[$0]++ } END { for (t in n) if (n[t] > 1) r += n[t]; print r + 0 }'; }

books=0 flat_same=0 flat_differ=0 level_total=0 listed_total=0
printf '%-26s %-8s %-6s %-17s %-8s %-13s %s\n' book entries flat "repeated flat>path" listed "level differs" indent
for book in "$corpus"/*.txt; do
  name=${book##*/}
  books=$((books + 1))
  if ! "$base_db" auto "$book" "$name" base.hdb >/dev/null 2>&1; then
    printf '%-26s %s\n' "$name" "(no headings found)"
    continue
  fi
  "$leafmark_db" auto "$book" "$name" plain.hdb >/dev/null 2>&1
  "$leafmark_db" auto --levels flat "$book" "$name" flat.hdb >/dev/null 2>&1
  "$leafmark_db" auto --levels path "$book" "$name" path.hdb >/dev/null 2>&1
  "$leafmark_db" auto --levels indent "$book" "$name" indent.hdb >/dev/null 2>&1
  flat=DIFFER
  if cmp -s base.hdb plain.hdb && cmp -s base.hdb flat.hdb &&
    cmp -s base.hdb "library/$name.hdb"; then
    flat=same
    flat_same=$((flat_same + 1))
  else
    flat_differ=$((flat_differ + 1))
  fi
  "$leafmark_db" unpack flat.hdb > flat.txt
  "$leafmark_db" unpack indent.hdb > indent.txt
  entries=$(grep -c '' flat.txt || true)
  repeats="$(repeated < flat.txt) > $("$leafmark_db" unpack path.hdb | repeated)"
  levels=$(awk -F'\t' -v b="$book" '$1 == b { print $9 }' report.tsv)
  # Levels against the heading list, by offset.
  read -r listed differs < <(awk -v levels="$levels" '
    NR == FNR { if ($1 ~ /^[0-9]+$/) want[$1] = ($4 == "" ? 2 : $4); next }
    { i++; split($0, f, " "); if (f[1] in want) { listed++; if (substr(levels, i, 1) != want[f[1]]) differs++ } }
    END { print listed + 0, differs + 0 }' FS='\t' "$book.headings.tsv" FS=' ' flat.txt)
  # Each indent two spaces a level below the top level.
  indent=$(awk -v levels="$levels" '
    BEGIN { top = 9; for (j = 1; j <= length(levels); j++) if (substr(levels, j, 1) + 0 < top) top = substr(levels, j, 1) + 0 }
    { i++; sub(/^[0-9]+ /, ""); match($0, /^ */); if (RLENGTH != 2 * (substr(levels, i, 1) - top)) bad++ }
    END { print (bad ? bad " wrong" : "ok") }' indent.txt)
  level_total=$((level_total + differs))
  listed_total=$((listed_total + listed))
  printf '%-26s %-8s %-6s %-17s %-8s %-13s %s\n' "$name" "$entries" "$flat" "$repeats" "$listed" "$differs" "$indent"
done
echo
echo "flat: the $baseline database (auto, auto --levels flat, auto -o) for $flat_same books, another for $flat_differ"
echo "levels: $level_total of the $listed_total entries the heading lists hold differ"
[ "$flat_differ" -eq 0 ]
