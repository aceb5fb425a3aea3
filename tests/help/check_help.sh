#!/usr/bin/env bash
# Opens the built sort.hlp in the real WinHelp viewer under Wine, the way the
# Sort Options dialog does (WinHelp with the bare name "sort.hlp"), and checks
# that HELP_CONTENTS shows the contents topic, that every context number shows
# its topic, and that HELP_QUIT closes the viewer. Leaves a picture of the
# "Sort Key 1 and Sort Key 2" topic in BUILD_DIR/help-topic.png.
#
#   tests/help/check_help.sh BUILD_DIR      (for instance build/native)
#
# Needs Wine, Xvfb, xwd, ImageMagick's convert and i686-w64-mingw32-g++.
# Runs on its own virtual display and in its own Wine prefix under
# BUILD_DIR/help-check (scripts/wine-env.sh), every Wine run with a time
# limit; exits nonzero on any wrong topic.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
work=$build/help-check
help=$build/sort.hlp
hlpc=$build/tools/hlpc
picture=$build/help-topic.png
convert=/usr/bin/convert  # ImageMagick's, whatever else is first on PATH

fail() { echo "check_help: $*" >&2; exit 1; }
for tool in wine wineserver Xvfb xwd i686-w64-mingw32-g++; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$convert" ] || fail "ImageMagick's convert is not installed"
[ -f "$help" ] || fail "no $help: build the tree first"
[ -x "$hlpc" ] || fail "no $hlpc: build the tree first"

# What each key must show, from the help source: "contents TITLE" and
# "NUMBER TITLE" lines. The keys topic (265) goes first: it is the picture.
mapfile -t listed < <("$hlpc" --list "$root/resources/help/sort.txt")
expectations=()
for line in "${listed[@]}"; do
  case $line in 265\ *) expectations=("${line/ /=}" "${expectations[@]}") ;; *) expectations+=("${line/ /=}") ;; esac
done
for number in 256 258 259 262 263 264 265; do
  printf '%s\n' "${expectations[@]}" | grep -q "^$number=" || fail "the help source has no topic for context $number"
done

rm -rf "$work/run"
mkdir -p "$work/run"
cp "$help" "$work/run/sort.hlp"
i686-w64-mingw32-g++ -std=c++17 -O1 -Wall -Wextra -Werror -static -o "$work/helpcheck.exe" "$here/helpcheck.cpp"

# A virtual display and a Wine prefix of our own (made once per build tree),
# both stopped however the script ends.
# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
trap wine_stop EXIT
trap 'exit 130' INT TERM HUP
wine_start_display || fail "Xvfb did not start"
wine_prepare_prefix "$work/wineprefix" || fail "the Wine prefix $work/wineprefix could not be made"
wine_start_server || fail "the wineserver did not start"
windows_path() { wine_windows_path "$1"; }

# Run the viewer check; take the picture while it holds the keys topic open.
hold=$work/run/hold
release=$work/run/release
echo "check_help: cd $work/run && wine $work/helpcheck.exe sort.hlp HOLD RELEASE ${expectations[*]}"
(cd "$work/run" && exec timeout -k 5 120 wine "$work/helpcheck.exe" sort.hlp "$(windows_path "$hold")" \
  "$(windows_path "$release")" "${expectations[@]}" >"$work/helpcheck.log" 2>&1) &
check_pid=$!
for _ in $(seq 600); do
  [ -e "$hold" ] && break
  kill -0 "$check_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -e "$hold" ]; then
  read -r _ x y width height < <(grep '^window ' "$work/helpcheck.log")
  xwd -root -silent | "$convert" xwd:- -crop "${width}x${height}+${x}+${y}" +repage "png:$picture"
  touch "$release"
fi
status=0
wait "$check_pid" || status=$?
cat "$work/helpcheck.log"
[ -e "$hold" ] || fail "the viewer check never reached the picture"
[ -s "$picture" ] || fail "no picture was taken"
[ "$status" -eq 0 ] || fail "the viewer showed a wrong topic or did not close (exit $status)"
echo "check_help: all topics right; picture in $picture"
