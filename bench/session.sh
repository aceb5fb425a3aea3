#!/usr/bin/env bash
# A whole editing session against GNU sort, on the same generated file.
#
#   bench/session.sh [LINES] [BUILD_DIR] [SHAPE] [RUNS]
#
# Builds linhost and the extension from the bench preset (Release, -O2, no
# sanitizers) into BUILD_DIR (default build/bench), writes LINES lines
# (default 1,000,000) of random printable ASCII, 20 to 80 characters each,
# arranged by SHAPE: random (the default), sorted, reversed (sorted, then
# turned round; the lines are distinct) or equal (one line repeated); or,
# for SHAPE numeric, lines that begin with a number right-aligned in 24
# columns (an integer, a decimal or one with an exponent), then 20 to 60
# random characters; or, for descending-ties and largest-first, seven-digit
# numbers: n/2 - i/2 for line i (descending, each value twice), and n for
# line 0, i for the others (the largest first, the rest ascending); any other
# SHAPE names a shape of the zoo (bench/zoo.cpp; linarr_zoo list names them)
# or is a shape recipe (bench/shaperecipes.h), whose nine-digit lines
# linarr_zoo writes. Then it
# measures, RUNS times each (default 5), taking turns so that all see the
# same state of the machine, under /usr/bin/time -v:
#   - linhost --quiet-progress playing: load the file, start, run Sort with
#     the dialog's defaults (key 1 over columns 1 to 255, Expand Tabs on),
#     which writes the sorted lines back in place, and save the buffer; the
#     runner then prints the buffer, as it does after every scenario;
#   - LC_ALL=C sort --parallel=1 with the same key: a field separator that
#     the lines do not hold and -k1.1,1.255.
# For SHAPE numeric, the session sorts by a numeric key over columns 1 to 24,
# and it is measured against the same session with a text key over columns
# 1 to 24 and against sort -g with that key; the orders of equal keys differ,
# so the files are not compared.
# It checks that both wrote the same file and prints the median wall-clock
# seconds, the highest peak memory and their ratios. linhost --profile then
# shows where one session's time went.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-1000000}
build=${2:-build/bench}
shape=${3:-random}
runs=${4:-5}
work=$(mktemp -d /tmp/linarr-session-XXXXXX)
trap 'rm -rf "$work"' EXIT

if [ ! -x /usr/bin/time ]; then
  echo "session.sh: /usr/bin/time is missing (apt-get install time)" >&2
  exit 1
fi
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target linhost linarr linarr_zoo >/dev/null

case $shape in
  random | sorted | reversed | equal | numeric | descending-ties | largest-first) ;;
  *)
    if ! "$build/bench/linarr_zoo" write "$shape" "$lines" "$work/input.txt"; then
      echo "session.sh: SHAPE is random, sorted, reversed, equal, numeric, descending-ties, largest-first," \
        "a shape of linarr_zoo list or a shape recipe, not $shape" >&2
      exit 2
    fi
    ;;
esac

# The input: random printable lines from a fixed seed, in the shape asked for
# (the zoo's shapes are written above).
[ -s "$work/input.txt" ] || python3 - "$lines" "$work/input.txt" "$shape" <<'EOF'
import random, sys
count, path, shape = int(sys.argv[1]), sys.argv[2], sys.argv[3]
random.seed(20240901)
printable = [chr(c) for c in range(32, 127)]
def line():
    return "".join(random.choices(printable, k=random.randint(20, 80)))
def number():
    whole = random.randint(-10**9, 10**9)
    form = random.randrange(3)
    if form == 0:
        text = str(whole)
    elif form == 1:
        text = "%.4f" % (whole / 1000 + random.randrange(10000) / 1e7)
    else:
        text = "%.6e" % (whole * 10.0 ** random.randint(-20, 20))
    return "%24s" % text
if shape == "numeric":
    lines = [number() + " " + "".join(random.choices(printable, k=random.randint(20, 60)))
             for _ in range(count)]
elif shape == "equal":
    lines = [line()] * count
elif shape == "descending-ties":
    lines = ["%07d" % (count // 2 - i // 2) for i in range(count)]
elif shape == "largest-first":
    lines = ["%07d" % (i if i else count) for i in range(count)]
else:
    lines = [line() for _ in range(count)]
    if shape != "random":
        lines = sorted(set(lines))  # distinct, as a strictly decreasing range needs
        while len(lines) < count:
            lines = sorted(set(lines + [line() for _ in range(count - len(lines))]))
        if shape == "reversed":
            lines.reverse()
with open(path, "w", newline="\n") as out:
    out.writelines(text + "\n" for text in lines)
EOF

cat >"$work/session.scn" <<EOF
load input.txt
start
run Sort
  click 1
save linhost.txt
EOF
# The numeric shape sorts by key 1 over columns 1 to 24 as a number, and
# text.scn does the same with the key as text.
if [ "$shape" = numeric ]; then
  sed 's/^  click 1$/  set 1010 1\n  set 1014 24\n  click 1/' "$work/session.scn" >"$work/text.scn"
  sed 's/^  click 1$/  set 1010 1\n  set 1014 24\n  check 1019\n  click 1/' "$work/session.scn" >"$work/numeric.scn"
  mv "$work/numeric.scn" "$work/session.scn"
fi

# Runs a command under /usr/bin/time -v, its output into the file OUTPUT;
# prints "SECONDS PEAK_KB".
measure() {
  local report=$1 output=$2
  shift 2
  /usr/bin/time -v -o "$report" "$@" >"$output"
  awk -F': ' '/Elapsed \(wall clock\)/ {
                n = split($2, part, ":"); s = 0
                for (i = 1; i <= n; i++) s = s * 60 + part[i]
                seconds = s }
              /Maximum resident set size/ { peak = $2 }
              END { printf "%.2f %d\n", seconds, peak }' "$report"
}

sort_key=(-k1.1,1.255)
[ "$shape" != numeric ] || sort_key=(-g -k1.1,1.24)
for ((run = 1; run <= runs; run++)); do
  measure "$work/linhost.time" "$work/linhost.out" \
    "$build/editor/linhost" --quiet-progress "$work/session.scn" >>"$work/linhost.runs"
  measure "$work/sort.time" /dev/null \
    env LC_ALL=C sort --parallel=1 -t $'\x01' "${sort_key[@]}" -o "$work/sort.txt" "$work/input.txt" \
    >>"$work/sort.runs"
  if [ "$shape" = numeric ]; then
    measure "$work/text.time" "$work/text.out" \
      "$build/editor/linhost" --quiet-progress "$work/text.scn" >>"$work/text.runs"
  elif ! cmp -s "$work/linhost.txt" "$work/sort.txt"; then
    echo "session.sh: linhost and sort wrote different files" >&2
    exit 1
  fi
done

# Prints "MEDIAN_SECONDS HIGHEST_PEAK_KB" of a file of "SECONDS PEAK_KB" lines.
summary() {
  sort -n "$1" | awk '{ s[NR] = $1; if ($2 > peak) peak = $2 }
                      END { m = NR % 2 ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2
                            printf "%.2f %d\n", m, peak }'
}
read -r session_s session_kb < <(summary "$work/linhost.runs")
read -r sort_s sort_kb < <(summary "$work/sort.runs")

input_kb=$(($(stat -c %s "$work/input.txt") / 1024))
awk -v lines="$lines" -v shape="$shape" -v runs="$runs" -v input_kb="$input_kb" -v ls="$session_s" \
    -v lk="$session_kb" -v ss="$sort_s" -v sk="$sort_kb" 'BEGIN {
  printf "input            %d lines, %s, %.1f MB; medians of %d runs each\n", lines, shape, input_kb / 1024, runs
  printf "linhost session  %7.2f s  peak %7.1f MB\n", ls, lk / 1024
  printf "sort             %7.2f s  peak %7.1f MB\n", ss, sk / 1024
  printf "session / sort   %7.2f (time)\n", (ss > 0 ? ls / ss : 0)
  printf "session peak / input size  %.2f\n", lk / input_kb
}'
if [ "$shape" = numeric ]; then
  read -r text_s text_kb < <(summary "$work/text.runs")
  awk -v ls="$session_s" -v ts="$text_s" -v tk="$text_kb" 'BEGIN {
    printf "(sort here is sort -g; the session sorts by a numeric key over columns 1 to 24)\n"
    printf "text key session %7.2f s  peak %7.1f MB  (the same session, key 1 to 24 as text)\n", ts, tk / 1024
    printf "numeric / text   %7.2f (time)\n", (ts > 0 ? ls / ts : 0)
  }'
fi

echo "where the session's time went (linhost --profile):"
"$build/editor/linhost" --quiet-progress --profile "$work/session.scn" 2>&1 >/dev/null | grep '^profile'
