#!/usr/bin/env bash
# Plays scenarios with the real linarr.dll under Wine: builds the win32 preset
# when linhost.exe is missing, starts Xvfb on a free display (or, with
# --visible, uses the X display you are on, so that you can watch the dialog),
# prepares the Wine prefix in build/win32/wineprefix and runs linhost.exe with
# the remaining arguments. Paths are relative to the repository.
#
#   scripts/wine-linhost.sh [--visible] [--timeout SECONDS] [linhost.exe options] SCENARIO...
#
# linhost.exe takes the native runner's options and two of its own:
#   --screenshot FILE   save the open dialog as a PNG picture whenever it waits
#   --real-help         pass WinHelp calls on to Wine's help viewer as well and
#                       print the title of the topic it shows ("viewer" lines)
# The viewer looks for sort.hlp in the current folder and on PATH only, so
# build/win32, where the build puts it, is added to Wine's PATH (WINEPATH).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
visible=""
seconds=300
while [ $# -gt 0 ]; do
  case "$1" in
    --visible) visible=1; shift ;;
    --timeout) seconds=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

scripts/setup.sh
if [ ! -f build/win32/linhost.exe ]; then
  cmake --preset win32 >/dev/null
  cmake --build build/win32 -j"$(nproc)"
fi

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
trap wine_stop EXIT
if [ -z "$visible" ]; then
  wine_start_display
elif [ -z "${DISPLAY:-}" ]; then
  echo "wine-linhost: --visible needs an X display (DISPLAY is not set)" >&2
  exit 2
fi
wine_prepare_prefix "$root/build/win32/wineprefix"
wine_start_server
help_folder=$(wine_windows_path "$root/build/win32")
export WINEPATH="$help_folder${WINEPATH:+;$WINEPATH}"
status=0
wine_run "$seconds" build/win32/linhost.exe "$@" || status=$?
[ "$status" -ne 124 ] || echo "wine-linhost: stopped after $seconds s" >&2
exit "$status"
