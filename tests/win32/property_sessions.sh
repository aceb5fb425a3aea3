#!/usr/bin/env bash
# Random sessions of the property test, played by linhost.exe against the real
# linarr.dll under Wine, each with the transcript the native build printed.
#
#   tests/win32/property_sessions.sh [--seeds N] [--at-least M]
#
# The native unit tests draw the sessions of seeds 1 to N (default 100), each
# also failing every allocation it makes in a session of its own, and write
# them as scenarios with the transcripts they printed in-process
# (LINARR_PROPERTY_WRITE). Every session whose column fields Windows reads as
# the stand-in does is then played under Wine, one after another, 400 to a
# process, each in a fresh host, and each transcript must be the native one,
# with no error output and exit status 0. (Processes that share an X display
# take the keyboard focus from each other's dialogs, so one runs at a time.) The real GetDlgItemInt reads more kinds of text as numbers than
# the stand-in ("-5", "+4", "12abc" and "3.0" read 4294967291, 4, 12 and 3;
# docs/windows.md), so a session that
# types such a field is expected to differ and is left out; the count is
# printed. Fails when a session differs, or when fewer than M (default 0) were
# compared.
#
# tests/win32/run.sh runs it with the sample of the test command; run it by
# hand with more seeds (--seeds 1000) for the rest. It uses the Wine display,
# prefix and server of its caller when WINEPREFIX and DISPLAY are set, and
# otherwise starts its own. LINARR_NATIVE_BUILD names the native 32-bit build
# (build/native).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=build/win32
native=${LINARR_NATIVE_BUILD:-build/native}
seeds=100
at_least=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds=$2; shift 2 ;;
    --at-least) at_least=$2; shift 2 ;;
    *) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

cmake --build "$native" -j"$(nproc)" --target linarr_tests linhost linarr >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  trap wine_stop EXIT
  trap 'exit 130' INT TERM HUP
  wine_start_display
  # One processor for Wine and its server, as tests/win32/run.sh keeps them.
  taskset -pc "$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -n 1 | sed 's/.*-//')" $$ >/dev/null
  wine_prepare_prefix "$root/$build/wineprefix"
  wine_start_server
fi

work=$root/$build/property-sessions
rm -rf "$work"
mkdir -p "$work"
LINARR_PROPERTY_SEEDS=$seeds LINARR_PROPERTY_WRITE="$work" \
  "$native/tests/linarr_tests" --gtest_filter='PropertySessions.*' >"$work/native.log" || {
  tail -n 40 "$work/native.log" >&2
  echo "property sessions: the native property test failed (see $work/native.log)" >&2
  exit 1
}

# True when every field the session types is blanks and decimal digits within
# 32 bits (or empty), which the real GetDlgItemInt reads as the stand-in does.
fields_read_alike() {
  awk '/^  set [0-9]+ "/ {
         text = $0
         sub(/^  set [0-9]+ "/, "", text)
         if (text !~ /^ *[0-9]*"$/) { odd = 1; next }
         gsub(/[ "]/, "", text)
         if (length(text) > 10 || (length(text) == 10 && text > "4294967295")) odd = 1
       }
       END { exit odd }' "$1"
}

compared=()
left_out=0
while IFS= read -r scenario; do
  if fields_read_alike "$work/$scenario"; then compared+=("$scenario"); else left_out=$((left_out + 1)); fi
done < <(cd "$work" && ls -- *.scn | sort -V)

# The expected output: the native transcripts, each headed as linhost heads
# a scenario of several.
for scenario in "${compared[@]}"; do
  echo "== $scenario"
  cat "$work/${scenario%.scn}.out"
done >"$work/expected.out"
# A Windows command line holds at most 32,767 characters, so the sessions go
# to one process after another, 400 at a time.
status=0
: >"$work/wine.out"
: >"$work/wine.err"
for ((first = 0; first < ${#compared[@]}; first += 400)); do
  (cd "$work" && wine_run 600 "$root/$build/linhost.exe" --quiet-progress "${compared[@]:first:400}" \
    >>wine.out 2>>wine.err) || status=$?
done

# Prints the sessions whose transcript under Wine is not the native one, or
# that were not played.
differing() {
  local scenario
  rm -rf "$work/wine"
  mkdir "$work/wine"
  awk -v dir="$work/wine" '/^== / { file = dir "/" $2; next } file { print > file }' "$work/wine.out"
  for scenario in "${compared[@]}"; do
    cmp -s "$work/${scenario%.scn}.out" "$work/wine/$scenario" 2>/dev/null || echo "$scenario"
  done
}

failed=""
if [ "$status" != 0 ] || [ -s "$work/wine.err" ] || ! cmp -s "$work/expected.out" "$work/wine.out"; then
  failed=1
  echo "property sessions: linhost.exe ended with status $status; its error output:" >&2
  head -n 20 "$work/wine.err" >&2
  mapfile -t differ < <(differing)
  echo "property sessions: ${#differ[@]} session(s) differ from their native transcripts or were not played" >&2
  for scenario in "${differ[@]:0:5}"; do
    echo "  $scenario:" >&2
    diff "$work/${scenario%.scn}.out" "$work/wine/$scenario" 2>&1 | head -n 20 >&2 || true
  done
fi

echo "property sessions under Wine: ${#compared[@]} compared with the native transcripts (seeds 1 to $seeds)," \
  "$left_out left out for fields the real GetDlgItemInt reads more leniently"
if [ -n "$failed" ]; then
  echo "property sessions: see $work" >&2
  exit 1
fi
if [ "${#compared[@]}" -lt "$at_least" ]; then
  echo "property sessions: only ${#compared[@]} sessions compared, fewer than $at_least" >&2
  exit 1
fi
