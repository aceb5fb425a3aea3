#!/usr/bin/env bash
# How a whole session grows with its file, cold, beside GNU sort.
#
#   bench/scaling.sh [BUILD_DIR] [RUNS] [PAUSE] [LINES...]
#
# Runs bench/session.sh for random and sorted lines of each size (default
# 100,000, 1,000,000, 4,000,000 and 10,000,000), RUNS rounds each (default 3)
# with a pause of PAUSE seconds (default 4) before each cold run, and prints
# for each the cold medians of the session's wall-clock, user and system
# seconds, how much each grew from the 1,000,000-line file (the kernel's share
# apart from the process's own), what n log n allows, and sort's time and
# growth beside them. CPU pins the measured processes as in session.sh. By
# hand: the largest files take minutes and a gigabyte of memory and disk.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${2:-3}
pause=${3:-4}
shift 3 2>/dev/null || shift $#
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000 4000000 10000000)
summary=$(mktemp /tmp/linarr-scaling-XXXXXX)
trap 'rm -f "$summary"' EXIT

for shape in random sorted; do
  for lines in "${sizes[@]}"; do
    echo "== $shape, $lines lines" >&2
    SUMMARY_FILE=$summary bench/session.sh "$lines" "$build" "$shape" "$runs" "$pause" >&2
  done
done

kind=cold
[ "$pause" != 0 ] || kind=warm
echo "$kind sessions, medians of $runs runs; growth from 1,000,000 lines (n log n allows the last column)"
awk -v kind="$kind" '
  $1 == kind { key = $3 " " $2; row[key] = $0; if (!($3 in seen)) { seen[$3] = 1; shapes[++ns] = $3 }
               sizes[$3, ++count[$3]] = $2 }
  END {
    printf "%-7s %11s  %8s %7s %7s  %7s %7s %7s  %8s %7s  %8s\n", "shape", "lines", "wall", "user", "system",
           "x wall", "x user", "x sys", "sort", "x sort", "n log n"
    for (s = 1; s <= ns; s++) {
      shape = shapes[s]
      split(row[shape " 1000000"], base, " ")
      for (k = 1; k <= count[shape]; k++) {
        n = sizes[shape, k]; split(row[shape " " n], r, " ")
        bound = (n * log(n)) / (1000000 * log(1000000))
        if (base[4] > 0)
          printf "%-7s %11d  %7.3fs %6.2fs %6.2fs  %7.2f %7.2f %7.2f  %7.3fs %7.2f  %8.2f\n", shape, n, r[4], r[5], r[6],
                 r[4] / base[4], (base[5] > 0 ? r[5] / base[5] : 0), (base[6] > 0 ? r[6] / base[6] : 0), r[8],
                 r[8] / base[8], bound
        else
          printf "%-7s %11d  %7.3fs %6.2fs %6.2fs  %7.3fs\n", shape, n, r[4], r[5], r[6], r[8]
      }
    }
  }' "$summary"
