#!/usr/bin/env bash
# What the ranked range costs in memory, and whether a sort whose ranks are
# needed still finishes when memory runs short. By hand (minutes, gigabytes):
#
#   bench/ranked_memory.sh [peaks] [limits]      (both by default)
#
# Builds linhost from the bench preset into BUILD (default build/bench). Each
# session loads a file of nine-digit lines (linarr_zoo write), sorts the whole
# buffer with the dialog's defaults and saves it; the saved file must equal
# LC_ALL=C sort's. "peaks" plays the groups of four (2, 0, 3, 1), whose
# partitions are ranked, at 1,000,000, 10,000,000 and 25,000,000 lines and
# prints each session's time and peak memory. "limits" plays random lines and
# the groups of four at 8,500,000 lines under ulimit -v 800000 and at
# 25,000,000 lines under ulimit -v 2097152 (KB), stopping a session after
# LIMIT seconds (default 120). With BASE_BUILD naming another bench build,
# its linhost plays every session right after this one's.
set -euo pipefail
cd "$(dirname "$0")/.."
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

# Plays the session with LINHOST under a memory limit of KB (0: none);
# prints its seconds, its peak memory and its outcome.
play() {
  local linhost=$1 kb=$2
  rm -f "$work/saved.txt"
  local status=0
  (
    [ "$kb" = 0 ] || ulimit -v "$kb"
    exec /usr/bin/time -f '%e %M' -o "$work/time.txt" timeout "$limit" "$linhost" --quiet-progress \
      "$work/session.scn" >/dev/null 2>&1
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

# Writes LINES lines of SHAPE and plays them with both builds under KB.
measure() {
  local shape=$1 lines=$2 kb=$3
  "$build/bench/linarr_zoo" write "$shape" "$lines" "$work/input.txt"
  LC_ALL=C sort "$work/input.txt" >"$work/expected.txt"
  printf '%-12s %9s %8s KB | this %s' "$shape" "$lines" "$kb" "$(play "$build/editor/linhost" "$kb")"
  [ -z "${BASE_BUILD:-}" ] || printf ' | base %s' "$(play "$BASE_BUILD/editor/linhost" "$kb")"
  echo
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
    *)
      echo "ranked_memory.sh: the parts are peaks and limits, not $part" >&2
      exit 2
      ;;
  esac
done
