#!/usr/bin/env bash
# A build for a host whose API library is not named hostapi.dll: the win32
# preset configured with LINARR_HOST_LIBRARY=edhost32.dll in a build tree of
# its own (build/win32-edhost32), and checked:
#   - linarr.dll imports the host operations from edhost32.dll, by ordinal
#     only, and from no hostapi.dll; the stand-in host's library is
#     edhost32.dll with its exports (check_dll.sh on that tree);
#   - under Wine, linhost.exe (which enters its host through edhost32.dll)
#     loads that linarr.dll and plays the examples' scenarios with the
#     transcripts, error output and exit status of the native build.
#
#   tests/win32/host_library_name.sh
#
# tests/win32/run.sh runs it before it starts Wine itself. It uses the Wine
# display, prefix and server of its caller when WINEPREFIX and DISPLAY are
# set, and otherwise starts its own (in build/win32/wineprefix).
# LINARR_NATIVE_BUILD names the native 32-bit build to compare with
# (build/native, already configured).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
library=edhost32.dll
build=build/win32-${library%.dll}
native=${LINARR_NATIVE_BUILD:-build/native}
mkdir -p build

cmake --preset win32 -B "$build" -DLINARR_HOST_LIBRARY="$library" >"$build.configure.log" 2>&1 || {
  tail -n 20 "$build.configure.log" >&2
  echo "host library: the win32 build with $library did not configure" >&2
  exit 1
}
cmake --build "$build" -j"$(nproc)" --target linhost >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log" >&2
  echo "host library: the win32 build with $library did not build (see $build/build.log)" >&2
  exit 1
}
cmake --build "$native" -j"$(nproc)" --target linhost linarr >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

[ ! -e "$build/hostapi.dll" ] || fail "$build holds a hostapi.dll beside $library"
tests/win32/check_dll.sh "$build" || fail "the binaries of the $library build (tests/win32/check_dll.sh)"

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  trap wine_stop EXIT
  trap 'exit 130' INT TERM HUP
  wine_start_display
  wine_prepare_prefix "$root/build/win32/wineprefix"
  wine_start_server
fi

# Plays the scenario $1 of examples/ from that folder with the command after
# $2, into $2.out and $2.err, and appends the exit status to $2.err.
play() {
  local scenario=$1 out=$2 status=0
  shift 2
  (cd examples && "$@" "$scenario") >"$out.out" 2>"$out.err" || status=$?
  echo "exit $status" >>"$out.err"
}

# Plays each example natively and with this build's linhost.exe, and
# compares what they printed and their exit status.
for scenario in examples/*.scn; do
  name=$(basename "$scenario" .scn)
  out=$root/$build/$name
  play "$name.scn" "$out.native" timeout 120 "$root/$native/editor/linhost"
  play "$name.scn" "$out.wine" wine_run 120 "$root/$build/linhost.exe"
  for part in out err; do
    if ! diff -u "$out.native.$part" "$out.wine.$part" >"$out.$part.diff"; then
      fail "$name.scn with $library: the Windows std$part differs from the native one:"
      head -n 40 "$out.$part.diff" >&2
    fi
  done
  grep -q '^export "Sort"' "$out.wine.out" || fail "$name.scn with $library: linarr.dll published no Sort"
done

if [ "$failures" -ne 0 ]; then
  echo "host library: $failures check(s) failed" >&2
  exit 1
fi
echo "host library: linarr.dll built for $library imports it by ordinal, and linhost.exe with $library plays the examples as natively"
