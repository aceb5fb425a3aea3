#!/usr/bin/env bash
# One pass under valgrind's memcheck: the native 32-bit profile built without
# the sanitizers (which valgrind cannot run with) into build/memcheck
# (MEMCHECK_BUILD names another), then
#   - linhost playing every scenario of tests/scenarios with its options, and
#   - the unit tests of whole sorts, of the runner and of the property
#     sessions (fewer seeds, LINARR_PROPERTY_SEEDS, 60 unless given),
# each under memcheck with --error-exitcode, so that an invalid read or write,
# a use of an uninitialised value, a bad free or a definite leak fails the pass.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MEMCHECK_BUILD:-build/memcheck}
root=$(pwd)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DLINARR_PROFILE=32 -DLINARR_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target linhost linarr_tests >/dev/null

# Memcheck's own status for an error, apart from linhost's 1 and 2.
error_status=99
memcheck=(valgrind --tool=memcheck -q --error-exitcode=$error_status --leak-check=full
  --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect --num-callers=30)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failures=0

# Runs one program under memcheck. Returns 1, having printed memcheck's
# report, when it found errors.
check() {
  local what=$1
  shift
  local status=0
  : >"$log"
  "${memcheck[@]}" --log-file="$log" "$@" >/dev/null 2>&1 || status=$?
  if [ "$status" -eq "$error_status" ] || [ -s "$log" ]; then
    echo "memcheck: errors in $what:"
    cat "$log"
    return 1
  fi
}

# Each scenario in its folder, with the options its "# linhost-options:"
# lines give, as the scenario tests play it.
played=0
for scenario in tests/scenarios/*.scn; do
  name=$(basename "$scenario")
  options=()
  while IFS= read -r line; do
    read -r -a words <<<"${line#\# linhost-options:}"
    options+=("${words[@]}")
  done < <(grep '^# linhost-options:' "$scenario" || true)
  (cd tests/scenarios && check "linhost $name" "$root/$build/editor/linhost" "${options[@]}" "$name") ||
    failures=$((failures + 1))
  played=$((played + 1))
done

# The unit tests that sort, read keys, order lines and play scenarios (the
# death tests fork, which memcheck follows poorly, and the help and resource
# tests touch no sort).
tests='WholeSort*:SortSafety*:PropertySessions*:PropertyRunner*:RunnerScenario*:CaptureAndInsertion*'
tests+=':ExpandKeyTextTest*:ParseKeyNumberTest*:NumericKeyArrayTest*:TabWidthTableTest*:CompareLinesTest*'
tests+=':QuickSortTest*:EditorTest*:EditorLineStore*:ProfileDifferences*'
LINARR_PROPERTY_SEEDS=${LINARR_PROPERTY_SEEDS:-60} check "the unit tests" "$build/tests/linarr_tests" \
  --gtest_filter="$tests" || failures=$((failures + 1))

echo "memcheck: $played scenarios played by linhost and the unit tests of sorting under valgrind; $failures with errors"
[ "$failures" -eq 0 ]
