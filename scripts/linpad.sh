#!/usr/bin/env bash
# Opens Linpad, the editor window that hosts linarr.dll, under Wine.
#
#   scripts/linpad.sh [FILE]                      on your display ($DISPLAY)
#   scripts/linpad.sh --virtual [--picture PNG] [FILE]
#                                                 on a virtual display of its own; saves a
#                                                 picture of the window (build/win32/linpad.png)
#                                                 and closes it
#
# It always runs the win32 build first, so that a changed source is never
# stale, and prepares the Wine prefix on first use: on your display one in
# build/win32/wineprefix-desktop whose windows your window manager manages;
# on the virtual display the tests' prefix build/win32/wineprefix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/win32

virtual=""
picture=$root/$build/linpad.png
file=""
while [ $# -gt 0 ]; do
  case "$1" in
    --virtual) virtual=1 ;;
    --picture)
      [ $# -gt 1 ] || { echo "linpad.sh: --picture needs a file name" >&2; exit 2; }
      picture=$(realpath -m "$2")
      shift
      ;;
    -*) echo "usage: scripts/linpad.sh [--virtual [--picture PNG]] [FILE]" >&2; exit 2 ;;
    *) file=$(realpath -m "$1") ;;
  esac
  shift
done

scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build "$build" -j"$(nproc)"

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
arguments=()
[ -z "$file" ] || arguments=("$(wine_windows_path "$file")")

if [ -z "$virtual" ]; then
  [ -n "${DISPLAY:-}" ] || { echo "linpad.sh: no DISPLAY; use --virtual for a display of its own" >&2; exit 1; }
  wine_prepare_prefix "$root/$build/wineprefix-desktop"
  # The tests' prefix keeps windows away from any window manager; here yours manages them.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d Y /f >/dev/null 2>&1 || true
  exec wine "$build/linpad.exe" "${arguments[@]}"
fi

wine_start_session "$root/$build/wineprefix"
timeout -k 5 120 wine "$build/linpad.exe" "${arguments[@]}" &
wine_program_pid=$!
for ((k = 0; k < 300; k++)); do
  window=$(xdotool search --onlyvisible --name ' - Linpad$' 2>/dev/null | head -n 1) || true
  [ -z "$window" ] || break
  kill -0 "$wine_program_pid" 2>/dev/null || { echo "linpad.sh: Linpad ended before its window showed" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "linpad.sh: no Linpad window within 30 s" >&2; exit 1; }
sleep 1  # the first painting, and any message box about the extension
import -window root -crop 800x560+0+0 "$picture"
echo "linpad.sh: the window is in $picture"
