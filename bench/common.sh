# The helpers the benchmark scripts share: building the programs, a book
# to run them on, and timing the runs. Source it once $here names the top
# of the tree; $runs says how many runs best_time and paired_times take.
# shellcheck shell=bash disable=SC2154  # $here and $runs are the caller's

# Configures BUILD_DIR as a Release build of the tree SOURCE_DIR without
# the tests, and builds the targets named:
#   build_release SOURCE_DIR BUILD_DIR TARGET...
build_release() {
  local tree=$1 build=$2
  shift 2
  cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DLEAFMARK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j4 --target "$@" >/dev/null
}

# The same of this repository's git revision REVISION, unpacked into the
# new folder DIR and built in DIR/build:
#   build_revision REVISION DIR TARGET...
build_revision() {
  local revision=$1 dir=$2
  shift 2
  mkdir "$dir"
  git -C "$here" archive "$revision" | tar -x -C "$dir"
  build_release "$dir" "$dir/build" "$@"
}

# Writes the book FILE: ../shared/corpus/pg2701.txt COPIES times over or,
# without it, a generated book of about BYTES bytes (generated_book); sets
# source_note to say which:
#   corpus_book FILE COPIES BYTES
# shellcheck disable=SC2034  # source_note is the caller's
corpus_book() {
  local file=$1 copies=$2 bytes=$3 i
  local corpus=$here/../shared/corpus/pg2701.txt
  if [ -f "$corpus" ]; then
    for ((i = 0; i < copies; i++)); do cat "$corpus"; done > "$file"
    source_note="pg2701.txt x $copies"
  else
    generated_book "$bytes" > "$file"
    source_note="generated"
  fi
}

# Best wall time of $runs runs of a command, in seconds; its output goes
# nowhere, and a run that fails is timed as well.
best_time() {
  local best="" t0 t1 t i
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    t=$((t1 - t0))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# $1 / $2, two decimals; 0 when $2 is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# Paired runs of several commands, each a word that runs as it is (a
# function or a program): $runs rounds, each running every command once,
# the order turned by one each round, so that a busy spell of the machine
# weighs on all of them alike. Prints one line: each command's median wall
# time in seconds, then for each command after the first the median over
# the rounds of the first one's time over its time.
paired_times() {
  local count=$# round i k t0 t1 samples
  local -a commands=("$@")
  samples=$(mktemp)
  for ((round = 0; round < runs; round++)); do
    for ((i = 0; i < count; i++)); do
      k=$(((i + round) % count))
      t0=$(date +%s%N)
      ${commands[k]} >/dev/null 2>&1 || true
      t1=$(date +%s%N)
      echo "$round $k $((t1 - t0))" >> "$samples"
    done
  done
  awk -v count="$count" -v runs="$runs" '
    function median(a, n,   i, j, x) {
      for (i = 2; i <= n; i++) {
        x = a[i]
        for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]
        a[j + 1] = x
      }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { ns[$1, $2] = $3 }
    END {
      line = ""
      for (k = 0; k < count; k++) {
        split("", a)
        for (r = 0; r < runs; r++) a[r + 1] = ns[r, k]
        line = line sprintf("%s%.3f", (k ? " " : ""), median(a, runs) / 1e9)
      }
      for (k = 1; k < count; k++) {
        split("", a)
        for (r = 0; r < runs; r++) a[r + 1] = ns[r, 0] / ns[r, k]
        line = line sprintf(" %.2f", median(a, runs))
      }
      print line
    }' "$samples"
  rm -f "$samples"
}

# A book of about $1 bytes for a machine without the corpus: chapters of
# random prose ("CHAPTER n. The Chase" every ~9000 bytes), CR LF line ends,
# the same bytes on every run.
generated_book() {
  awk -v target="$1" 'BEGIN {
    srand(2701);
    split("the whale sea ship Ahab Queequeg and of a to in that his it was \
with as for on but Starbuck captain white 1851 deck boat harpoon", w, " ");
    n = length(w); chapter = 0; size = 0;
    while (size < target) {
      if (size % 9000 < 80) { chapter++; line = "CHAPTER " chapter ". The Chase" }
      else { line = ""; for (i = 0; i < 11; i++) line = line w[int(rand() * n) + 1] " " }
      printf "%s\r\n\r\n", line; size += length(line) + 4;
    }
  }'
}
