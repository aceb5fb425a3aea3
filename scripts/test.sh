#!/usr/bin/env bash
# Runs every test: both native profiles (unit tests and scenarios, under the
# sanitizers); builds the benchmarks (bench preset, run by hand); the property
# replays, short fuzz runs and a memcheck pass; then the Windows build and its
# checks under Wine, Linpad driven with real input, the release package, and
# the commands the README shows.
#
# It prints one line per stage with its result and time, and keeps the whole
# output in build/test.log. When a stage fails it shows that stage's output
# without the lines of what went well (build progress, tests that passed), so
# the failures stand in full, and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/test.log
: >"$log"
jobs=$(nproc)
started=$SECONDS

# The stage's output less the lines that tell of progress or success.
failures_of() {
  grep -v -E '^\[ *[0-9]+%\]|^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed|^-- ' "$1" || true
}

# Runs one stage, its output appended to the log: prints "NAME ok TIME" or
# shows what failed and ends the test command with the stage's status.
stage() {
  local name=$1 status=0 from=$SECONDS part
  shift
  part=$(mktemp)
  printf '%-44s' "$name"
  "$@" >"$part" 2>&1 || status=$?
  { echo "== $name"; cat "$part"; } >>"$log"
  if [ "$status" -eq 0 ]; then
    printf 'ok      %4d s\n' $((SECONDS - from))
    rm -f "$part"
    return
  fi
  printf 'FAILED  %4d s (status %d)\n\n' $((SECONDS - from)) "$status"
  failures_of "$part"
  rm -f "$part"
  printf '\nThe whole output is in %s.\n' "$log"
  exit "$status"
}

# Configures and builds one preset.
build() { cmake --preset "$1" && cmake --build "build/$1" -j"$jobs"; }
# Runs one preset's unit tests and scenarios.
run_ctest() { ctest --test-dir "build/$1" --output-on-failure -j"$jobs"; }

stage "packages (scripts/setup.sh)" scripts/setup.sh
for preset in native native16; do
  stage "$preset: build" build "$preset"
  stage "$preset: unit tests and scenarios" run_ctest "$preset"
done
# The benchmarks are built, so that their command keeps working, but run by hand.
stage "bench: build" build bench
stage "property replays, leaks, fuzzing, memcheck" tests/extra.sh
stage "win32: build and checks under Wine" tests/win32/run.sh
stage "linpad: real input under Wine" tests/linpad/run.sh
stage "release package" tests/package_check.sh
stage "the README's commands" tests/readme_commands.sh
printf '%-44sok      %4d s\n' "all stages" $((SECONDS - started))
