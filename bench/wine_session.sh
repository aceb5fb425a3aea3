#!/usr/bin/env bash
# A whole editing session with the real linarr.dll under Wine against the
# same session in the native bench build, on the same generated file.
#
#   bench/wine_session.sh [RUNS] [LINES...]
#
# Builds linhost from the bench preset (Release, no sanitizers) and
# linhost.exe with linarr.dll from the win32 preset, writes LINES lines
# (default: 300,000, then 1,000,000) of random printable ASCII, 20 to 80
# characters each (bench/random_lines.py), and plays: load the file, start,
# run Sort with the dialog's defaults, save the buffer; the runner then prints
# the buffer, as after every scenario. Each session is played RUNS times
# (default 5) in each build, taking turns, in two passes:
#   - one processor: this script, the wineserver and the Windows process
#     keep to one processor, as tests/win32/run.sh does;
#   - free: the system places the processes; every call into the window
#     system is then a round trip between two processors.
# Both builds must print the same transcript and save the same file. Prints
# the median wall-clock seconds and the highest peak memory of each, their
# ratio, and where the time of one Wine session went (linhost.exe --profile)
# with the number of busy-cursor steps (SetCursor calls) of the sort.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-5}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(300000 1000000)
native=build/bench
win32=build/win32
work=$(mktemp -d /tmp/linarr-wine-session-XXXXXX)

if [ ! -x /usr/bin/time ]; then
  echo "wine_session.sh: /usr/bin/time is missing (apt-get install time)" >&2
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
# The processors this script may use, and the last of them (on a shared
# machine the first ones are the busiest).
all_processors=$(taskset -pc $$ | sed 's/.*: //')
one_processor=$(echo "$all_processors" | tr ',' '\n' | tail -n 1 | sed 's/.*-//')

# Runs a command under /usr/bin/time, standard output into OUTPUT and
# standard error into ERRORS; prints "SECONDS PEAK_KB".
measure() {
  local output=$1 errors=$2
  shift 2
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$output" 2>"$errors"
  cat "$work/time"
}

# Prints "MEDIAN_SECONDS HIGHEST_PEAK_KB" of a file of "SECONDS PEAK_KB" lines.
summary() {
  sort -n "$1" | awk '{ s[NR] = $1; if ($2 > peak) peak = $2 }
                      END { m = NR % 2 ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2
                            printf "%.2f %d\n", m, peak }'
}

# Starts the wineserver and plays a scenario of one line under Wine, so that
# the services Wine starts with its first process do not weigh on a session.
start_server() {
  wine_start_server
  printf 'buffer warm\n| up\n' >"$work/warm.scn"
  (cd "$work" && wine "$root/$win32/linhost.exe" warm.scn >/dev/null 2>&1)
}

# Stops the wineserver.
stop_server() {
  timeout 30 wineserver -k 2>/dev/null || true
  timeout 30 wineserver -w 2>/dev/null || true
}

# Plays the session of $1 lines RUNS times in each build, in pass $2; prints
# a result line.
play_pass() {
  local lines=$1 pass=$2 run native_s native_kb wine_s wine_kb
  rm -f "$work/native.runs" "$work/wine.runs"
  for ((run = 1; run <= runs; run++)); do
    (cd "$work" && measure native.out native.err "$root/$native/editor/linhost" --quiet-progress session.scn) \
      >>"$work/native.runs"
    mv "$work/sorted.txt" "$work/native.txt"
    (cd "$work" && measure wine.out wine.err wine "$root/$win32/linhost.exe" --quiet-progress session.scn) \
      >>"$work/wine.runs"
    if ! cmp -s "$work/native.out" "$work/wine.out" || ! cmp -s "$work/native.txt" "$work/sorted.txt"; then
      echo "wine_session.sh: the Wine session printed or saved other text than the native one" >&2
      head -n 5 "$work/wine.err" >&2
      exit 1
    fi
  done
  read -r native_s native_kb < <(summary "$work/native.runs")
  read -r wine_s wine_kb < <(summary "$work/wine.runs")
  awk -v lines="$lines" -v pass="$pass" -v ns="$native_s" -v nk="$native_kb" -v ws="$wine_s" -v wk="$wine_kb" \
    'BEGIN { printf "%9d lines  %-14s native %6.2f s %7.1f MB   Wine %6.2f s %7.1f MB   Wine / native %5.2f\n",
                    lines, pass, ns, nk / 1024, ws, wk / 1024, (ns > 0 ? ws / ns : 0) }'
}

# Prints where one Wine session's time went, phase by phase, beside the
# native one's, and how many busy-cursor steps the sort took.
profile() {
  (cd "$work" && "$root/$native/editor/linhost" --quiet-progress --profile session.scn >native.out 2>native.prof)
  (cd "$work" && wine "$root/$win32/linhost.exe" --quiet-progress --profile session.scn >wine.out 2>wine.prof)
  echo "  where the time went (--profile), native and under Wine, one processor:"
  paste <(grep '^profile' "$work/native.prof" | sed 's/^profile [^:]*: //') \
    <(grep '^profile' "$work/wine.prof" | sed 's/^profile [^:]*: //') |
    awk -F'\t' '{ printf "    %-40s %s\n", $1, $2 }'
  echo "  busy-cursor steps (SetCursor calls of the sort): $(grep -cE '^cursor 10[3-7]$' "$work/wine.out")"
}

for lines in "${sizes[@]}"; do
  python3 bench/random_lines.py "$lines" "$work/input.txt"
  printf 'load input.txt\nstart\nrun Sort\n  click 1\nsave sorted.txt\n' >"$work/session.scn"
  taskset -pc "$all_processors" $$ >/dev/null
  start_server
  play_pass "$lines" free
  stop_server
  taskset -pc "$one_processor" $$ >/dev/null
  start_server
  play_pass "$lines" "one processor"
  profile
  stop_server
done
