#!/usr/bin/env bash
# Runs every test: both native profiles (unit tests and scenarios, under the
# sanitizers); builds the benchmarks (bench preset, run by hand); the property
# replays, short fuzz runs and a memcheck pass; then the Windows build and its
# checks under Wine, Linpad driven with real input, and the release package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
for preset in native native16; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j"$jobs"
  ctest --test-dir "build/$preset" --output-on-failure -j"$jobs"
done
# The benchmarks are built, so that their command keeps working, but run by hand.
echo "== bench (build only)"
cmake --preset bench >/dev/null
cmake --build build/bench -j"$jobs"
echo "== property replays, leak detector, fuzzing, memcheck"
tests/extra.sh
echo "== win32"
tests/win32/run.sh
echo "== linpad (real input under Wine)"
tests/linpad/run.sh
echo "== release package"
tests/package_check.sh
