#!/usr/bin/env bash
# The main job: sets up, builds the native 32-bit profile and plays the demo
# scenario with the stand-in host, printing its transcript.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset native >/dev/null
cmake --build build/native -j"$(nproc)" --target linhost linarr >/dev/null
build/native/editor/linhost examples/demo.scn
