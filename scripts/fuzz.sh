#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, clang's libFuzzer) and fuzzes one of
# them for a while:
#
#   scripts/fuzz.sh TARGET SECONDS [LIBFUZZER OPTION...]
#
# TARGET is numberparse, expandkey, sort, scenario or files (or all, each in
# turn for SECONDS). The committed corpus tests/fuzz/corpus/fuzz_TARGET is
# read and never written; what the run finds new is kept in
# BUILD/corpus/TARGET for the next run, and crashes go to BUILD/crashes/.
# BUILD is build/fuzz, or build/fuzz16 with LINARR_PROFILE=16; FUZZ_BUILD
# names another. A crash found is turned into a scenario
# (tests/scenarios/fuzz_*.scn) or a unit test.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh numberparse|expandkey|sort|scenario|files|all SECONDS [LIBFUZZER OPTION...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
profile=${LINARR_PROFILE:-32}
build=${FUZZ_BUILD:-build/fuzz$([ "$profile" = 16 ] && echo 16 || true)}
targets=(numberparse expandkey sort scenario files)
if [ "$target" != all ]; then
  target=${target#fuzz_}
  case " ${targets[*]} " in
    *" $target "*) targets=("$target") ;;
    *) echo "fuzz.sh: no fuzz target \"$target\"" >&2; exit 2 ;;
  esac
fi

cmake -S tests/fuzz -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DLINARR_PROFILE="$profile" >/dev/null
for name in "${targets[@]}"; do
  cmake --build "$build" -j"$(nproc)" --target "fuzz_$name" >/dev/null
done

for name in "${targets[@]}"; do
  mkdir -p "$build/corpus/$name" "$build/crashes"
  options=(-max_total_time="$seconds" -timeout=30 -max_len=4096 -artifact_prefix="$build/crashes/")
  [ -f "tests/fuzz/fuzz_$name.dict" ] && options+=(-dict="tests/fuzz/fuzz_$name.dict")
  echo "== fuzz_$name for $seconds s"
  "$build/fuzz_$name" "${options[@]}" "$@" "$build/corpus/$name" "tests/fuzz/corpus/fuzz_$name"
done
