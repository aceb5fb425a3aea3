#!/usr/bin/env bash
# Every shape of the zoo under every setting of bench/settings.h (two keys,
# keys past the work buffer, long lines, numeric keys over lines without a
# number, tabs expanded or not, column blocks), and under limits of memory.
# By hand (about 10 to 20 minutes):
#
#   bench/zoo_settings.sh [curves] [caps] [ulimit]     (all three by default)
#
# Builds linarr_zoo from the bench preset into BUILD (default build/bench)
# and writes its outputs into OUT (default a new directory it names).
# "curves": `linarr_zoo curve --setting S` for every setting, at COUNTS lines
# (default 100000,200000,400000,800000), best of RUNS (default 1), JOBS
# settings at a time (default 3); each ends with the setting's worst shape
# against random and the shape whose time grew most against random's.
# "caps": every shape at CAP_COUNT lines (default 100000) under CAP_SETTINGS
# (default defaults long-lacks-key1), one process a shape stopped after
# LIMIT seconds (default 30), with the run's own allocator (the key cache's
# and the ranked range's) refusing every block over B bytes a line, for B in
# CAPS (default 4 8 12 16 24), and with the host refusing every block over 8
# bytes a line once the LineTable is held (its `fail alloc-over`).
# "ulimit": at ULIMIT_COUNT lines (default 800000), finds the least
# `ulimit -v` under which random lines still sort (to 1 %), then times
# every shape under ULIMIT_SETTINGS (default defaults long-lacks-key1) with
# that limit, one process a shape, stopped after LIMIT seconds. A shape
# "refused" failed to get memory for its input or its sort (the reason
# follows).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/bench}
out=${OUT:-$(mktemp -d "${TMPDIR:-/tmp}/linarr-settings-XXXXXX")}
mkdir -p "$out"
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(curves caps ulimit)
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j4 --target linarr_zoo >/dev/null
zoo=$build/bench/linarr_zoo
echo "outputs in $out"

# Runs the commands read from stdin, JOBS at a time.
in_parallel() {
  xargs -P "${JOBS:-3}" -I{} bash -c '{}'
}

curves() {
  local counts=${COUNTS:-100000,200000,400000,800000}
  "$zoo" settings | awk '{ print $1 }' | while read -r setting; do
    echo "'$zoo' curve --setting $setting --counts $counts --runs ${RUNS:-1} >'$out/curve-$setting.txt'"
  done | in_parallel
  grep -h '^worst of' "$out"/curve-*.txt
}

# Prints the seconds of one `linarr_zoo time` of SHAPE under SETTING at
# COUNT lines with ulimit -v KB (0: none) and the further options of
# linarr_zoo given, or "refused: WHY" / "over LIMIT s".
time_limited() {
  local shape=$1 setting=$2 count=$3 kb=$4 status=0 text
  shift 4
  text=$( (
    [ "$kb" = 0 ] || ulimit -v "$kb"
    exec timeout "${LIMIT:-30}" "$zoo" --setting "$setting" "$@" time "$shape" "$count" 1
  ) 2>&1) || status=$?
  if [ "$status" = 124 ]; then
    echo "over ${LIMIT:-30} s"
  elif [ "$status" != 0 ]; then
    echo "refused: ${text#linarr_zoo: }"
  else
    echo "$text" | awk '{ print $(NF - 1) / 1000 }'
  fi
}

# Prints every shape's seconds under SETTING at COUNT lines with ulimit -v
# KB and the options given, beside random's, JOBS shapes at a time.
shapes_limited() {
  local setting=$1 count=$2 kb=$3
  shift 3
  local random
  random=$(time_limited random "$setting" "$count" "$kb" "$@")
  echo "setting $setting, $count lines, ulimit -v $kb, $*: random $random s"
  export -f time_limited
  export zoo LIMIT
  # shellcheck disable=SC2016  # the inner command's variables are its own
  "$zoo" list | awk '{ print $1 }' | xargs -P "${JOBS:-3}" -I{} bash -c \
    't=$(time_limited {} "$@"); awk -v s={} -v t="$t" -v r="'"$random"'" '\''BEGIN { if (t + 0 > 0) printf "%-22s %8.3f s  x%5.2f\n", s, t, t / r; else printf "%-22s %s\n", s, t }'\''' \
    _ "$setting" "$count" "$kb" "$@"
}

caps() {
  for setting in ${CAP_SETTINGS:-defaults long-lacks-key1}; do
    for bytes in ${CAPS:-4 8 12 16 24}; do
      shapes_limited "$setting" "${CAP_COUNT:-100000}" 0 --heap-over "$bytes" | tee "$out/cap-$setting-$bytes.txt"
    done
    shapes_limited "$setting" "${CAP_COUNT:-100000}" 0 --alloc-over 8 | tee "$out/cap-$setting-host-8.txt"
  done
}

ulimits() {
  local count=${ULIMIT_COUNT:-800000}
  for setting in ${ULIMIT_SETTINGS:-defaults long-lacks-key1}; do
    local low=10000 high=4000000
    while [ $((high - low)) -gt $((high / 100)) ]; do
      local mid=$(((low + high) / 2))
      case $(time_limited random "$setting" "$count" "$mid") in
        refused*) low=$mid ;;
        *) high=$mid ;;
      esac
    done
    shapes_limited "$setting" "$count" "$high" | tee "$out/ulimit-$setting.txt"
  done
}

for part in "${parts[@]}"; do
  case $part in
    curves) curves ;;
    caps) caps ;;
    ulimit) ulimits ;;
    *)
      echo "zoo_settings.sh: unknown part $part (curves, caps or ulimit)" >&2
      exit 2
      ;;
  esac
done
