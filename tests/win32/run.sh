#!/usr/bin/env bash
# The Windows build and its checks:
#   1. builds linarr.dll, hostapi.dll and linhost.exe with the win32 preset and
#      checks their exports and imports (check_dll.sh);
#   2. builds for a host whose API library has another name (edhost32.dll,
#      in build/win32-edhost32), checks that linarr.dll imports from it and
#      plays the examples under Wine with that build's linhost.exe, whose
#      host library is then edhost32.dll, as natively (host_library_name.sh,
#      before this script pins itself to one processor, so that the build
#      takes every processor);
#   3. under Wine, on a virtual X display of its own and in a fresh Wine prefix
#      in the build tree: reads linarr.dll's resources back with the Windows
#      loader and compares them, dialog 101 control by control, with the
#      expected files here;
#   4. plays every scenario of tests/scenarios with linhost.exe against the
#      real DLL, the scenarios that share options in one process, and compares
#      the transcripts (standard output, standard error and exit status) with
#      the native 32-bit build's;
#   5. plays a fixed sample of the property test's random sessions (seeds 1 to
#      100, at least 200 sessions) with linhost.exe, each with the transcript
#      the native build printed (property_sessions.sh);
#   6. saves with linhost.exe with each step of a save refused in turn, onto a
#      full 64 KB tmpfs (when one can be mounted), through links and over a
#      read-only file, and checks that each failed save left the file as it
#      was and no temporary file (tests/save_check.sh);
#   7. plays real_help.scn with the real help viewer (--real-help) and checks
#      that the viewer shows each context number's topic and the contents, by
#      the titles the help source gives them, and closes on HELP_QUIT;
#   8. reads 500,000 generated number texts with the key number reader's
#      quick path and its full reader in number_differential.exe, which must
#      find no difference and print what the native build prints;
#   9. checks Linpad's window procedure with real windows (linpad_window.exe):
#      each window's state kept with its handle, a window without one refused,
#      a handler's fault reported and the message dropped;
#   10. saves a picture of the dialog in its default state as
#       build/win32/sort-dialog.png (with LINARR_UPDATE_PICTURE=1 set, also as
#       tests/win32/sort-dialog.png, the copy the README shows).
# Every Wine run has a time limit, and Xvfb and the wineserver are stopped
# however the script ends. Exits nonzero when any check fails.
#
# LINARR_NATIVE_BUILD names the native 32-bit build tree to compare with
# (build/native, configured with the native preset, unless set).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=build/win32
here=tests/win32
# The native 32-bit build whose transcripts the Windows ones must equal.
native=${LINARR_NATIVE_BUILD:-build/native}
jobs=$(nproc)

scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build "$build" -j"$jobs"
"$here/check_dll.sh" "$build"
# The native runner, brought up to date for the comparisons.
if [ "$native" = build/native ]; then cmake --preset native >/dev/null; fi
cmake --build "$native" -j"$jobs" --target linhost linarr number_differential >"$build/native-build.log" 2>&1 || {
  tail -n 40 "$build/native-build.log" >&2
  echo "win32: the native runner did not build (see $build/native-build.log)" >&2
  exit 1
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# ---- A build for a host whose library has another name, with a Wine of its own.
"$here/host_library_name.sh" || fail "the build for a host library of another name (tests/win32/host_library_name.sh)"

# Compares two files; prints the differences and counts a failure when they differ.
compare() {
  local what=$1 expected=$2 actual=$3
  if ! diff -u "$expected" "$actual" >"$actual.diff"; then
    fail "$what differs from $expected:"
    head -n 60 "$actual.diff" >&2
  fi
}

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
trap wine_stop EXIT
trap 'exit 130' INT TERM HUP
wine_start_display
# From here this script and what it starts (the wineserver and every Windows
# process) keep to one processor: each call into the window system is a round
# trip to the wineserver, and across two processors each trip waits for the
# other one to wake up, which on a virtual machine makes the calls several
# times slower.
taskset -pc "$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')" $$ >/dev/null
wine_prepare_prefix "$root/$build/wineprefix"
wine_start_server

# ---- Resources, as the Windows loader reads them.
if [ -f resources/linarr.rc ]; then
  if wine_run 120 "$build/resource_dump.exe" "$build/linarr.dll" >"$build/resources.txt"; then
    grep -Ev '^(dialog|control) ' "$build/resources.txt" >"$build/resources.list" || true
    compare "the resources of linarr.dll" "$here/resources.expected" "$build/resources.list"
    awk '/^dialog / { inside = ($2 == 101) } inside' "$build/resources.txt" >"$build/dialog101.txt"
    compare "dialog 101 of linarr.dll" "$here/dialog101.expected" "$build/dialog101.txt"
    # Dialog 102 is dialog 101 made 24 units taller, with the list 1022 under its label.
    awk '/^dialog / { inside = ($2 == 102) } inside' "$build/resources.txt" >"$build/dialog102.txt"
    grep -q '^dialog 102 .* size 247 140 ' "$build/dialog102.txt" || fail "dialog 102 is not 247 x 140"
    grep -q '^control [0-9]* COMBOBOX id 1022 ' "$build/dialog102.txt" || fail "dialog 102 has no list 1022"
    grep -q 'text "Describe the data being sorted:"' "$build/dialog102.txt" || fail "dialog 102 has no label of 1022"
  else
    fail "resource_dump.exe could not read linarr.dll"
  fi
else
  echo "note: resources/linarr.rc is not there yet; the resource checks are skipped" >&2
fi

# ---- Every scenario, under Wine and natively.
# As the native scenario tests do, the scenarios are played in their own
# folder, named by their file names alone, with the options of their
# "# linhost-options:" line; the scenarios that share options are played in
# one process.

# Prints the scenarios among "$@" whose "== NAME" header is not in the
# transcript $1: those that a scenario before them kept from being played.
unplayed() {
  local transcript=$1 scenario
  shift
  for scenario in "$@"; do grep -qxF "== $scenario" "$transcript" || echo "$scenario"; done
}

# Plays the scenarios "$@" with options $1 in both builds and compares what
# they printed and their exit status. $2 names the group in the output files.
# When a scenario stops the process, the ones after it are played again in a
# process of their own, so that every scenario is compared.
play_group() {
  local options=$1 group=$2 out=$root/$build/scenarios.$2 rest
  shift 2
  # shellcheck disable=SC2086 # the options are words
  (cd tests/scenarios && timeout 240 "$root/$native/editor/linhost" $options "$@" >"$out.native.out" 2>"$out.native.err"
   echo "exit $?" >>"$out.native.err")
  # shellcheck disable=SC2086
  (cd tests/scenarios && wine_run 240 "$root/$build/linhost.exe" $options "$@" >"$out.wine.out" 2>"$out.wine.err"
   echo "exit $?" >>"$out.wine.err")
  compare "the transcripts under Wine ($group)" "$out.native.out" "$out.wine.out"
  compare "the error output under Wine ($group)" "$out.native.err" "$out.wine.err"
  [ $# -gt 1 ] || return 0
  mapfile -t rest < <(unplayed "$out.wine.out" "$@")
  if [ ${#rest[@]} -gt 0 ] && [ ${#rest[@]} -lt $# ]; then
    play_group "$options" "$group.rest" "${rest[@]}"
  elif [ ${#rest[@]} -eq $# ]; then
    fail "no scenario of $group was played under Wine"
  fi
}

shopt -s nullglob
scenarios=(tests/scenarios/*.scn)
if [ ${#scenarios[@]} -gt 0 ]; then
  declare -A groups=()
  for scenario in "${scenarios[@]}"; do
    options=$(sed -n 's/^# linhost-options:[[:space:]]*//p' "$scenario" | head -n 1)
    groups["with:$options"]+=" $(basename "$scenario")"
  done
  number=0
  set +e
  for key in "${!groups[@]}"; do
    number=$((number + 1))
    # shellcheck disable=SC2086 # file names without blanks
    play_group "${key#with:}" "group$number" ${groups["$key"]}
  done
  set -e
  echo "scenarios: ${#scenarios[@]} played under Wine and natively, in $number group(s) by their options"
else
  echo "note: tests/scenarios has no scenario yet" >&2
fi

# ---- Random sessions of the property test, with their native transcripts.
"$here/property_sessions.sh" --seeds 100 --at-least 200 ||
  fail "the property sessions under Wine (tests/win32/property_sessions.sh)"

# ---- Saving through the Win32 calls: a save that fails leaves the file as it was.
# shellcheck source=tests/save_check.sh
source tests/save_check.sh
wine_linhost() { wine_run 60 "$root/$build/linhost.exe" "$@"; }
save_checks wine_linhost windows || fail "saving under Wine (tests/save_check.sh)"

# ---- Context help in the real viewer.
# real_help.scn is played natively and under Wine with --real-help, both from
# build/win32, where sort.hlp lies beside linarr.dll: the viewer looks for it
# in the current folder and on PATH. The Windows transcript must be the native
# one with a "viewer" line after each help line: the title that the help
# source gives the context number (hlpc --list), the contents topic's for
# HELP_CONTENTS, and "viewer closed" after HELP_QUIT.

# Prints transcript $2 with the viewer line expected after each help line,
# taking the titles from $1 ("contents TITLE" and "NUMBER TITLE" lines).
with_viewer_lines() {
  awk -v titles="$1" '
    BEGIN {
      while ((getline entry < titles) > 0) {
        split(entry, words, " ")
        title[words[1]] = substr(entry, length(words[1]) + 2)
      }
    }
    { print }
    /^help "sort\.hlp" context / { print "viewer \"" title[$4] "\"" }
    /^help "sort\.hlp" contents / { print "viewer \"" title["contents"] "\"" }
    /^help "sort\.hlp" quit / { print "viewer closed" }' "$2"
}

real_help() {
  local out=$root/$build/real_help scenario
  scenario=$(realpath --relative-to="$build" "$here/real_help.scn")
  "$build/tools/hlpc" --list resources/help/sort.txt >"$out.titles" || {
    fail "hlpc --list could not read the help source"
    return
  }
  (cd "$build" && timeout 120 "$root/$native/editor/linhost" "$scenario" >"$out.native.out" 2>"$out.native.err"
   echo "exit $?" >>"$out.native.err")
  with_viewer_lines "$out.titles" "$out.native.out" >"$out.expected"
  (cd "$build" && wine_run 120 ./linhost.exe --real-help "$scenario" >"$out.wine.out" 2>"$out.wine.err"
   echo "exit $?" >>"$out.wine.err")
  compare "the transcript with the real help viewer" "$out.expected" "$out.wine.out"
  compare "the error output with the real help viewer" "$out.native.err" "$out.wine.err"
}
if [ -f "$build/sort.hlp" ] && [ -x "$build/tools/hlpc" ]; then
  before=$failures
  set +e
  real_help
  set -e
  [ "$failures" -ne "$before" ] || echo "real help: the viewer showed every topic and closed"
else
  fail "the build made no sort.hlp or no hlpc"
fi

# ---- The number reader, compiled as the DLL compiles it: the same texts,
# the same doubles, and no difference between its two paths.
"$native/tests/number_differential" 500000 3 >"$build/numbers.native.out" || fail "number_differential (native)"
if wine_run 240 "$build/number_differential.exe" 500000 3 >"$build/numbers.wine.crlf"; then
  tr -d '\r' <"$build/numbers.wine.crlf" >"$build/numbers.wine.out"  # the run time's text mode
  before=$failures
  compare "the number reader's results under Wine" "$build/numbers.native.out" "$build/numbers.wine.out"
  [ "$failures" -ne "$before" ] || echo "numbers: 500,000 texts, both paths alike, the same doubles under Wine and natively"
else
  fail "number_differential.exe found differences:"
  head -n 20 "$build/numbers.wine.crlf" >&2
fi

# ---- Linpad's window procedure (editor/linpad/window.h) with real windows:
# the state kept with the handle, refused without one, faults caught.
if wine_run 60 "$build/linpad_window.exe" >"$build/linpad_window.out"; then
  tr -d '\r' <"$build/linpad_window.out"
else
  fail "linpad_window.exe:"
  tr -d '\r' <"$build/linpad_window.out" >&2
fi

# ---- The picture of the dialog in its default state.
if [ -f resources/linarr.rc ]; then
  rm -f "$build/sort-dialog.png"
  wine_run 120 "$build/linhost.exe" --screenshot "$build/sort-dialog.png" "$here/screenshot.scn" >/dev/null ||
    fail "linhost.exe --screenshot failed"
  [ -s "$build/sort-dialog.png" ] || fail "no picture of the dialog was saved"
  # linhost.exe stores the pixels uncompressed; ImageMagick, when there, packs them.
  if [ -s "$build/sort-dialog.png" ] && command -v convert >/dev/null; then
    convert "$build/sort-dialog.png" -define png:compression-level=9 "$build/sort-dialog.png"
  fi
  # The copy kept in the repository, for the README, is renewed on request,
  # and otherwise compared pixel by pixel: fonts can differ between machines,
  # so a difference is reported, not failed.
  if [ -n "${LINARR_UPDATE_PICTURE:-}" ] && [ -s "$build/sort-dialog.png" ]; then
    cp "$build/sort-dialog.png" "$here/sort-dialog.png"
  elif [ -s "$build/sort-dialog.png" ] && [ -x /usr/bin/compare ]; then
    pixels=$(/usr/bin/compare -metric AE "$here/sort-dialog.png" "$build/sort-dialog.png" null: 2>&1) || true
    [ "$pixels" = 0 ] || echo "note: the dialog's picture differs from $here/sort-dialog.png" \
      "($pixels pixels); LINARR_UPDATE_PICTURE=1 renews it" >&2
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "win32: $failures check(s) failed after $SECONDS s" >&2
  exit 1
fi
echo "win32: every check passed in $SECONDS s"
