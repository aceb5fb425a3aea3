#!/usr/bin/env bash
# What the ranked range costs in memory, and whether a sort whose ranks are
# needed still finishes when memory runs short. By hand (minutes, gigabytes):
#
#   bench/ranked_memory.sh [peaks] [limits] [wine]     (peaks and limits by default)
#
# Builds linhost from the bench preset into BUILD (default build/bench). Each
# session loads a file of nine-digit lines (linarr_zoo write), sorts the whole
# buffer with the dialog's defaults and saves it; the saved file must equal
# LC_ALL=C sort's. "peaks" plays the groups of four (2, 0, 3, 1), whose
# partitions are ranked, at 1,000,000, 10,000,000 and 25,000,000 lines and
# prints each session's time and peak memory. "limits" plays random lines and
# the groups of four at 8,500,000 lines under ulimit -v 800000 and at
# 25,000,000 lines under ulimit -v 2097152 (KB), stopping a session after
# LIMIT seconds (default 120). "wine" plays random lines and the groups of
# four at 25,000,000 lines with linhost.exe and the real linarr.dll (the
# win32 preset) under Wine, a 32-bit Windows process with 2 GB. With
# BASE_BUILD naming another bench build (and BASE_WIN32 another win32
# build), its linhost plays every session right after this one's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD:-build/bench}
limit=${LIMIT:-120}
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(peaks limits)
work=$(mktemp -d "${TMPDIR:-/tmp}/linarr-ranked-XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ ! -x /usr/bin/time ]; then
  echo "ranked_memory.sh: /usr/bin/time is missing (apt-get install time)" >&2
  exit 1
fi
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j4 --target linhost linarr linarr_zoo >/dev/null
printf 'load input.txt\nstart\nrun Sort\n  click 1\nsave saved.txt\n' >"$work/session.scn"

# Plays the session with LINHOST (a command: "wine PATH" for linhost.exe)
# under a memory limit of KB (0: none); prints its seconds, its peak memory
# and its outcome.
play() {
  local linhost=$1 kb=$2
  rm -f "$work/saved.txt"
  local status=0
  (
    cd "$work"
    [ "$kb" = 0 ] || ulimit -v "$kb"
    # shellcheck disable=SC2086
    exec /usr/bin/time -f '%e %M' -o time.txt timeout "$limit" $linhost --quiet-progress session.scn \
      >/dev/null 2>&1
  ) || status=$?
  local seconds peak
  read -r seconds peak < <(tail -n 1 "$work/time.txt")
  local outcome=sorted
  if [ "$status" = 124 ]; then
    outcome="stopped after $limit s"
  elif [ "$status" != 0 ]; then
    outcome="failed ($status)"
  elif ! cmp -s "$work/saved.txt" "$work/expected.txt"; then
    outcome="wrong result"
  fi
  printf '%8s s %8s MB  %s' "$seconds" "$((peak / 1024))" "$outcome"
}

# Writes LINES lines of SHAPE and plays them with both builds under KB;
# RUNNER is native or wine.
measure() {
  local shape=$1 lines=$2 kb=$3 runner=${4:-native}
  "$build/bench/linarr_zoo" write "$shape" "$lines" "$work/input.txt"
  LC_ALL=C sort "$work/input.txt" >"$work/expected.txt"
  local this base
  this=$(realpath "$build")/editor/linhost
  base=${BASE_BUILD:+$(realpath "$BASE_BUILD")/editor/linhost}
  if [ "$runner" = wine ]; then
    this="wine $root/build/win32/linhost.exe"
    base=${BASE_WIN32:+wine $(realpath "$BASE_WIN32")/linhost.exe}
  fi
  printf '%-6s %-12s %9s %8s KB | this %s' "$runner" "$shape" "$lines" "$kb" "$(play "$this" "$kb")"
  [ -z "$base" ] || printf ' | base %s' "$(play "$base" "$kb")"
  echo
}

# Builds the win32 preset and starts Wine on a display of its own, its
# processes on one processor as in the tests.
start_wine() {
  cmake --preset win32 >/dev/null
  cmake --build build/win32 -j4 >/dev/null
  # shellcheck source=scripts/wine-env.sh
  source scripts/wine-env.sh
  trap 'wine_stop; rm -rf "$work"' EXIT
  wine_start_display
  wine_prepare_prefix "$root/build/win32/wineprefix"
  taskset -pc "$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -n 1 | sed 's/.*-//')" $$ >/dev/null
  wine_start_server
}

for part in "${parts[@]}"; do
  case $part in
    peaks)
      for lines in 1000000 10000000 25000000; do measure groups-2031 "$lines" 0; done
      ;;
    limits)
      for shape in random groups-2031; do
        measure "$shape" 8500000 800000
        measure "$shape" 25000000 2097152
      done
      ;;
    wine)
      start_wine
      for shape in random groups-2031; do measure "$shape" 25000000 0 wine; done
      ;;
    *)
      echo "ranked_memory.sh: the parts are peaks, limits and wine, not $part" >&2
      exit 2
      ;;
  esac
done
