#!/usr/bin/env bash
# Hostile inputs: the time and peak memory of each run that once hung, took
# time out of all proportion to its input, or grew in memory without end,
# for this tree's build and, with BASELINE or BASELINE_REV, for another's:
#
#   1. a 40 MB book cut to 30,000 bytes while `auto` reads it, at many
#      instants (the worst of them), and an 8 MB book without a blank
#      line (as a cut book reads past its end, but text);
#   2. 1 MB of lone CRs through `auto`, `suggest` and `try`;
#   3. `x+y`, `[x]+y`, `x{2,}y`, `(x+x+)+y` on a 100 KB and a 10 MB line
#      of x's, through leafmark and `try`;
#   4. a FIFO no program writes to as a book of `auto -o` (the time from
#      the first SIGTERM to the end), and a 40 MB book through a pipe;
#  10. `info`, `unpack`, `try` and `leafmark -regexp` on /dev/zero, `info`
#      on a 4 GB sparse file, /dev/zero as a book;
#  11. `(x*)*\1y` on 1,000 x's and a y.
#
#   bench/hostile.sh [BUILD_DIR]        (default: build-bench)
#   BASELINE=DIR bench/hostile.sh       (also the binaries in DIR, shown
#                                        as BASELINE_NAME when given)
#   BASELINE_REV=d7c33f7 bench/hostile.sh  (also that revision, built here)
#
# The goal: each ends within a second per MB of input and within the
# book's size plus 64 MiB of memory. Every run is cut off after LIMIT
# seconds (default 60) and at CAP KiB of address space (default 4 GiB),
# so that a run that hangs or grows shows as such and does no harm. Needs
# bash, GNU time (/usr/bin/time), timeout, mkfifo, truncate.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build-bench}")
limit=${LIMIT:-60}
cap=${CAP:-4194304}
export LC_ALL=C
source "$here/bench/common.sh"

build_release "$here" "$build" leafmark leafmark-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

builds=("$build")
names=("this tree")
if [ -n "${BASELINE_REV:-}" ]; then
  build_revision "$BASELINE_REV" "$work/baseline" leafmark leafmark-db
  BASELINE=$work/baseline/build
fi
if [ -n "${BASELINE:-}" ]; then
  builds=("$BASELINE" "$build")
  names=("${BASELINE_NAME:-baseline ${BASELINE_REV:-$BASELINE}}" "this tree")
fi

cd "$work"
corpus_book book40.txt 32 40000000
printf '^CHAPTER.*\n' > chapter.txt
head -c 1000000 /dev/zero | tr '\0' '\r' > crs.txt
head -c 100000 /dev/zero | tr '\0' 'x' > x100k.txt
head -c 10000000 /dev/zero | tr '\0' 'x' > x10m.txt
{ head -c 1000 /dev/zero | tr '\0' 'x'; printf 'y\n'; } > x1ky.txt
awk 'BEGIN { for (i = 0; i < 300000; i++) print "Some words of a line here." }' > noblank.txt
truncate -s 4G sparse.hdb
printf '%s\n' '(x*)*\1y' > backref.txt

# Runs a command under the limits; prints "SECONDS PEAK_MIB STATUS" (the
# status a number, or "killed" when a limit ended it).
measure() {
  local status=0
  rm -f time.txt
  ( ulimit -v "$cap"; exec timeout -s KILL "$limit" /usr/bin/time -o time.txt \
      -f '%e %M' "$@" ) >/dev/null 2>run.err </dev/null || status=$?
  if [ "$status" -eq 137 ] || ! grep -q '^[0-9.]* [0-9]*$' time.txt 2>/dev/null; then
    echo ">$limit - killed"
    return
  fi
  tail -n 1 time.txt | awk -v s="$status" '{ printf "%s %.1f %s", $1, $2 / 1024, s }'
}

# Prints one row: the case, its input in MB, then time, peak memory and
# exit status for each build, and whether the last build met the goal.
row() {
  local name=$1 mb=$2 book_mb=$3
  shift 3
  local line="| $name | $mb" last=""
  for b in "${!builds[@]}"; do
    local result
    result=$(LEAFMARK=${builds[b]}/leafmark DB=${builds[b]}/leafmark-db "$@")
    read -r secs peak status <<<"$result"
    line="$line | $secs s, $peak MiB, $status"
    last=$result
  done
  read -r secs peak status <<<"$last"
  local verdict
  verdict=$(awk -v s="$secs" -v p="$peak" -v mb="$mb" -v book="$book_mb" 'BEGIN {
    if (s ~ /^>/) { print "no"; exit }
    ok = s <= (mb < 1 ? 1 : mb) && (p == "n/a" || p <= book + 64)
    print ok ? "yes" : "no" }')
  echo "$line | $verdict |"
}

run_db() { measure "$DB" "$@"; }
run_leafmark() { measure "$LEAFMARK" "$@"; }

# Item 1: the worst instant of a cut, from 0 to 30 ms into the run.
cut_run() {
  local worst_s=0 worst_m=0 said=0 done=0 count=0 d status
  for d in 0.000 0.002 0.004 0.006 0.008 0.010 0.012 0.014 0.016 0.018 \
      0.020 0.025 0.030; do
    cp book40.txt cut.txt
    rm -f time.txt
    ( ulimit -v "$cap"; exec timeout -s KILL "$limit" /usr/bin/time -o time.txt \
        -f '%e %M' "$DB" auto cut.txt Cut cut.hdb ) >/dev/null 2>run.err &
    local pid=$!
    sleep "$d"
    truncate -s 30000 cut.txt
    status=0
    wait "$pid" || status=$?
    count=$((count + 1))
    grep -q 'changed while it was read' run.err && said=$((said + 1))
    [ "$status" -eq 0 ] && done=$((done + 1))
    if ! grep -q '^[0-9.]* [0-9]*$' time.txt 2>/dev/null; then
      echo ">$limit - killed-at-instant-$count"
      return
    fi
    read -r s m < <(tail -n 1 time.txt)
    worst_s=$(awk -v a="$worst_s" -v b="$s" 'BEGIN { print (b > a ? b : a) }')
    worst_m=$(awk -v a="$worst_m" -v b="$m" 'BEGIN { print (b > a ? b : a) }')
    rm -f cut.hdb
  done
  awk -v s="$worst_s" -v m="$worst_m" -v said="$said" -v done="$done" \
    'BEGIN { printf "%s %.1f changed:%d,done-before-the-cut:%d", s, m / 1024, said, done }'
}

# Item 4: the time from the first SIGTERM to the end of a run that waits
# for a FIFO's writer.
fifo_run() {
  rm -rf fifo.txt out && mkfifo fifo.txt && mkdir out
  ( ulimit -v "$cap"; exec "$DB" auto -j 1 -o out fifo.txt ) >/dev/null 2>run.err &
  local pid=$! t0 t1 status=0 waited=0
  sleep 0.5
  t0=$(date +%s%N)
  kill -TERM "$pid" 2>/dev/null || true
  # A second signal ends it at once; it is sent only when the first has
  # not ended the run within the limit.
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt "$((limit * 10))" ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
    echo ">$limit n/a second-SIGTERM"
    return
  fi
  wait "$pid" || status=$?
  t1=$(date +%s%N)
  awk -v ns=$((t1 - t0)) -v s="$status" \
    'BEGIN { printf "%.2f n/a %s", ns / 1e9, s }'
}

pipe_run() { measure bash -c '"$1" auto <(cat book40.txt) Pipe pipe.hdb' _ "$DB"; }

echo "Hostile inputs: ${names[*]}; book: $source_note; each run cut off at ${limit} s and $((cap / 1024)) MiB"
echo
header="| case | input MB"
sep="| --- | ---"
for name in "${names[@]}"; do
  header="$header | $name: time, peak, status"
  sep="$sep | ---"
done
echo "$header | goal met |"
echo "$sep | --- |"
row "1. auto, 40 MB book cut to 30,000 bytes, worst of 13 instants" 40 40 cut_run
row "1. auto, 8 MB book without a blank line" 8.1 8.1 run_db auto noblank.txt N n.hdb
row "2. auto, 1 MB of lone CRs" 1 1 run_db auto crs.txt C c.hdb
row "2. suggest, 1 MB of lone CRs" 1 1 run_db suggest crs.txt
row "2. try, 1 MB of lone CRs" 1 1 run_db try crs.txt chapter.txt
for p in 'x+y' '[x]+y' 'x{2,}y' '(x+x+)+y'; do
  printf '%s\n' "$p" > line.txt
  row "3. leafmark \`$p\`, 100 KB line of x's" 0.1 0.1 run_leafmark -regexp line.txt x100k.txt
  row "3. leafmark \`$p\`, 10 MB line of x's" 10 10 run_leafmark -regexp line.txt x10m.txt
  row "3. try \`$p\`, 100 KB line of x's" 0.1 0.1 run_db try x100k.txt line.txt
done
row "4. auto -o, a FIFO no one writes to: first SIGTERM to the end" 0 0 fifo_run
row "4. auto, 40 MB book through a pipe" 40 40 pipe_run
row "10. info /dev/zero" 0 0 run_db info /dev/zero
row "10. unpack /dev/zero" 0 0 run_db unpack /dev/zero
row "10. try BOOK /dev/zero (the pattern file)" 0 0 run_db try crs.txt /dev/zero
row "10. leafmark -regexp /dev/zero BOOK" 0 0 run_leafmark -regexp /dev/zero crs.txt
row "10. info, 4 GB sparse file" 0 0 run_db info sparse.hdb
row "10. try /dev/zero (the book, cut at 2 GiB + 1 byte)" 2048 2048 run_db try /dev/zero chapter.txt
row "11. leafmark \`(x*)*\\1y\`, 1,000 x's and a y" 0 0 run_leafmark -regexp backref.txt x1ky.txt
echo
echo "Status: the exit status (255 is leafmark's failure, 143 the end by"
echo "SIGTERM); \"killed\" when the time or memory limit ended the run."
