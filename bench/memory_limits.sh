#!/usr/bin/env bash
# What a very large buffer gets in the 32-bit profile: either the sort
# completes with the right result, or the user sees the out-of-memory message
# of the step that failed, the buffer keeps every byte and every host block
# is freed. By hand only (minutes, gigabytes of memory and disk):
#
#   bench/memory_limits.sh [quick]
#
# Builds linhost from the bench preset (a 32-bit process: at most 4 GB of
# address space) and linhost.exe with the real linarr.dll from the win32
# preset (a 32-bit Windows process: 2 GB), and plays, each session loading
# its file, sorting the whole buffer with the dialog's defaults (or a
# numeric key 1) and saving the buffer:
#   native   5,000,000 random lines (~250 MB)         sorts
#   native  20,000,000 random lines (~1 GB)           sorts
#   native  20,000,000 random lines, host blocks of at most 64 MB: the line
#           table (80 MB) is refused
#   native  40,000,000 numbers, numeric key: the numeric array (320 MB) is
#           more than the largest block the host hands out (256 MB)
#   native  34,000,000 random lines (~1.7 GB)         sorts, though the
#           address space runs short while the lines are written back
#   Wine     1,000,000 random lines (~50 MB)          sorts
#   Wine     1,000,000 random lines, numeric key, host blocks of at most 6 MB:
#           the numeric array (8 MB) is refused
# A sorted result is compared with LC_ALL=C sort of the same key; a refused
# sort must have shown its message boxes, and the saved buffer must equal the
# input byte for byte. linhost --profile tells the host blocks still live at
# the end, which must be none. Prints time, peak memory and the outcome of
# each. "quick" divides every line count and block size by 100.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scale=1
[ "${1:-}" != quick ] || scale=100
native=build/bench
win32=build/win32
work=$(mktemp -d /tmp/linarr-memory-XXXXXX)

if [ ! -x /usr/bin/time ]; then
  echo "memory_limits.sh: /usr/bin/time is missing (apt-get install time)" >&2
  exit 1
fi
cmake --preset bench >/dev/null
cmake --build "$native" -j4 --target linhost linarr >/dev/null
cmake --preset win32 >/dev/null
cmake --build "$win32" -j4 >/dev/null

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
trap 'wine_stop; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
wine_start_display
wine_prepare_prefix "$root/$win32/wineprefix"
# The Wine processes and their server keep to one processor, as in the tests.
taskset -pc "$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -n 1 | sed 's/.*-//')" $$ >/dev/null
wine_start_server

failures=0

# Writes the scenario of a session to $work/session.scn: load FILE, sort the
# whole buffer (numeric key 1 when NUMERIC is "numeric"), save, with the host
# refusing blocks over CAP bytes when CAP is not "-".
write_scenario() {
  local file=$1 numeric=$2 cap=$3
  {
    echo "load $file"
    [ "$cap" = - ] || echo "fail alloc-over $cap"
    echo "start"
    echo "run Sort"
    [ "$numeric" != numeric ] || echo "  check 1019"
    echo "  click 1"
    echo "save saved.txt"
  } >"$work/session.scn"
}

# Plays one session and judges it. RUNNER is native or wine; EXPECT is
# "sorts" or the number of message boxes the refusal shows.
play() {
  local label=$1 runner=$2 file=$3 numeric=$4 cap=$5 expect=$6 outcome seconds peak blocks boxes
  write_scenario "$file" "$numeric" "$cap"
  local command=("$root/$native/editor/linhost")
  [ "$runner" = native ] || command=(wine "$root/$win32/linhost.exe")
  rm -f "$work/saved.txt"
  (cd "$work" && /usr/bin/time -f '%e %M' -o time.txt "${command[@]}" --quiet-progress --profile session.scn \
    >transcript.txt 2>profile.txt) || true
  read -r seconds peak <"$work/time.txt"
  blocks=$(sed -n 's/^profile [^:]*: host blocks *\([0-9]*\) live$/\1/p' "$work/profile.txt")
  boxes=$(grep -c '^msgbox ' "$work/transcript.txt" || true)
  if [ "$expect" = sorts ]; then
    if [ "$numeric" = numeric ]; then
      LC_ALL=C sort -S 25% -s -g "$work/$file" >"$work/expected.txt"
    else
      LC_ALL=C sort -S 25% -t $'\x01' -k1.1,1.255 "$work/$file" >"$work/expected.txt"
    fi
    if [ "$boxes" = 0 ] && cmp -s "$work/expected.txt" "$work/saved.txt"; then
      outcome="sorted, the same as sort"
    else
      outcome="FAILED: $boxes message boxes, or not the order of sort"
    fi
  elif [ "$boxes" = "$expect" ] && cmp -s "$work/$file" "$work/saved.txt"; then
    # The step's own message: the box before the dialog's "Sort Failed!".
    outcome="refused: \"$(grep '^msgbox ' "$work/transcript.txt" | tail -n 2 | head -n 1 | cut -d'"' -f4)\"; buffer unchanged"
  else
    outcome="FAILED: $boxes message boxes (expected $expect), or the buffer changed"
  fi
  [ "$blocks" = 0 ] || outcome="$outcome; FAILED: ${blocks:-?} host blocks live"
  case $outcome in *FAILED*)
    failures=$((failures + 1))
    grep -v '^|' "$work/transcript.txt" | grep -v '^cursor' | tail -n 8 >&2 || true
    tail -n 3 "$work/profile.txt" >&2 ;;
  esac
  printf '%-58s %7.2f s %8.1f MB  %s\n' "$label" "$seconds" "$((peak / 1024)).$((peak % 1024 * 10 / 1024))" "$outcome"
  rm -f "$work/expected.txt" "$work/saved.txt" "$work/transcript.txt"
}

# Writes COUNT lines of numbers to FILE.
numbers() {
  python3 -c '
import sys
count = int(sys.argv[1])
with open(sys.argv[2], "w") as out:
    for first in range(0, count, 1000000):
        out.write("".join("%d\n" % ((k * 7919) % 1000003) for k in range(first, min(count, first + 1000000))))
' "$1" "$work/$2"
}

million=$((1000000 / scale))
python3 bench/random_lines.py $((5 * million)) "$work/lines5.txt"
play "native   $((5 * million)) random lines" native lines5.txt text - sorts
rm -f "$work/lines5.txt"
python3 bench/random_lines.py $((20 * million)) "$work/lines20.txt"
play "native  $((20 * million)) random lines" native lines20.txt text - sorts
play "native  $((20 * million)) lines, blocks of at most 64 MB" native lines20.txt text $((64 * 1048576 / scale)) 2
rm -f "$work/lines20.txt"
numbers $((40 * million)) numbers40.txt
# The host's largest block is 256 MB at every scale; a quick run caps it.
cap=-
[ "$scale" = 1 ] || cap=$((256 * 1048576 / scale))
play "native  $((40 * million)) numbers, numeric key" native numbers40.txt numeric "$cap" 3
rm -f "$work/numbers40.txt"
python3 bench/random_lines.py $((34 * million)) "$work/lines34.txt"
play "native  $((34 * million)) random lines" native lines34.txt text - sorts
rm -f "$work/lines34.txt"
python3 bench/random_lines.py "$million" "$work/lines1.txt"
play "Wine     $million random lines" wine lines1.txt text - sorts
play "Wine     $million lines, numeric key, blocks of at most 6 MB" wine lines1.txt numeric $((6 * 1048576 / scale)) 3

if [ "$failures" -ne 0 ]; then
  echo "memory_limits.sh: $failures session(s) lost text, leaked or failed otherwise" >&2
  exit 1
fi
