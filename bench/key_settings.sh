#!/usr/bin/env bash
# Whole sessions with key settings beyond the dialog's defaults: two keys, a
# key past the 1,024-character work buffer, lines too long for it, numeric
# keys; each against random lines under the same settings. By hand (minutes):
#
#   bench/key_settings.sh [LINES ...]          (default 50000 100000 200000 400000 800000)
#
# Builds linhost from the bench preset into BUILD (default build/bench).
# Each input holds LINES nine-digit numbers (100,000,000 + a value) in a
# shape of the zoo (linarr_zoo write), some lines given 1,100 more characters so that a tab-expanded key
# over them does not fit the work buffer; each session loads it, sorts the
# whole buffer with the keys given (Expand Tabs on, the default) and saves
# it; the saved file must hold the input's lines. Prints the best of RUNS
# (default 3) wall-clock seconds of each session, or "over LIMIT s" when one
# took longer than LIMIT (default 60) seconds, for this build and, when
# BASE_BUILD names another bench build, for that one beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/bench}
runs=${RUNS:-3}
limit=${LIMIT:-60}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(50000 100000 200000 400000 800000)
work=$(mktemp -d "${TMPDIR:-/tmp}/linarr-keys-XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j4 --target linhost linarr linarr_zoo >/dev/null

# Writes COUNT lines of SHAPE (a shape of linarr_zoo list, or a recipe) to
# PATH, the lines LONG names made 1,100 characters longer: none, middle,
# first or eighths (every COUNT/8 lines).
write_input() {
  "$build/bench/linarr_zoo" write "$1" "$2" "$4.plain"
  python3 - "$2" "$3" "$4" <<'EOF'
import sys
count, long_lines, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
with open(path + ".plain") as plain:
    lines = plain.read().split("\n")[:count]
marked = {"none": [], "middle": [count // 2], "first": [0],
          "eighths": list(range(0, count, max(1, count // 8)))}[long_lines]
for i in marked:
    lines[i] += "x" * 1100
with open(path, "w") as out:
    out.write("\n".join(lines) + "\n")
EOF
}

# Plays one session of LINHOST on the input with the dialog actions given
# (one a line); prints its best wall-clock seconds or "over LIMIT s".
time_session() {
  local linhost=$1 actions=$2 best=""
  {
    echo "load input.txt"
    echo "start"
    echo "run Sort"
    printf '%s\n' "$actions"
    echo "  click 1"
    echo "save saved.txt"
  } >"$work/session.scn"
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    if ! timeout "$limit" "$linhost" --quiet-progress "$work/session.scn" >/dev/null 2>&1; then
      echo "over ${limit} s"
      return
    fi
    end=$(date +%s.%N)
    if ! cmp -s <(sort "$work/input.txt") <(sort "$work/saved.txt"); then
      echo "lost lines"
      return
    fi
    best=$(echo "$start $end ${best:-999999}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
  done
  printf '%.3f s\n' "$best"
}

# The key settings, as dialog actions: key 1's columns, key 2's, numeric.
declare -A keys=(
  [k1-9_k10-2000]=$'  set 1010 1\n  set 1014 9\n  set 1005 10\n  set 1006 2000'
  [k1-2000_k1-9]=$'  set 1010 1\n  set 1014 2000\n  set 1005 1\n  set 1006 9'
  [numeric1-9_k1-2000]=$'  set 1010 1\n  set 1014 9\n  check 1019\n  set 1005 1\n  set 1006 2000'
)
# The inputs: a name, its shape, which lines are long, and its keys. With
# ZOO=1, every shape of the zoo (or those SHAPES names) under each key
# setting, a long line in the middle, instead.
inputs=(
  "groups-long-middle groups-2031 middle k1-9_k10-2000"
  "groups-no-long groups-2031 none k1-9_k10-2000"
  "random-long-middle random middle k1-9_k10-2000"
  "groups-long-first-swapped-keys groups-2031 first k1-2000_k1-9"
  "groups-long-middle-swapped-keys groups-2031 middle k1-2000_k1-9"
  "groups-long-eighths-swapped-keys groups-2031 eighths k1-2000_k1-9"
  "random-long-middle-swapped-keys random middle k1-2000_k1-9"
  "groups-long-middle-numeric groups-2031 middle numeric1-9_k1-2000"
  "random-long-middle-numeric random middle numeric1-9_k1-2000"
  "jitter-long-middle noise-50 middle k1-9_k10-2000"
  "even-odd-long-middle even-odd middle k1-9_k10-2000"
)
if [ "${ZOO:-0}" = 1 ]; then
  inputs=()
  for key in k1-9_k10-2000 k1-2000_k1-9 numeric1-9_k1-2000; do
    for shape in ${SHAPES:-$("$build/bench/linarr_zoo" list | awk '{ print $1 }')}; do
      inputs+=("$shape/$key $shape middle $key")
    done
  done
fi
printf '%-40s %9s %14s %14s\n' input lines this base
for entry in "${inputs[@]}"; do
  read -r name shape long_lines key <<<"$entry"
  for count in "${counts[@]}"; do
    write_input "$shape" "$count" "$long_lines" "$work/input.txt"
    this=$(time_session "$build/editor/linhost" "${keys[$key]}")
    base=-
    [ -z "${BASE_BUILD:-}" ] || base=$(time_session "$BASE_BUILD/editor/linhost" "${keys[$key]}")
    printf '%-40s %9s %14s %14s\n' "$name" "$count" "$this" "$base"
  done
done
