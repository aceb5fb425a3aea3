#!/usr/bin/env bash
# The Windows build and its checks: builds linarr.dll and hostapi.dll with the
# win32 preset, then checks their exports and imports.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset win32 >/dev/null
cmake --build build/win32 -j"$(nproc)"
tests/win32/check_dll.sh build/win32
