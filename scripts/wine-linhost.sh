#!/usr/bin/env bash
# Plays scenarios with the real linarr.dll under Wine.
#
#   scripts/wine-linhost.sh [--visible] [--timeout SECONDS] [linhost.exe options] SCENARIO...
#
# Brings the win32 build up to date first, then runs linhost.exe on a virtual
# X display of its own (with --visible, on the X display you are on, so that
# you can watch the dialog), in the Wine prefix build/win32/wineprefix. Paths
# are relative to the folder you run it from. --timeout (300 s unless given)
# ends a run that takes longer.
#
# linhost.exe takes the native runner's options and two of its own:
#   --screenshot FILE   save the open dialog as a PNG picture whenever it waits
#   --real-help         pass WinHelp calls on to Wine's help viewer as well and
#                       print the title of the topic it shows ("viewer" lines)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Prints the usage text: the comment block above, without its markers.
usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
}

visible=""
seconds=300
while [ $# -gt 0 ]; do
  case "$1" in
    --visible) visible=1; shift ;;
    --timeout)
      [ $# -ge 2 ] || { usage; exit 2; }
      seconds=$2
      shift 2
      ;;
    -h | --help) usage; exit 0 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { usage; exit 2; }

"$root/scripts/setup.sh"
log="$root/build/win32-build.log"
mkdir -p "$root/build"
if ! (cd "$root" && cmake --preset win32 && cmake --build build/win32 -j8) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "wine-linhost: the win32 build failed (see $log)" >&2
  exit 1
fi

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
trap wine_stop EXIT
trap 'exit 130' INT TERM HUP
if [ -z "$visible" ]; then
  wine_start_display
elif [ -z "${DISPLAY:-}" ]; then
  echo "wine-linhost: --visible needs an X display (DISPLAY is not set)" >&2
  exit 2
fi
wine_prepare_prefix "$root/build/win32/wineprefix"
wine_start_server
# The help viewer looks for sort.hlp in the current folder and on PATH only,
# so the build's folder, where the build puts it, goes on Wine's PATH.
help_folder=$(wine_windows_path "$root/build/win32")
export WINEPATH="$help_folder${WINEPATH:+;$WINEPATH}"
status=0
wine_run "$seconds" "$root/build/win32/linhost.exe" "$@" || status=$?
[ "$status" -ne 124 ] || echo "wine-linhost: stopped after $seconds s" >&2
exit "$status"
