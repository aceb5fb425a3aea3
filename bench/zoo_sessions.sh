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
# same session in turns with this one. Every saved file must equal
# LC_ALL=C sort's output of the same file. Prints, per shape, the median
# seconds, the ratio to the random shape's median and, with a base, the
# base's median and the ratio of the two. Pin it to cores (taskset -c ...) for
# steady figures.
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

# Plays the session with the linhost of a build; prints its seconds.
play() {
  local start end
  start=$(date +%s%N)
  "$1/editor/linhost" --quiet-progress "$work/session.scn" >/dev/null
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000))" | awk '{ printf "%.3f\n", $1 / 1000 }'
}

# Prints the median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -n | awk '{ s[NR] = $1 } END { print NR % 2 ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2 }'
}

printf '%-22s %9s %9s' "shape ($lines lines)" session "x random"
[ -z "$base" ] || printf ' %9s %9s' base "x base"
printf '\n'
random_s=
for shape in "${shapes[@]}"; do
  "$zoo" write "$shape" "$lines" "$work/input.txt"
  LC_ALL=C sort --parallel=1 -t $'\x01' -k1.1,1.255 -o "$work/sorted.txt" "$work/input.txt"
  times=() base_times=()
  for ((run = 1; run <= runs; run++)); do
    times+=("$(play "$build")")
    if ! cmp -s "$work/saved.txt" "$work/sorted.txt"; then
      echo "zoo_sessions.sh: $shape: the saved file differs from sort's" >&2
      exit 1
    fi
    [ -z "$base" ] || base_times+=("$(play "$base")")
  done
  session_s=$(median "${times[@]}")
  [ -n "$random_s" ] || random_s=$session_s
  printf '%-22s %9.3f %9.2f' "$shape" "$session_s" "$(awk -v a="$session_s" -v b="$random_s" 'BEGIN { print a / b }')"
  if [ -n "$base" ]; then
    base_s=$(median "${base_times[@]}")
    printf ' %9.3f %9.2f' "$base_s" "$(awk -v a="$session_s" -v b="$base_s" 'BEGIN { print a / b }')"
  fi
  printf '\n'
done
