#!/usr/bin/env bash
# The Windows build and its checks:
#   1. builds linarr.dll, hostapi.dll and linhost.exe with the win32 preset and
#      checks their exports and imports (check_dll.sh);
#   2. under Wine, on a virtual X display of its own and in a fresh Wine prefix
#      in the build tree: reads linarr.dll's resources back with the Windows
#      loader and compares them, dialog 101 control by control, with the
#      expected files here;
#   3. plays every scenario of tests/scenarios with linhost.exe against the
#      real DLL, all in one process, and compares the transcripts (standard
#      output, standard error and exit status) with the native 32-bit build's;
#   4. saves a picture of the dialog in its default state as
#      build/win32/sort-dialog.png (with LINARR_UPDATE_PICTURE=1 set, also as
#      tests/win32/sort-dialog.png, the copy the README shows).
# Every Wine run has a time limit. Exits nonzero when any check fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=build/win32
here=tests/win32
jobs=$(nproc)

scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build "$build" -j"$jobs"
"$here/check_dll.sh" "$build"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Compares two files; prints the differences and counts a failure when they differ.
compare() {
  local what=$1 expected=$2 actual=$3
  if ! diff -u "$expected" "$actual" >"$actual.diff"; then
    fail "$what differs from $expected:"
    head -n 60 "$actual.diff" >&2
  fi
}

# shellcheck source=../../scripts/wine-env.sh
source scripts/wine-env.sh
trap wine_stop EXIT
wine_start_display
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

# Plays the scenarios "$@" with options $1 in both builds and compares what
# they printed and their exit status. $2 names the group in the output files.
play_group() {
  local options=$1 group=$2 out=$root/$build/scenarios.$2
  shift 2
  # shellcheck disable=SC2086 # the options are words
  (cd tests/scenarios && timeout 600 "$root/build/native/editor/linhost" $options "$@" >"$out.native.out" 2>"$out.native.err"
   echo "exit $?" >>"$out.native.err")
  # shellcheck disable=SC2086
  (cd tests/scenarios && wine_run 900 "$root/$build/linhost.exe" $options "$@" >"$out.wine.out" 2>"$out.wine.err"
   echo "exit $?" >>"$out.wine.err")
  compare "the transcripts under Wine ($group)" "$out.native.out" "$out.wine.out"
  compare "the error output under Wine ($group)" "$out.native.err" "$out.wine.err"
}

shopt -s nullglob
scenarios=(tests/scenarios/*.scn)
if [ ${#scenarios[@]} -gt 0 ]; then
  cmake --preset native >/dev/null
  cmake --build build/native -j"$jobs" --target linhost linarr >/dev/null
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
  echo "scenarios: ${#scenarios[@]} played under Wine and natively, in $number process(es) each"
else
  echo "note: tests/scenarios has no scenario yet" >&2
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
  # The copy kept in the repository, for the README, is renewed on request.
  if [ -n "${LINARR_UPDATE_PICTURE:-}" ] && [ -s "$build/sort-dialog.png" ]; then
    cp "$build/sort-dialog.png" "$here/sort-dialog.png"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "win32: $failures check(s) failed" >&2
  exit 1
fi
echo "win32: every check passed"
