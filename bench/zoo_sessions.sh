#!/usr/bin/env bash
# Whole sessions on every shape of the zoo (bench/zoo.cpp), against the
# random shape of the same size, and optionally against another build.
#
#   bench/zoo_sessions.sh [LINES] [RUNS] [BUILD_DIR] [BASE_BUILD_DIR] [SHAPE ...]
#   bench/zoo_sessions.sh [LINES] [RUNS] [BUILD_DIR] [BASE_BUILD_DIR] presorted
#
# Builds linhost, the extension and linarr_zoo from the bench preset into
# BUILD_DIR (default build/bench). For each shape (all of the zoo by default),
# it writes LINES lines (default 1,000,000) with linarr_zoo, then times RUNS
# sessions (default 5) of linhost --quiet-progress: load the file, run Sort
# with the dialog's defaults, save; when BASE_BUILD_DIR is given (a bench
# build of another commit, already built, "" for none), its linhost plays the
# same session in turns with this one. A session that runs longer than
# LIMIT seconds (environment, default 60) is stopped and shown as over the
# limit, and that build plays the shape no more. Every saved file of this
# build must equal LC_ALL=C sort's output of the same file. In each run,
# LC_ALL=C sort --parallel=1 with the session's key and Python's Timsort
# (bench/python_sort.py) sort the same file, each into a file of its own.
# Prints, per shape, the median seconds and the ratio to the random shape's
# median, the same for the base, and the medians of sort and of Python with
# the session's ratio to each. The shape "presorted" stands for the families
# of files nearly in order: sorted, a fraction of lines moved (moved-1pc,
# mid-swaps), late lines (late-lines, late-2pc), lines appended to a sorted
# file (tail-1pc, tail-few) and sorted runs concatenated (sorted-runs-10,
# sorted-blocks). PAUSE (environment, default 0) is the seconds of rest
# before every run, so that each meets the machine as a user's sort does,
# cold (4 for the figures in docs/performance.md). Pin it to cores
# (taskset -c ...) for steady figures.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-1000000}
runs=${2:-5}
build=${3:-build/bench}
base=${4:-}
shift $(($# < 4 ? $# : 4))
work=$(mktemp -d /tmp/linarr-zoo-XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target linhost linarr linarr_zoo >/dev/null
zoo=$build/bench/linarr_zoo
if [ "$*" = presorted ]; then
  shapes=(sorted moved-1pc mid-swaps late-lines late-2pc tail-1pc tail-few sorted-runs-10 sorted-blocks)
elif [ $# -gt 0 ]; then
  shapes=("$@")
else
  mapfile -t shapes < <("$zoo" list | awk '{ print $1 }')
fi
[ "${shapes[0]}" = random ] || shapes=(random "${shapes[@]}")

cat >"$work/session.scn" <<EOF
load input.txt
start
run Sort
  click 1
save saved.txt
EOF

limit=${LIMIT:-60}
pause=${PAUSE:-0}

# Runs a command after the pause; prints its seconds, or "over" when it ran
# longer than the limit.
timed() {
  local start end
  sleep "$pause"
  start=$(date +%s%N)
  if ! timeout "$limit" "$@" >/dev/null 2>&1; then
    echo over
    return
  fi
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000))" | awk '{ printf "%.3f\n", $1 / 1000 }'
}

# Plays the session with the linhost of a build; prints as timed does.
play() { timed "$1/editor/linhost" --quiet-progress "$work/session.scn"; }

# Prints the median seconds and the ratio to the random shape's: "over" for
# a shape a run of which went over the limit.
column() {
  local reference=$1
  shift
  if printf '%s\n' "$@" | grep -q over; then
    printf ' %9s %9s' ">${limit}s" -
    return
  fi
  local seconds
  seconds=$(median "$@")
  printf ' %9.3f %9.2f' "$seconds" "$(awk -v a="$seconds" -v b="${reference:-$seconds}" 'BEGIN { print a / b }')"
}

# Prints the median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -n | awk '{ s[NR] = $1 } END { print NR % 2 ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2 }'
}

printf '%-22s %9s %9s' "shape ($lines lines)" session "x random"
[ -z "$base" ] || printf ' %9s %9s' base "x random"
printf ' %9s %9s %9s %9s\n' sort "x sort" Python "x Python"
random_s= base_random_s=
for shape in "${shapes[@]}"; do
  "$zoo" write "$shape" "$lines" "$work/input.txt"
  LC_ALL=C sort --parallel=1 -t $'\x01' -k1.1,1.255 -o "$work/sorted.txt" "$work/input.txt"
  times=() base_times=() sort_times=() python_times=()
  for ((run = 1; run <= runs; run++)); do
    if [ "${times[*]}" != "${times[*]/over/}" ]; then break; fi
    times+=("$(play "$build")")
    if [ "${times[-1]}" != over ] && ! cmp -s "$work/saved.txt" "$work/sorted.txt"; then
      echo "zoo_sessions.sh: $shape: the saved file differs from sort's" >&2
      exit 1
    fi
    if [ -n "$base" ] && [ "${base_times[*]}" = "${base_times[*]/over/}" ]; then base_times+=("$(play "$base")"); fi
    sort_times+=("$(timed env LC_ALL=C sort --parallel=1 -t $'\x01' -k1.1,1.255 -o "$work/sort.txt" "$work/input.txt")")
    python_times+=("$(timed python3 bench/python_sort.py "$work/input.txt" "$work/python.txt")")
    if ! cmp -s "$work/python.txt" "$work/sorted.txt"; then
      echo "zoo_sessions.sh: $shape: Python's file differs from sort's" >&2
      exit 1
    fi
  done
  [ -n "$random_s" ] || random_s=$(median "${times[@]}")
  printf '%-22s' "$shape"
  column "$random_s" "${times[@]}"
  if [ -n "$base" ]; then
    [ -n "$base_random_s" ] || base_random_s=$(median "${base_times[@]}")
    column "$base_random_s" "${base_times[@]}"
  fi
  session_s=$(median "${times[@]}")
  for other in "$(median "${sort_times[@]}")" "$(median "${python_times[@]}")"; do
    if [ "${times[*]}" != "${times[*]/over/}" ]; then
      printf ' %9.3f %9s' "$other" -
    else
      printf ' %9.3f %9.2f' "$other" "$(awk -v a="$session_s" -v b="$other" 'BEGIN { print a / b }')"
    fi
  done
  printf '\n'
done
