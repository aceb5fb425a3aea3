#!/usr/bin/env bash
# Makes the README's three pictures of Linpad (docs/linpad-selection.png,
# docs/linpad-dialog.png, docs/linpad-result.png): a line selection, the Sort
# Options dialog over it with a numeric descending key typed in, and the
# sorted result. Linpad runs under Wine on a virtual display of its own and
# is driven with xdotool, as in tests/linpad/run.sh; every wait has a time
# limit.
#
#   scripts/linpad-pictures.sh [FOLDER]   (default docs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/win32
out=$(realpath -m "${1:-docs}")
mkdir -p "$out" "$build/pictures"
cmake --preset win32 >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

file=$root/$build/pictures/stock.txt
printf '%s\n' '# stock, by count: count, fruit, packing, where it is kept' \
  ' 120 apples   crate   north store, shelf 4, restocked every Monday' \
  '   7 figs     box     cold room, top rack, from the market' \
  '  42 pears    crate   north store, shelf 2, ripening' \
  '1000 grapes   bunch   cold room, bottom rack, for the press' \
  '  19 kiwis    box     south store, shelf 1, sample lot' \
  ' 300 plums    crate   south store, shelf 3, restocked every Friday' >"$file"

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_start_session "$root/$build/wineprefix"

# wait_for SECONDS PATTERN: waits for a visible window whose title matches.
wait_for() {
  local k
  for ((k = 0; k < $1 * 10; k++)); do
    window=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1) || true
    [ -z "$window" ] || return 0
    sleep 0.1
  done
  echo "linpad-pictures: no window \"$2\" within $1 s" >&2
  return 1
}
# Saves the picture of Linpad's area of the screen, once painting has settled.
picture() {
  sleep 0.5
  import -window root -crop 800x560+0+0 +repage "$out/$1"
  echo "linpad-pictures: $out/$1"
}

timeout -k 5 120 wine "$build/linpad.exe" "$(wine_windows_path "$file")" &
wine_program_pid=$!
wait_for 30 ' - Linpad$'
xdotool mousemove --window "$window" 300 300 click 1
xdotool key --delay 40 ctrl+Home Down shift+Down shift+Down shift+Down shift+Down shift+Down
picture linpad-selection.png
xdotool key F9
wait_for 20 '^Ostrel Sort Options$'
xdotool type --delay 40 1
xdotool key --delay 40 Tab
xdotool type --delay 40 4
xdotool key --delay 40 Tab Tab space Tab space
picture linpad-dialog.png
xdotool key Return
wait_for 20 '^stock.txt \* - Linpad$'
picture linpad-result.png
