#!/usr/bin/env bash
# The step-by-step road against auto, book by book: for every book of
# ../shared/corpus,
#
#   leafmark-db suggest BOOK p.txt
#   leafmark -regexp p.txt BOOK                     (writes TOC.BOOK)
#   leafmark-db titles [--levels FORM] BOOK TOC.BOOK toc.txt
#   leafmark-db pack toc.txt NAME road.hdb
#
# with no edit must give the very database `leafmark-db auto [--levels
# FORM] BOOK NAME auto.hdb` gives, in each form of levels. Prints a line
# per book (what titles left out, and whether each form's databases are
# the same bytes), then the count.
#
#   bench/road.sh [BUILD_DIR]      (default: build-bench, a Release build)
#
# CORPUS=DIR takes the books of DIR instead. Exit status 1 when any
# book's road and auto differ.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build-bench}")
corpus=$(realpath -m "${CORPUS:-$here/../shared/corpus}")
export LC_ALL=C
source "$here/bench/common.sh"

build_release "$here" "$build" leafmark leafmark-db
leafmark=$build/leafmark
leafmark_db=$build/leafmark-db

ls "$corpus"/*.txt >/dev/null 2>&1 || { echo "no books in $corpus" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

forms="flat indent path"
books=0 same=0 none=0
printf '%-26s %-9s %-7s %-7s %-7s %s\n' book entries flat indent path "titles left out"
for book in "$corpus"/*.txt; do
  name=${book##*/}
  dir=$work/$name
  mkdir "$dir"
  ln -s "$book" "$dir/$name"
  cd "$dir"
  books=$((books + 1))
  if ! "$leafmark_db" suggest "$name" p.txt >/dev/null 2>&1; then
    printf "%-26s %s\n" "$name" "(no headings found)"
    none=$((none + 1))
    continue
  fi
  "$leafmark" -regexp p.txt "$name" >/dev/null
  line=$(printf '%-26s' "$name")
  all_same=yes
  left_out=""
  for form in $forms; do
    "$leafmark_db" auto --levels "$form" "$name" "$name" "auto-$form.hdb" >/dev/null 2>&1
    "$leafmark_db" titles --levels "$form" "$name" "TOC.$name" "toc-$form.txt" 2>titles.err
    "$leafmark_db" pack "toc-$form.txt" "$name" "road-$form.hdb" >/dev/null
    if [ "$form" = flat ]; then
      entries=$(grep -c '' "toc-$form.txt" || true)
      line+=$(printf ' %-9s' "$entries")
      left_out=$(awk '{ n += $3 } END { print n + 0 }' titles.err)
    fi
    if cmp -s "auto-$form.hdb" "road-$form.hdb"; then
      line+=$(printf ' %-7s' same)
    else
      line+=$(printf ' %-7s' DIFFER)
      all_same=no
    fi
  done
  echo "$line $left_out"
  [ "$all_same" = yes ] && same=$((same + 1))
  cd "$work"
done
found=$((books - none))
echo
echo "the road gives auto's database, in all three forms, for $same of the $found books auto finds headings in ($books books)"
[ "$same" -eq "$found" ]
