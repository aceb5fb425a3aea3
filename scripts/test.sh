#!/usr/bin/env bash
# Runs every test: both native profiles (unit tests and scenarios, under the
# sanitizers), then the Windows build and its checks.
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
if [ -f cmake/win32.cmake ] && [ -x tests/win32/run.sh ]; then
  echo "== win32"
  tests/win32/run.sh
fi
