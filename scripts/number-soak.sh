#!/usr/bin/env bash
# A long run, by hand, of the key number reader's differential test: the
# quick path against the full reader on generated texts (tests/numbers).
#
#   scripts/number-soak.sh [MILLIONS] [JOBS] [BUILD_DIR]
#
# Builds number_differential with the bench preset (Release, -O2, no
# sanitizers, the native 32-bit profile's x87 arithmetic) into BUILD_DIR
# (default build/bench) and reads MILLIONS million texts (default 200) in
# JOBS processes at once (default 4), each on its own seed, one million texts
# a process at a time. Prints each kind's share read by the quick path and
# exits nonzero on the first difference.
set -euo pipefail
cd "$(dirname "$0")/.."
millions=${1:-200}
jobs=${2:-4}
build=${3:-build/bench}
work=$(mktemp -d /tmp/linarr-numbers-XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target number_differential >/dev/null

start=$SECONDS
# Seed 1000 + k reads the k-th million, so that no run repeats the test
# command's seeds (1 and 3).
seq 1 "$millions" | xargs -P "$jobs" -I{} sh -c \
  '"$0/tests/number_differential" 1000000 $((1000 + {})) >"$1/run.{}" || { cat "$1/run.{}"; exit 255; }' \
  "$build" "$work"
cat "$work"/run.* | sed -nE 's/^  (.*[^ ]) +([0-9]+) texts, +([0-9]+) by the quick path.*/\1|\2|\3/p; s/^differences ([0-9]+)/differences|\1/p' |
  awk -F'|' '$1 == "differences" { differences += $2; next }
             { texts[$1] += $2; quick[$1] += $3 }
             END {
               for (kind in texts) printf "  %-16s %12d texts, %12d by the quick path (%.4f)\n", kind, texts[kind], quick[kind], quick[kind] / texts[kind]
               printf "differences %d\n", differences
               exit differences != 0
             }'
echo "number-soak: $millions million texts in $((SECONDS - start)) s"
