#!/usr/bin/env bash
# A whole editing session against GNU sort, on the same generated file.
#
#   bench/session.sh [LINES] [BUILD_DIR]
#
# Builds linhost and the extension from the bench preset (Release, -O2, no
# sanitizers) into BUILD_DIR (default build/bench), writes LINES lines
# (default 1,000,000) of random printable ASCII, 20 to 80 characters each,
# then measures, each under /usr/bin/time -v:
#   - linhost --quiet-progress playing: load the file, start, run Sort with
#     the dialog's defaults (key 1 over columns 1 to 255, Expand Tabs on),
#     which writes the sorted lines back in place, and save the buffer;
#   - LC_ALL=C sort --parallel=1 with the same key: a field separator that
#     the lines do not hold and -k1.1,1.255.
# It checks that both wrote the same file and prints wall-clock seconds,
# peak memory and their ratios. linhost --profile then shows where the
# session's time went.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-1000000}
build=${2:-build/bench}
work=$(mktemp -d /tmp/linarr-session-XXXXXX)
trap 'rm -rf "$work"' EXIT

if [ ! -x /usr/bin/time ]; then
  echo "session.sh: /usr/bin/time is missing (apt-get install time)" >&2
  exit 1
fi

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target linhost linarr >/dev/null

# The input: random printable lines from a fixed seed.
python3 - "$lines" "$work/input.txt" <<'EOF'
import random, sys
count, path = int(sys.argv[1]), sys.argv[2]
random.seed(20240901)
printable = [chr(c) for c in range(32, 127)]
with open(path, "w", newline="\n") as out:
    for _ in range(count):
        out.write("".join(random.choices(printable, k=random.randint(20, 80))) + "\n")
EOF

cat >"$work/session.scn" <<EOF
load input.txt
start
run Sort
  click 1
save linhost.txt
EOF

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

read -r session_s session_kb < <(measure "$work/linhost.time" "$work/linhost.out" \
  "$build/editor/linhost" --quiet-progress "$work/session.scn")
read -r sort_s sort_kb < <(measure "$work/sort.time" /dev/null \
  env LC_ALL=C sort --parallel=1 -t $'\x01' -k1.1,1.255 -o "$work/sort.txt" "$work/input.txt")

if ! cmp -s "$work/linhost.txt" "$work/sort.txt"; then
  echo "session.sh: linhost and sort wrote different files" >&2
  exit 1
fi

input_kb=$(($(stat -c %s "$work/input.txt") / 1024))
awk -v lines="$lines" -v input_kb="$input_kb" -v ls="$session_s" -v lk="$session_kb" \
    -v ss="$sort_s" -v sk="$sort_kb" 'BEGIN {
  printf "input            %d lines, %.1f MB\n", lines, input_kb / 1024
  printf "linhost session  %7.2f s  peak %7.1f MB\n", ls, lk / 1024
  printf "sort             %7.2f s  peak %7.1f MB\n", ss, sk / 1024
  printf "session / sort   %7.2f (time)\n", (ss > 0 ? ls / ss : 0)
  printf "session peak / input size  %.2f\n", lk / input_kb
}'

echo "where the session's time went (linhost --profile):"
"$build/editor/linhost" --quiet-progress --profile "$work/session.scn" 2>&1 >/dev/null | grep '^profile'
