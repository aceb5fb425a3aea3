#!/usr/bin/env bash
# Real-input tests of Linpad: linpad.exe runs under Wine on an Xvfb display of
# its own and is driven only with xdotool, through the X server, Wine's input,
# the dialog manager and the extension's message-filter hook, as a person's
# keys and clicks are. Each path is checked through the file Linpad saves and
# the transcript it writes (--transcript), never by reading pixels.
#
# Every wait polls with a time limit; Xvfb, Linpad and the wineserver are
# stopped however the script ends. Exits nonzero when any path fails.
#
#   tests/linpad/run.sh [PATH...]   the paths to run (all unless named)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=build/win32
work=$root/$build/linpad-tests
here=tests/linpad

cmake --preset win32 >/dev/null
cmake --build "$build" -j"$(nproc)" >"$build/linpad-build.log" 2>&1 || {
  tail -n 40 "$build/linpad-build.log" >&2
  exit 1
}
# The full-disk path's tmpfs, should a run before have been stopped with it mounted.
if mountpoint -q "$work/disk" 2>/dev/null; then umount -l "$work/disk"; fi
rm -rf "$work"
mkdir -p "$work"

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_start_session "$root/$build/wineprefix"

failures=0
fail() {
  echo "FAIL ($path_name): $*" >&2
  failures=$((failures + 1))
}

# ---- Waiting and input ---------------------------------------------------------

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it
# succeeds; after SECONDS it gives up, saying what it waited for.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "timed out after $limit s waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Sets `window` to the visible window whose title matches the pattern.
find_window() {
  window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
# True when no visible window's title matches the pattern.
no_window() { ! find_window "$1"; }
# True when the transcript has a line matching the pattern.
transcript_has() { grep -qE "$1" "$transcript"; }
# True when the file holds exactly the bytes of the other.
same_bytes() { cmp -s "$1" "$2"; }
# True once Linpad has exited.
linpad_gone() { ! kill -0 "$wine_program_pid" 2>/dev/null; }

# Sends keys to the window that has the keyboard, a little apart.
keys() { xdotool key --delay 40 "$@"; }
# Types text as keystrokes.
type_text() { xdotool type --delay 40 "$1"; }

# start_linpad FILE [OPTIONS...]: opens FILE in Linpad with a transcript,
# waits for its window and the extension, and gives it the keyboard with a
# click in its text.
start_linpad() {
  local file=$1
  shift
  transcript=$work/$path_name.transcript
  # timeout itself is the background job, so that its pid stops the run.
  timeout -k 5 300 wine "$build/linpad.exe" --transcript "$(wine_windows_path "$transcript")" "$@" \
    "$(wine_windows_path "$file")" >"$work/$path_name.out" 2>&1 &
  wine_program_pid=$!
  wait_until 30 "Linpad's window" find_window ' - Linpad$' || return 1
  linpad_window=$window
  # Under the window manager, the window is its to manage (it set WM_STATE).
  if [ -n "$where" ] && ! xprop -id "$linpad_window" WM_STATE 2>/dev/null | grep -q 'Normal'; then
    fail "the window manager does not manage Linpad's window"
  fi
  wait_until 20 "the extension to register" transcript_has '^register 1063 ' || return 1
  xdotool windowfocus --sync "$linpad_window" 2>/dev/null || true
  xdotool mousemove --window "$linpad_window" 300 300 click 1
}

# Runs Sort with F9 and waits for its dialog.
open_dialog() {
  keys F9
  wait_until 20 "the Sort dialog" find_window '^Ostrel Sort Options$'
}

# True when the window has the X keyboard focus.
dialog_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# True when Linpad's frame has the X keyboard focus.
linpad_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$linpad_window" ]; }

# Waits for the dialog to end with the given result and the command to
# report, then for the keyboard to come back to Linpad (which Wine gives it
# when the dialog goes; without a window manager it is handed over if not).
dialog_ended() {
  wait_until 60 "the dialog to end with $1" transcript_has "^dialog end $1\$" || return 1
  wait_until 20 "the command to end" transcript_has '^message "Sort (complete|cancelled)"$' || return 1
  keyboard_back
}

# Waits for the keyboard to come back to Linpad after a dialog or a message
# box of its own went; a window manager may give it back late, or to its own
# window, and then it is handed over with a click in the text.
keyboard_back() {
  wait_until 1 "the keyboard to come back" linpad_focused 2>/dev/null && return 0
  echo "note: the keyboard is on window $(xdotool getwindowfocus 2>&1), not Linpad's $linpad_window; clicking it" >&2
  xdotool mousemove --window "$linpad_window" 300 300 click 1
  wait_until 5 "the keyboard to come to Linpad" linpad_focused
}

# Saves with Ctrl+S and waits until the file holds the expected bytes.
save_and_expect() {
  keys ctrl+s
  wait_until 20 "the saved file to equal $2" same_bytes "$1" "$2" || {
    fail "the saved file differs from $2:"
    cmp "$1" "$2" >&2 || true
    return 1
  }
}

# Closes Linpad with Alt+F4 and waits for it to exit; answers "No" to each
# question about unsaved text when asked to. Checks that the extension heard
# it is unloaded and that the transcript ends with the buffers.
close_linpad() {
  local answers=${1:-0}
  keys alt+F4
  for ((k = 0; k < answers; k++)); do
    wait_until 20 "the question about unsaved text" find_window '^Linpad$' || return 1
    keys n
    wait_until 20 "the question to go" no_window '^Linpad$' || return 1
  done
  wait_until 30 "Linpad to exit" linpad_gone || return 1
  wait "$wine_program_pid" || fail "linpad.exe exited with status $?"
  wine_program_pid=""
  transcript_has '^event 1063 = 0 ".*\\\\LINARR\.DLL"$' || fail "no unload event naming the library"
  transcript_has '^unload$' || fail "the library was not unloaded"
  transcript_has '^message "Sort Unloaded!"$' || fail "the extension did not hear it is unloaded"
}

# True when the status bar's text, the last `status` line of the
# transcript, matches the pattern.
status_is() { grep '^status ' "$transcript" | tail -n 1 | grep -qE "$1"; }
# Fails unless the status bar's text matches the pattern.
expect_status() {
  status_is "$1" || fail "the status bar says $(grep '^status ' "$transcript" | tail -n 1), not $1"
}

# Fails unless the transcript has a line matching the pattern.
expect_line() { transcript_has "$1" || fail "the transcript has no line matching: $1"; }

# Writes bytes (printf format) to a file of the path's own; prints its path.
fixture() {
  local file=$work/$path_name.txt
  # shellcheck disable=SC2059 # the format is the fixture
  printf "$1" >"$file"
  echo "$file"
}

# ---- The paths -----------------------------------------------------------------

# Lines 1-3 selected with Shift+Down twice, sorted by the dialog's defaults
# with F9 and Enter; the rest stays, and the CRLF file without a last line
# end is saved byte for byte. Ctrl+Z takes the whole sort back, Ctrl+Y puts
# it back.
path_sort_lines() {
  local file expected original
  file=$(fixture 'pear\r\napple\r\nfig\r\nzebra\r\nbanana')
  original=$work/$path_name.original
  expected=$work/$path_name.expected
  cp "$file" "$original"
  printf 'apple\r\nfig\r\npear\r\nzebra\r\nbanana' >"$expected"
  start_linpad "$file" || return 1
  keys ctrl+Home shift+Down shift+Down
  open_dialog || return 1
  keys Return
  dialog_ended 1 || return 1
  save_and_expect "$file" "$expected" || return 1
  keys ctrl+z
  save_and_expect "$file" "$original" || return 1
  keys ctrl+y
  save_and_expect "$file" "$expected" || return 1
  close_linpad || return 1
  expect_line '^message "Sort complete"$'
  expect_line "^buffer \"$path_name.txt\" current none\$"
}

# A column block made with Alt+Shift+arrows (lines 2-5, columns 1-3), sorted
# in place with key 1 numeric and descending, typed into the dialog: Tab
# between the fields, Space on the check boxes, in the template's tab order.
path_block_numeric() {
  local file expected
  file=$(fixture 'id  name\n 30 cherry\n  5 apple\n100 kiwi\n 42 fig\nend\n')
  expected=$work/$path_name.expected
  printf 'id  name\n100 cherry\n 42 apple\n 30 kiwi\n  5 fig\nend\n' >"$expected"
  start_linpad "$file" || return 1
  keys ctrl+Home Down alt+shift+Down alt+shift+Down alt+shift+Down alt+shift+Right alt+shift+Right
  open_dialog || return 1
  type_text 1
  keys Tab
  type_text 3
  keys Tab Tab space Tab space Return
  dialog_ended 1 || return 1
  save_and_expect "$file" "$expected" || return 1
  close_linpad || return 1
}

# Sort run from the Extensions menu (Alt+X, S); Prepare Sample (reached with
# Shift+Tab from the first field, pressed with Space) sorts without writing
# and lists the lines in the dialog; Esc then cancels, and the buffer is as
# it was.
path_sample_then_escape() {
  local file
  file=$(fixture 'b\nc\na\n')
  start_linpad "$file" || return 1
  keys alt+x s
  wait_until 20 "the Sort dialog" find_window '^Ostrel Sort Options$' || return 1
  keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
  wait_until 20 "the sample" transcript_has '^message "Sorting \(0 - 2\) Depth: 1\.\.\."$' || return 1
  wait_until 20 "the sample's end" transcript_has '^cursor restore$' || return 1
  # The dialog waits: no text of work in progress stands on the status bar.
  wait_until 10 "the status bar to say the sample is done" status_is '\.\.\. done"$' || return 1
  keys Escape
  dialog_ended 2 || return 1
  close_linpad || return 1
  transcript_has '^message "Preparing for Insertion' && fail "the sample wrote to the buffer"
  [ "$(sed -n '/^buffer /,$p' "$transcript" | grep -v '^buffer ')" = "$(printf '| b\n| c\n| a')" ] ||
    fail "the buffer changed"
}

# Create New Buffer (checked with Space after Shift+Tab) puts the sorted
# lines into "<Sort Results>", which becomes current; Ctrl+Tab goes back to
# the original, unchanged. Closing asks about the unsaved results (No).
path_new_buffer() {
  local file
  file=$(fixture 'b\nc\na\n')
  start_linpad "$file" || return 1
  open_dialog || return 1
  keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space Return
  dialog_ended 1 || return 1
  wait_until 10 "the results to be current" find_window '^<Sort Results> \* - Linpad$' || return 1
  keys ctrl+Tab
  wait_until 10 "the original to be current" find_window "^$path_name.txt - Linpad\$" || return 1
  close_linpad 1 || return 1
  [ "$(sed -n '/^buffer /,$p' "$transcript" | grep -v '^buffer ')" = "$(printf '| b\n| c\n| a\n| a\n| b\n| c')" ] ||
    fail "the buffers at exit are not the original and the sorted lines"
}

# Raises a dialog that the help viewer covers and gives it the keyboard with
# a click on its first label.
give_back_dialog() {
  xdotool windowraise "$1"
  xdotool mousemove --window "$1" 55 44 click 1
  wait_until 5 "the dialog to have the keyboard" dialog_focused "$1"
}

# F1 on the first key field opens the real help viewer at that field's
# topic, whose title the help source gives, and Help its contents; Esc (with
# the keyboard given back to the dialog) cancels, and the viewer is told to
# quit and goes.
path_help() {
  local file number title
  file=$(fixture 'b\na\n')
  start_linpad "$file" || return 1
  open_dialog || return 1
  local dialog=$window
  keys F1
  wait_until 20 "the help call" transcript_has '^help "sort\.hlp" context [0-9]+$' || return 1
  wait_until 20 "the viewer's topic" transcript_has '^viewer ' || return 1
  number=$(sed -n 's/^help "sort\.hlp" context \([0-9]*\)$/\1/p' "$transcript" | head -n 1)
  title=$("$build/tools/hlpc" --list resources/help/sort.txt | sed -n "s/^$number //p")
  [ -n "$title" ] || fail "the help source has no topic $number"
  expect_line "^viewer \"$title\"\$"
  # The viewer opens over the dialog: the dialog is raised and clicked on
  # its first label, where a click does nothing else; the focus is back on
  # key 1's field. Shift+Tab four times reaches Help, which Space presses:
  # the viewer shows the contents.
  give_back_dialog "$dialog" || return 1
  keys shift+Tab shift+Tab shift+Tab shift+Tab space
  wait_until 20 "the contents" transcript_has '^help "sort\.hlp" contents 0$' || return 1
  title=$("$build/tools/hlpc" --list resources/help/sort.txt | sed -n 's/^contents //p')
  wait_until 20 "the viewer's contents" transcript_has "^viewer \"$title\"\$" || return 1
  give_back_dialog "$dialog" || return 1
  keys Escape
  dialog_ended 2 || return 1
  expect_line '^help "sort\.hlp" quit 0$'
  expect_line '^viewer closed$'
  close_linpad || return 1
}

# Typing, Enter, Backspace, Delete (joining lines) and End, saved: the
# bytes are what those keys make of the file. Delete on a selection removes it.
path_typing() {
  local file expected
  file=$(fixture 'ab\ncd\n')
  expected=$work/$path_name.expected
  printf 'bcd\nxy\n' >"$expected"
  start_linpad "$file" || return 1
  keys ctrl+End
  type_text xy
  keys Return
  type_text z
  keys BackSpace ctrl+Home Delete End Delete
  save_and_expect "$file" "$expected" || return 1
  # Delete on a block of columns 1-2 of line 1 removes it; Ctrl+Z brings it back.
  printf 'd\nxy\n' >"$work/$path_name.deleted"
  keys ctrl+Home alt+shift+Right Delete
  save_and_expect "$file" "$work/$path_name.deleted" || return 1
  keys ctrl+z
  save_and_expect "$file" "$expected" || return 1
  # The undo brought the block back selected: Delete removes it again.
  keys Delete
  save_and_expect "$file" "$work/$path_name.deleted" || return 1
  close_linpad || return 1
}

# A column block made by Alt+drag with the mouse (lines 2-4, columns 1-2)
# and sorted in place by the dialog's defaults; the rest of each line stays.
# The cells are found from the text's place in the window: rows 17 pixels
# apart from y 49, columns 9 pixels apart from x 18.
path_mouse_block() {
  local file expected
  file=$(fixture 'top\n30x\n10y\n20z\nend\n')
  expected=$work/$path_name.expected
  printf 'top\n10x\n20y\n30z\nend\n' >"$expected"
  start_linpad "$file" || return 1
  xdotool mousemove --window "$linpad_window" 20 66 keydown alt mousedown 1
  xdotool mousemove --window "$linpad_window" 29 100
  xdotool mousemove --window "$linpad_window" 30 100 mouseup 1 keyup alt
  open_dialog || return 1
  keys Return
  dialog_ended 1 || return 1
  save_and_expect "$file" "$expected" || return 1
  close_linpad || return 1
}

# View > Tab Stops (Alt+V, T) set to 4: a sort on column 5 with Expand Tabs
# then sees the "b" behind the tab (at 8 it would see a blank and keep the order).
path_tab_stops() {
  local file expected
  file=$(fixture '\tb\nzzzza\n')
  expected=$work/$path_name.expected
  printf 'zzzza\n\tb\n' >"$expected"
  start_linpad "$file" || return 1
  keys alt+v t
  wait_until 20 "the Tab Stops dialog" find_window '^Tab Stops$' || return 1
  type_text 4
  keys Return
  wait_until 20 "the Tab Stops dialog to go" no_window '^Tab Stops$' || return 1
  wait_until 1 "the keyboard to come back" linpad_focused 2>/dev/null ||
    xdotool mousemove --window "$linpad_window" 300 300 click 1
  open_dialog || return 1
  type_text 5
  keys Tab
  type_text 5
  keys Return
  dialog_ended 1 || return 1
  save_and_expect "$file" "$expected" || return 1
  close_linpad || return 1
}

# Ctrl+S on the "<Sort Results>" buffer, which has no file, asks with the
# common Save As dialog, which offers "Sort Results.txt" in the folder of the
# file it was sorted from (a picture of it is kept as save_as.dialog.png);
# Enter takes that. The buffer is then named after its file, in the title and
# the Buffers menu, and the next Ctrl+S writes there without asking. A file
# with a NUL byte opened with File > Open (typed into the Open dialog) is
# refused with a message box.
path_save_as() {
  local file results expected refused
  file=$(fixture 'b\nc\na\n')
  results="$work/Sort Results.txt"
  refused=$work/$path_name.nul
  expected=$work/$path_name.expected
  printf 'a\nb\nc\n' >"$expected"
  printf 'a\0b\n' >"$refused"
  rm -f "$results"  # from a run before, when the dialog would ask to replace it
  start_linpad "$file" || return 1
  open_dialog || return 1
  keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space Return
  dialog_ended 1 || return 1
  wait_until 10 "the results to be current" find_window '^<Sort Results> \* - Linpad$' || return 1
  keys ctrl+s
  wait_until 20 "the Save As dialog" find_window '^Save As$' || return 1
  sleep 0.5  # the dialog fills its list of files
  import -window root "$work/$path_name.dialog.png" 2>/dev/null || echo "note: no picture of the Save As dialog" >&2
  keys Return
  wait_until 20 "the results saved as Sort Results.txt beside the file" same_bytes "$results" "$expected" ||
    return 1
  wait_until 10 "the buffer to take its file's name" find_window '^Sort Results\.txt - Linpad$' || return 1
  keys ctrl+End
  type_text d
  printf 'a\nb\nc\nd' >"$expected"
  save_and_expect "$results" "$expected" || return 1
  find_window '^Save As$' && fail "Ctrl+S asked again for a file name"
  keys alt+b
  sleep 0.5
  import -window root "$work/$path_name.buffers.png" 2>/dev/null || true
  keys Escape Escape
  keys ctrl+o
  wait_until 20 "the Open dialog" find_window '^Open$' || return 1
  keys ctrl+a
  type_text "$(wine_windows_path "$refused")"
  keys Return
  wait_until 20 "the message box about the NUL byte" find_window '^Linpad$' || return 1
  keys Return
  wait_until 10 "the message box to go" no_window '^Linpad$' || return 1
  xdotool mousemove --window "$linpad_window" 300 300 click 1
  close_linpad || return 1
  transcript_has '^buffer "save_as\.nul"' && fail "the file with a NUL byte was loaded"
  expect_line '^buffer "Sort Results\.txt" current none$'
  return 0
}

# File > Save As (Alt+F, A) with a bare file name typed: the dialog opened in
# the file's folder (not Linpad's nor the current one), so the copy lies
# beside the file; the buffer takes the new name, and the next Ctrl+S writes
# the copy, not the original.
path_save_as_renames() {
  local file copy expected
  file=$(fixture 'one\n')
  copy=$work/renamed.txt
  expected=$work/$path_name.expected
  rm -f "$copy" "$root/renamed.txt" "$root/$build/renamed.txt"
  start_linpad "$file" || return 1
  keys alt+f a
  wait_until 20 "the Save As dialog" find_window '^Save As$' || return 1
  keys ctrl+a
  type_text renamed.txt
  keys Return
  wait_until 20 "the copy beside the file" same_bytes "$copy" "$file" || return 1
  wait_until 10 "the buffer to take the copy's name" find_window '^renamed\.txt - Linpad$' || return 1
  keys ctrl+Home
  type_text x
  printf 'xone\n' >"$expected"
  save_and_expect "$copy" "$expected" || return 1
  [ "$(cat "$file")" = one ] || fail "the original changed"
  if [ -e "$root/renamed.txt" ] || [ -e "$root/$build/renamed.txt" ]; then fail "a copy was saved elsewhere"; fi
  close_linpad || return 1
  expect_line '^buffer "renamed\.txt" current none$'
}

# A read-only file (no write permission, which Wine shows as the read-only
# attribute) is not saved over without asking: Ctrl+S asks (a picture of the
# question is kept as read_only.question.png); No leaves the file as it was
# and the buffer modified; Yes clears the attribute and saves.
path_read_only() {
  local file original expected other
  file=$(fixture 'ro\n')
  chmod 444 "$file"
  original=$work/$path_name.original
  expected=$work/$path_name.expected
  cp "$file" "$original"
  printf 'xro\n' >"$expected"
  other=$work/$path_name.other
  printf 'other\n' >"$other"
  # The other file is shown first, and saved: its "Saved" must go with No.
  start_linpad "$file" "$(wine_windows_path "$other")" || return 1
  keys ctrl+Home
  type_text o
  printf 'oother\n' >"$expected"
  save_and_expect "$other" "$expected" || return 1
  keys ctrl+Tab
  wait_until 10 "the read-only file to be current" find_window "^$path_name\.txt - Linpad\$" || return 1
  printf 'xro\n' >"$expected"
  keys ctrl+Home
  type_text x
  keys ctrl+s
  wait_until 20 "the question about the read-only file" find_window '^Linpad$' || return 1
  import -window root "$work/$path_name.question.png" 2>/dev/null || true
  keys n
  wait_until 10 "the question to go" no_window '^Linpad$' || return 1
  expect_status "^status \"Not saved: .*\\\\$path_name\\.txt\"\$"
  same_bytes "$file" "$original" || fail "No saved the file"
  find_window "^$path_name\.txt \* - Linpad\$" || fail "the buffer is not marked modified after No"
  keys ctrl+s
  wait_until 20 "the question again" find_window '^Linpad$' || return 1
  keys y
  wait_until 20 "the file saved after Yes" same_bytes "$file" "$expected" || return 1
  wait_until 10 "the buffer to be saved" find_window "^$path_name\.txt - Linpad\$" || return 1
  [ "$(stat -c %A "$file" | cut -c3)" = w ] || fail "the file is still read-only: $(stat -c %A "$file")"
  close_linpad || return 1
}

# --extension naming a library that is not there, and one without _init
# (hostapi.dll itself): a message box says so each time, and Linpad still
# opens the file, which can be edited and saved.
path_bad_extension() {
  local file expected library
  file=$(fixture 'b\n')
  expected=$work/$path_name.expected
  printf 'ab\n' >"$expected"
  for library in "Z:\\no\\such\\linarr.dll" "$(wine_windows_path "$root/$build/hostapi.dll")"; do
    transcript=$work/$path_name.transcript
    timeout -k 5 300 wine "$build/linpad.exe" --transcript "$(wine_windows_path "$transcript")" \
      --extension "$library" "$(wine_windows_path "$file")" >"$work/$path_name.out" 2>&1 &
    wine_program_pid=$!
    wait_until 30 "the message box about $library" find_window '^Linpad$' || return 1
    keys Return
    wait_until 30 "Linpad's window" find_window "^$path_name.txt - Linpad\$" || return 1
    linpad_window=$window
    xdotool mousemove --window "$linpad_window" 300 300 click 1
    keys ctrl+Home
    type_text a
    save_and_expect "$file" "$expected" || return 1
    keys alt+F4
    wait_until 30 "Linpad to exit" linpad_gone || return 1
    wait "$wine_program_pid" || fail "linpad.exe exited with status $?"
    wine_program_pid=""
    transcript_has '^(register|unload)' && fail "something was registered or unloaded with $library"
    printf 'b\n' >"$file"
  done
}

# A save onto a full disk (a 64 KB tmpfs, mounted here as root, filled up
# after a first save) fails with a message box, while the status bar says
# the file was not saved (not the first save's "Saved"), and leaves the file
# byte for byte as it was, no temporary file beside it and the buffer marked
# modified; once there is room again, Ctrl+S saves. Skipped, saying so, when
# no tmpfs can be mounted.
path_full_disk() {
  local disk=$work/disk file original expected status=0
  mkdir -p "$disk"
  if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=64k linpad-full-disk "$disk" 2>/dev/null; then
    echo "skip (linpad, full_disk): no 64 KB tmpfs can be mounted (not root, or no right to mount)"
    return 0
  fi
  file=$disk/$path_name.txt
  original=$work/$path_name.original
  expected=$work/$path_name.expected
  awk 'BEGIN { for (k = 1; k <= 200; k++) printf "%099d\n", k }' >"$file"
  # The file is first saved with a "w" in front, which the failed save
  # must leave; the last save adds an "x" behind it.
  { printf w; cat "$file"; } >"$original"
  { printf wx; cat "$file"; } >"$expected"
  full_disk_steps "$disk" "$file" "$original" "$expected" || {
    status=1
    wine_stop_program  # Linpad holds the file open
  }
  umount "$disk" 2>/dev/null || { sleep 2 && umount -l "$disk"; } || fail "the tmpfs could not be unmounted"
  return "$status"
}

# The steps of path_full_disk, between mounting the disk and unmounting it.
full_disk_steps() {
  local disk=$1 file=$2 original=$3 expected=$4
  start_linpad "$file" || return 1
  # A save that succeeds first, whose "Saved" must not stand beside the box
  # of the one that fails.
  keys ctrl+Home
  type_text w
  save_and_expect "$file" "$original" || return 1
  dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true  # until the disk is full
  type_text x
  keys ctrl+s
  wait_until 20 "the message box saying the file was not saved" find_window '^Linpad$' || return 1
  expect_status '^status "Not saved: '
  keys Return
  wait_until 10 "the message box to go" no_window '^Linpad$' || return 1
  same_bytes "$file" "$original" || fail "the failed save changed the file"
  [ "$(ls -A "$disk" | tr '\n' ' ')" = "filler $path_name.txt " ] ||
    fail "the disk holds $(ls -A "$disk" | tr '\n' ' ')"
  find_window "^$path_name\.txt \* - Linpad\$" || fail "the buffer is not marked modified"
  rm -f "$disk/filler"
  xdotool mousemove --window "$linpad_window" 300 300 click 1
  save_and_expect "$file" "$expected" || return 1
  wait_until 10 "the buffer to be saved" find_window "^$path_name\.txt - Linpad\$" || return 1
  close_linpad
}

# Enter pressed twice to start a sort of 200,000 lines, and letters typed
# after it: they all reach Linpad while the sort runs, and are dropped when
# the command returns, so the saved file is exactly the sorted lines, with
# no empty line and no letters added.
path_keys_during_sort() {
  local file expected
  file=$work/$path_name.txt
  expected=$work/$path_name.expected
  awk 'BEGIN { x = 777; for (k = 1; k <= 200000; k++) { x = (x * 1103515245 + 12345) % 2147483648;
               printf "%010d line %d\n", x, k } }' >"$file"
  LC_ALL=C sort "$file" >"$expected"
  start_linpad "$file" --quiet-progress || return 1
  open_dialog || return 1
  keys Return Return x y z Return
  dialog_ended 1 || return 1
  save_and_expect "$file" "$expected" || return 1
  close_linpad || return 1
}

# A file of 1,000,000 distinct lines opens, sorts as a whole with F9 and
# Enter, and saves, each step within the limits docs/linpad.md states; the saved
# file equals LC_ALL=C sort's output, as the default key covers every line.
# Ctrl+Z then gives back the file as it was, byte for byte; paging to the
# end and typing there work as on a small file.
# It takes about 15 s.
path_million() {
  local file expected original started
  file=$work/$path_name.txt
  expected=$work/$path_name.expected
  awk 'BEGIN { x = 12345; for (k = 1; k <= 1000000; k++) { x = (x * 1103515245 + 12345) % 2147483648;
               printf "%010d line %d\n", x, k } }' >"$file"
  LC_ALL=C sort "$file" >"$expected"
  original=$work/$path_name.original
  cp "$file" "$original"
  started=$SECONDS
  start_linpad "$file" --quiet-progress || return 1
  echo "linpad: $path_name opened in $((SECONDS - started)) s"
  started=$SECONDS
  open_dialog || return 1
  keys Return
  dialog_ended 1 || return 1
  echo "linpad: $path_name sorted in $((SECONDS - started)) s"
  started=$SECONDS
  save_and_expect "$file" "$expected" || return 1
  echo "linpad: $path_name saved in $((SECONDS - started)) s"
  started=$SECONDS
  keys ctrl+z
  save_and_expect "$file" "$original" || return 1
  echo "linpad: $path_name undone and saved in $((SECONDS - started)) s"
  # Paging, the wheel and Ctrl+End move through the million lines; typing at
  # the end adds a last line without a line end.
  started=$SECONDS
  keys Next Next Next
  xdotool click --repeat 5 5
  keys ctrl+End
  type_text x
  { cat "$original"; printf x; } >"$work/$path_name.typed"
  save_and_expect "$file" "$work/$path_name.typed" || return 1
  echo "linpad: $path_name paged, typed at the end and saved in $((SECONDS - started)) s"
  close_linpad || return 1
}

# The same file opened again, by another name (a hard link to it), goes to
# the buffer that has it, with its edits, and again after a save, which the
# link shows too; opening another file after a save says so on the status
# bar, not the "Saved" of the first.
path_open_twice() {
  local file link second expected
  file=$(fixture 'one\n')
  link=$work/$path_name.link
  second=$work/$path_name.second
  expected=$work/$path_name.expected
  rm -f "$link"
  ln "$file" "$link"
  printf 'two\n' >"$second"
  start_linpad "$file" || return 1
  keys ctrl+Home
  type_text x
  open_by_dialog "$link" || return 1
  wait_until 10 "the status bar to say it is open" status_is '^status ".* is open already: here it is"$' ||
    return 1
  find_window "^$path_name\.txt \* - Linpad\$" || fail "not the first file's buffer, with its edit"
  type_text y
  printf 'xyone\n' >"$expected"
  save_and_expect "$file" "$expected" || return 1
  # The save writes the file in place, so the link is still the same file.
  same_bytes "$link" "$expected" || fail "the other name of the file lost the saved text"
  open_by_dialog "$link" || return 1
  wait_until 10 "the status bar to say it is open" status_is '^status ".* is open already: here it is"$' ||
    return 1
  open_by_dialog "$second" || return 1
  wait_until 10 "the second file to be current" find_window "^$path_name\.second - Linpad\$" || return 1
  expect_status "^status \"Opened .*\\\\$path_name\\.second\"\$"
  close_linpad || return 1
  [ "$(grep -c '^buffer ' "$transcript")" = 2 ] || fail "the file was opened twice: $(grep '^buffer ' "$transcript")"
}

# Opens a file with File > Open (Ctrl+O), its path typed into the dialog.
open_by_dialog() {
  keys ctrl+o
  wait_until 20 "the Open dialog" find_window '^Open$' || return 1
  keys ctrl+a
  type_text "$(wine_windows_path "$1")"
  keys Return
  wait_until 20 "the Open dialog to go" no_window '^Open$' || return 1
  wait_until 1 "the keyboard to come back" linpad_focused 2>/dev/null ||
    xdotool mousemove --window "$linpad_window" 300 300 click 1
}

# A file that another program changed after Linpad read it is not saved
# over without asking: No leaves the other program's text and the buffer
# modified; Yes saves. After that save, the next one asks nothing. A file
# put in its place by a rename asks the same.
path_changed_on_disk() {
  local file theirs expected
  file=$(fixture 'mine\n')
  theirs=$work/$path_name.theirs
  expected=$work/$path_name.expected
  start_linpad "$file" || return 1
  keys ctrl+Home
  type_text x
  printf 'theirs\n' >"$file"
  cp "$file" "$theirs"
  keys ctrl+s
  wait_until 20 "the question about the changed file" find_window '^Linpad$' || return 1
  keys n
  wait_until 10 "the question to go" no_window '^Linpad$' || return 1
  keyboard_back || return 1
  same_bytes "$file" "$theirs" || fail "No saved over the other program's text"
  find_window "^$path_name\.txt \* - Linpad\$" || fail "the buffer is not marked modified after No"
  expect_status '^status "Not saved: '
  keys ctrl+s
  wait_until 20 "the question again" find_window '^Linpad$' || return 1
  keys y
  printf 'xmine\n' >"$expected"
  wait_until 20 "the file saved after Yes" same_bytes "$file" "$expected" || return 1
  wait_until 10 "the question to go" no_window '^Linpad$' || return 1
  keyboard_back || return 1
  type_text y
  printf 'xymine\n' >"$expected"
  save_and_expect "$file" "$expected" || return 1
  find_window '^Linpad$' && fail "a save after Linpad's own asked about a change"
  printf 'renamed\n' >"$theirs"
  mv "$theirs" "$file"
  type_text z
  keys ctrl+s
  wait_until 20 "the question about the replaced file" find_window '^Linpad$' || return 1
  keys n
  wait_until 10 "the question to go" no_window '^Linpad$' || return 1
  [ "$(cat "$file")" = renamed ] || fail "No saved over the file put in its place"
  close_linpad 1 || return 1
}

# Block selection mode, from the Edit menu (Alt+E, B) and Ctrl+B, where the
# window manager takes Alt+Shift+arrows: Shift+arrows then make a column
# block (lines 2-4, columns 1-2), sorted in place. Ctrl+Z takes the sort
# back, says so on the status bar and selects the block again, so F9 sorts
# the same block; with the mode off (Ctrl+B), Shift+Down selects whole lines.
path_block_mode() {
  local file expected original
  file=$(fixture 'top\n30x\n10y\n20z\nend\n')
  original=$work/$path_name.original
  expected=$work/$path_name.expected
  cp "$file" "$original"
  printf 'top\n10x\n20y\n30z\nend\n' >"$expected"
  start_linpad "$file" || return 1
  keys alt+e b
  wait_until 10 "block selection mode" status_is '^status "Block selection' || return 1
  keys ctrl+Home Down shift+Down shift+Down shift+Right
  sort_by_defaults || return 1
  save_and_expect "$file" "$expected" || return 1
  keys ctrl+z
  # The status bar tells of the undo, not of the save before it.
  wait_until 10 "the status bar to say Undone" status_is '^status "Undone"$' || return 1
  save_and_expect "$file" "$original" || return 1
  sort_by_defaults || return 1
  save_and_expect "$file" "$expected" || return 1
  keys ctrl+b
  wait_until 10 "line selection mode" status_is '^status "Line selection' || return 1
  keys Escape ctrl+Home shift+Down
  sort_by_defaults || return 1
  printf '10x\ntop\n20y\n30z\nend\n' >"$expected"
  save_and_expect "$file" "$expected" || return 1
  close_linpad || return 1
}

# Runs Sort with F9 and Enter (the dialog's defaults) and waits for its end.
sort_by_defaults() {
  open_dialog || return 1
  keys Return
  dialog_ended 1
}

# In block selection mode a plain drag with the mouse makes a column block
# (lines 2-4, columns 1-2), as Alt+drag does without it; the cells are found
# as path_mouse_block finds them, from the text view's own window.
path_block_mode_drag() {
  local file expected
  file=$(fixture 'top\n30x\n10y\n20z\nend\n')
  expected=$work/$path_name.expected
  printf 'top\n10x\n20y\n30z\nend\n' >"$expected"
  start_linpad "$file" || return 1
  keys ctrl+b
  wait_until 10 "block selection mode" status_is '^status "Block selection' || return 1
  text_drag 20 66 30 100
  sort_by_defaults || return 1
  save_and_expect "$file" "$expected" || return 1
  close_linpad || return 1
}

# Drags the mouse from one point of Linpad's window to another, given as
# they lie without a window manager (the window's frame and caption drawn
# by Wine, 800 by 560 pixels); under one, which draws them itself, Wine's
# window is the rest, and the points move by the frame and caption it took.
text_drag() {
  local width height border caption
  eval "$(xdotool getwindowgeometry --shell "$linpad_window" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH height=$HEIGHT
  border=$(((800 - width) / 2))
  caption=$((560 - height - border))
  xdotool mousemove --window "$linpad_window" $(($1 - border)) $(($2 - caption)) mousedown 1
  xdotool mousemove --window "$linpad_window" $(($3 - border - 1)) $(($4 - caption))
  xdotool mousemove --window "$linpad_window" $(($3 - border)) $(($4 - caption)) mouseup 1
}

# Many buffers: each of the first nine has its digit as the Buffers menu's
# mnemonic and the tenth 0, so Alt+B then 0 goes to the tenth and Alt+B
# then 1 to the first. Ctrl+W closes a buffer, asking first when it is
# modified (No closes it unsaved), and Ctrl+Shift+S saves as another file.
path_buffers() {
  local k files=() copy
  files=("$(wine_windows_path "$(fixture 'file 1\n')")")
  for k in 2 3 4 5 6 7 8 9 10 11; do
    printf 'file %s\n' "$k" >"$work/$path_name.$k"
    [ "$k" = 11 ] || files+=("$(wine_windows_path "$work/$path_name.$k")")
  done
  copy=$work/$path_name.copy
  rm -f "$copy"
  # The options come before the file: the files open in their order, the
  # first shown.
  start_linpad "$work/$path_name.11" "${files[@]}" || return 1
  keys alt+b 0
  wait_until 10 "the tenth buffer" find_window "^$path_name\.10 - Linpad\$" || return 1
  keys alt+b 1
  wait_until 10 "the first buffer" find_window "^$path_name\.txt - Linpad\$" || return 1
  type_text x
  keys ctrl+w
  wait_until 20 "the question about the modified buffer" find_window '^Linpad$' || return 1
  keys n
  wait_until 10 "the second buffer, after the first closed" find_window "^$path_name\.2 - Linpad\$" || return 1
  expect_status "^status \"Closed $path_name\\.txt\"\$"
  keys ctrl+w
  wait_until 10 "the third buffer, after the second closed" find_window "^$path_name\.3 - Linpad\$" ||
    return 1
  keys ctrl+shift+s
  wait_until 20 "the Save As dialog" find_window '^Save As$' || return 1
  keys ctrl+a
  type_text "$(wine_windows_path "$copy")"
  keys Return
  wait_until 20 "the copy" same_bytes "$copy" "$work/$path_name.3" || return 1
  wait_until 10 "the buffer to take the copy's name" find_window "^$path_name\.copy - Linpad\$" || return 1
  close_linpad || return 1
  [ "$(cat "$work/$path_name.txt")" = "file 1" ] || fail "closing with No saved the first buffer"
  [ "$(grep -c '^buffer ' "$transcript")" = 9 ] || fail "not 9 buffers at exit: $(grep '^buffer ' "$transcript")"
  transcript_has "^buffer \"$path_name\\.(txt|2)\"" && fail "a closed buffer is still there"
  return 0
}

# Runs one path, with a line saying how it went; after a path that did not
# finish, Linpad is stopped and the end of its transcript shown.
run_path() {
  path_name=$1
  local started=$SECONDS before=$failures
  if ! "path_$path_name"; then
    fail "did not finish"
    wine_stop_program
    echo "--- transcript of $path_name:" >&2
    tail -n 30 "$work/$path_name.transcript" >&2 2>/dev/null || true
  fi
  [ "$failures" -ne "$before" ] || echo "linpad: $path_name passed in $((SECONDS - started)) s$where"
}

# Sets how Wine's X11 driver lets a window manager manage its windows: N for
# none (without a window manager every window close stalls otherwise), Y.
wine_managed() {
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$1" /f >/dev/null 2>&1
}

# The paths a person takes on any desktop, run again under a real window
# manager (openbox), which takes Alt+Shift+arrows and Alt+drag for itself:
# the paths that use those are left out.
desktop_paths=" sort_lines block_mode block_mode_drag buffers open_twice changed_on_disk read_only "
desktop_paths+=" save_as new_buffer sample_then_escape "

shopt -s extdebug
all_paths=$(declare -F | awk '{ print $3 }' | sed -n 's/^path_//p')
selected=("$@")
[ ${#selected[@]} -gt 0 ] || mapfile -t selected <<<"$all_paths"
where=""
wine_managed N  # a run stopped under the window manager may have left Y
for path in "${selected[@]}"; do run_path "$path"; done

# Under openbox, with Wine's windows managed by it.
if ! command -v openbox >/dev/null; then
  echo "skip (linpad, window manager): openbox is not installed"
else
  where=" under openbox"
  wine_managed Y
  openbox --sm-disable >"$work/openbox.out" 2>&1 &
  openbox_pid=$!
  openbox_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  if wait_until 20 "openbox" openbox_running; then
    for path in "${selected[@]}"; do
      case "$desktop_paths" in *" $path "*) run_path "$path" ;; esac
    done
  else
    path_name=openbox
    fail "openbox did not start: $(cat "$work/openbox.out")"
  fi
  kill "$openbox_pid" 2>/dev/null || true
  wait "$openbox_pid" 2>/dev/null || true
  wine_managed N
fi

if [ "$failures" -ne 0 ]; then
  echo "linpad: $failures failure(s) after $SECONDS s" >&2
  exit 1
fi
echo "linpad: every path passed in $SECONDS s"
