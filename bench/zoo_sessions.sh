#!/usr/bin/env bash
# Whole sessions on every shape of the zoo (bench/zoo.cpp), against the
# random shape of the same size, and optionally against another build.
#
#   bench/zoo_sessions.sh [LINES] [RUNS] [BUILD_DIR] [BASE_BUILD_DIR] [SHAPE ...]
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
# build must equal LC_ALL=C sort's output of the same file. Prints, per
# shape, the median seconds and the ratio to the random shape's median, and
# the same for the base. Pin it to cores (taskset -c ...) for steady figures.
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
if [ $# -gt 0 ]; then shapes=("$@"); else mapfile -t shapes < <("$zoo" list | awk '{ print $1 }'); fi
[ "${shapes[0]}" = random ] || shapes=(random "${shapes[@]}")

cat >"$work/session.scn" <<EOF
load input.txt
start
run Sort
  click 1
save saved.txt
EOF

limit=${LIMIT:-60}

# Plays the session with the linhost of a build; prints its seconds, or
# "over" when it ran longer than the limit.
play() {
  local start end
  start=$(date +%s%N)
  if ! timeout "$limit" "$1/editor/linhost" --quiet-progress "$work/session.scn" >/dev/null 2>&1; then
    echo over
    return
  fi
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000))" | awk '{ printf "%.3f\n", $1 / 1000 }'
}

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
printf '\n'
random_s= base_random_s=
for shape in "${shapes[@]}"; do
  "$zoo" write "$shape" "$lines" "$work/input.txt"
  LC_ALL=C sort --parallel=1 -t $'\x01' -k1.1,1.255 -o "$work/sorted.txt" "$work/input.txt"
  times=() base_times=()
  for ((run = 1; run <= runs; run++)); do
    if [ "${times[*]}" != "${times[*]/over/}" ]; then break; fi
    times+=("$(play "$build")")
    if [ "${times[-1]}" != over ] && ! cmp -s "$work/saved.txt" "$work/sorted.txt"; then
      echo "zoo_sessions.sh: $shape: the saved file differs from sort's" >&2
      exit 1
    fi
    if [ -n "$base" ] && [ "${base_times[*]}" = "${base_times[*]/over/}" ]; then base_times+=("$(play "$base")"); fi
  done
  [ -n "$random_s" ] || random_s=$(median "${times[@]}")
  printf '%-22s' "$shape"
  column "$random_s" "${times[@]}"
  if [ -n "$base" ]; then
    [ -n "$base_random_s" ] || base_random_s=$(median "${base_times[@]}")
    column "$base_random_s" "${base_times[@]}"
  fi
  printf '\n'
done
