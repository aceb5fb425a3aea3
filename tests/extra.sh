#!/usr/bin/env bash
# The checks that follow the unit tests and scenarios of both native profiles
# (scripts/test.sh runs it once those are built and have passed):
#
#   1. property sessions replayed by linhost: the property test writes some of
#      its sessions as scenarios with the transcripts it saw in-process, and
#      linhost must print exactly the same for each, so that the scenario a
#      failing session prints really reproduces it;
#   2. the leak detector is on: a program built as the native builds are
#      (-m32, AddressSanitizer) that leaks must be reported by LeakSanitizer;
#   3. short fuzz runs of every fuzz target, with a fixed seed and the
#      committed corpus (tests/fuzz/corpus/), built with clang into
#      build/fuzz (FUZZ_BUILD);
#   4. one pass under valgrind's memcheck (tests/memcheck.sh).
#
# NATIVE_BUILD names the native build to use (build/native); FUZZ_RUNS scales
# the fuzz runs (1 = the counts below).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
native=${NATIVE_BUILD:-build/native}
fuzz_build=${FUZZ_BUILD:-build/fuzz}
scale=${FUZZ_RUNS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== property sessions replayed by linhost"
mkdir "$work/sessions"
LINARR_PROPERTY_SEEDS=${REPLAY_SEEDS:-120} LINARR_PROPERTY_WRITE="$work/sessions" \
  "$native/tests/linarr_tests" --gtest_filter='PropertySessions.*' >/dev/null
replayed=0
differ=0
for scenario in "$work"/sessions/*.scn; do
  name=$(basename "$scenario" .scn)
  status=0
  (cd "$work/sessions" && "$root/$native/editor/linhost" --quiet-progress "$name.scn" >"$name.actual" 2>"$name.err") ||
    status=$?
  if [ "$status" -ne 0 ] || ! cmp -s "$work/sessions/$name.actual" "$work/sessions/$name.out"; then
    echo "linhost does not replay $name as the property test played it (status $status):"
    cat "$work/sessions/$name.err"
    diff "$work/sessions/$name.out" "$work/sessions/$name.actual" | head -20 || true
    differ=$((differ + 1))
  fi
  replayed=$((replayed + 1))
done
echo "replayed $replayed sessions, $differ differ"
[ "$differ" -eq 0 ]

echo "== leak detection in -m32 sanitizer builds"
printf '#include <stdlib.h>\nvoid *kept;\nint main(void) { kept = malloc(7); kept = 0; return 0; }\n' >"$work/leak.c"
gcc -m32 -g -fsanitize=address,undefined "$work/leak.c" -o "$work/leak"
if "$work/leak" 2>"$work/leak.log" || ! grep -q "LeakSanitizer: detected memory leaks" "$work/leak.log"; then
  echo "LeakSanitizer did not report a leak in a -m32 build"
  exit 1
fi
echo "leak detector works: it reported the leak planted in a -m32 test program"

echo "== fuzz targets (seed 1, committed corpus)"
cmake -S tests/fuzz -B "$fuzz_build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DLINARR_PROFILE=32 >/dev/null
cmake --build "$fuzz_build" -j"$(nproc)" >/dev/null
# Inputs per target: about ten seconds each under the sanitizers.
declare -A runs=([numberparse]=150000 [expandkey]=30000 [sort]=2000 [scenario]=10000 [files]=10000)
total=0
for name in numberparse expandkey sort scenario files; do
  mkdir "$work/corpus-$name"
  options=(-seed=1 -runs=$((runs[$name] * scale)) -max_len=4096 -timeout=30 -artifact_prefix="$work/")
  [ -f "tests/fuzz/fuzz_$name.dict" ] && options+=(-dict="tests/fuzz/fuzz_$name.dict")
  if ! "$fuzz_build/fuzz_$name" "${options[@]}" "$work/corpus-$name" "tests/fuzz/corpus/fuzz_$name" \
    >"$work/fuzz-$name.log" 2>&1; then
    echo "fuzz_$name found a fault:"
    tail -40 "$work/fuzz-$name.log"
    exit 1
  fi
  done_line=$(grep -E '^Done [0-9]+ runs' "$work/fuzz-$name.log" | tail -1)
  echo "fuzz_$name: $done_line"
  total=$((total + $(echo "$done_line" | awk '{print $2}')))
done
echo "fuzzed $total inputs"

echo "== memcheck"
MEMCHECK_SESSIONS="$work/sessions" tests/memcheck.sh
