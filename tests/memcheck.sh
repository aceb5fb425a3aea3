#!/usr/bin/env bash
# One pass under valgrind's memcheck: the native 32-bit profile built without
# the sanitizers (which valgrind cannot run with) into build/memcheck
# (MEMCHECK_BUILD names another), and linhost playing under memcheck
#   - every scenario of tests/scenarios, with its options, and
#   - the property sessions written to the folder MEMCHECK_SESSIONS, when it
#     is given (tests/extra.sh writes them): random sessions with failing
#     allocations, registrations, hooks and dialogs.
# MEMCHECK_UNIT=1 also runs the unit tests of sorting, keys and the runner
# under memcheck (a few minutes more). Memcheck runs with --error-exitcode, so
# that an invalid read or write, a use of an uninitialised value, a bad free
# or a definite leak fails the pass.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MEMCHECK_BUILD:-build/memcheck}
root=$(pwd)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DLINARR_PROFILE=32 -DLINARR_SANITIZE=OFF >/dev/null
targets=(linhost)
[ "${MEMCHECK_UNIT:-0}" = 1 ] && targets+=(linarr_tests)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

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

# The scenarios in their folder, with the options their "# linhost-options:"
# lines give, as the scenario tests play them. Those that fail on purpose
# (NAME.err) are played alone; the others together, one process per set of
# options, each scenario in a fresh host.
declare -A groups=()
played=0
for scenario in tests/scenarios/*.scn; do
  name=$(basename "$scenario" .scn)
  options=$(grep '^# linhost-options:' "$scenario" | sed 's/^# linhost-options://' | tr '\n' ' ' || true)
  if [ -f "tests/scenarios/$name.err" ] || [ -f "tests/scenarios/$name.16.err" ]; then
    read -r -a words <<<"$options"
    (cd tests/scenarios && check "linhost $name.scn" "$root/$build/editor/linhost" "${words[@]}" "$name.scn") ||
      failures=$((failures + 1))
  else
    groups["options:$options"]+="$name.scn "
  fi
  played=$((played + 1))
done
for key in "${!groups[@]}"; do
  options=${key#options:}
  read -r -a words <<<"$options"
  read -r -a files <<<"${groups[$key]}"
  (cd tests/scenarios && check "linhost ${files[*]}" "$root/$build/editor/linhost" "${words[@]}" "${files[@]}") ||
    failures=$((failures + 1))
done

sessions=0
if [ -n "${MEMCHECK_SESSIONS:-}" ]; then
  files=()
  for scenario in "$MEMCHECK_SESSIONS"/*.scn; do files+=("$(basename "$scenario")"); done
  sessions=${#files[@]}
  (cd "$MEMCHECK_SESSIONS" && check "the property sessions" "$root/$build/editor/linhost" --quiet-progress "${files[@]}") ||
    failures=$((failures + 1))
fi

if [ "${MEMCHECK_UNIT:-0}" = 1 ]; then
  # The unit tests that sort, read keys, order lines and play scenarios (the
  # death tests fork, which memcheck follows poorly).
  tests='WholeSort*:SortSafety*:PropertySessions*:PropertyRunner*:RunnerScenario*:CaptureAndInsertion*'
  tests+=':ExpandKeyTextTest*:ParseKeyNumberTest*:NumericKeyArrayTest*:TabWidthTableTest*:CompareLinesTest*'
  tests+=':QuickSortTest*:EditorTest*:EditorLineStore*:ProfileDifferences*'
  LINARR_PROPERTY_SEEDS=${LINARR_PROPERTY_SEEDS:-60} check "the unit tests" "$build/tests/linarr_tests" \
    --gtest_filter="$tests" --gtest_death_test_style=threadsafe || failures=$((failures + 1))
fi

echo "memcheck: $played scenarios and $sessions property sessions played by linhost under valgrind; $failures with errors"
[ "$failures" -eq 0 ]
