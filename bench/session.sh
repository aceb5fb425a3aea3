#!/usr/bin/env bash
# A whole editing session against GNU sort, on the same generated file, as a
# user meets it and back to back.
#
#   bench/session.sh [LINES] [BUILD_DIR] [SHAPE] [RUNS] [PAUSE]
#
# Builds linhost and the extension from the bench preset (Release, -O2, no
# sanitizers) into BUILD_DIR (default build/bench), writes LINES lines
# (default 1,000,000) in the SHAPE asked for (bench/session_input.py: random,
# the default, sorted, reversed, equal, numeric, descending-ties,
# largest-first, or one of the presorted families moved, late, appended and
# runs; any other SHAPE names a shape of the zoo, bench/zoo.cpp, as
# linarr_zoo list names them, or is a shape recipe, bench/shaperecipes.h,
# whose nine-digit lines linarr_zoo writes), and measures, RUNS rounds
# (default 5), taking turns so that all see the same state of the machine:
#   - linhost --quiet-progress playing: load the file, start, run Sort with
#     the dialog's defaults (key 1 over columns 1 to 255, Expand Tabs on),
#     which writes the sorted lines back in place, and save the buffer; the
#     runner then prints the buffer, as it does after every scenario;
#   - LC_ALL=C sort --parallel=1 with the same key: a field separator that
#     the lines do not hold and -k1.1,1.255;
#   - Python's Timsort (bench/python_sort.py) reading, sorting and writing the
#     same file, a sort that finds the runs already in order.
# Each round plays both warm, one right after the other, and then cold, each
# after a pause of PAUSE seconds (default 4): a user sorts after reading and
# thinking, and in such a pause a machine may give its free memory back (ours
# hands it to its hypervisor), so that memory touched for the first time costs
# more than back to back. PAUSE 0 leaves the cold runs out. CPU, when set,
# pins every measured process to that processor (taskset -c CPU).
# For SHAPE numeric, the session sorts by a numeric key over columns 1 to 24,
# and it is measured against the same session with a text key over columns
# 1 to 24, against sort -g and against Python with that key; the orders of
# equal keys differ, so the files are not compared.
# It checks that all three wrote the same file and prints, warm and cold, the
# median wall-clock, user and system seconds, the highest peak memory and the
# ratios. linhost --profile then shows where one session's time went.
# TMPDIR names the folder for the files (default /tmp); on a tmpfs such as
# /dev/shm the saves and prints reach no disk, whose time (the save flushes
# its file) varies a great deal on a shared machine.
# BASE_BUILD, when set, names the build folder of another version (made
# with the bench preset, e.g. from a worktree of main): its linhost plays the
# same session in the same rounds, right after this one's, its saved file must
# be the same, and its medians stand beside this build's.
# SUMMARY_FILE, when set, gets a line for each of warm and cold: "KIND LINES
# SHAPE" and the session's then sort's median wall, user and system seconds
# and highest peak in KB (bench/scaling.sh reads them), then Python's.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-1000000}
build=${2:-build/bench}
shape=${3:-random}
runs=${4:-5}
pause=${5:-4}
work=$(mktemp -d "${TMPDIR:-/tmp}/linarr-session-XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ ! -x /usr/bin/time ]; then
  echo "session.sh: /usr/bin/time is missing (apt-get install time)" >&2
  exit 1
fi
if [ -n "${BASE_BUILD:-}" ] && [ ! -x "$BASE_BUILD/editor/linhost" ]; then
  echo "session.sh: BASE_BUILD $BASE_BUILD holds no editor/linhost (build it with the bench preset)" >&2
  exit 1
fi
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target linhost linarr linarr_zoo >/dev/null

case $shape in
  random | sorted | reversed | equal | numeric | descending-ties | largest-first | moved | late | appended | runs) ;;
  *)
    if ! "$build/bench/linarr_zoo" write "$shape" "$lines" "$work/input.txt"; then
      echo "session.sh: SHAPE is random, sorted, reversed, equal, numeric, descending-ties, largest-first," \
        "moved, late, appended, runs, a shape of linarr_zoo list or a shape recipe, not $shape" >&2
      exit 2
    fi
    ;;
esac

# The input: random printable lines from a fixed seed, in the shape asked for
# (the zoo's shapes are written above).
[ -s "$work/input.txt" ] || python3 bench/session_input.py "$lines" "$work/input.txt" "$shape"

cat >"$work/session.scn" <<EOF
load input.txt
start
run Sort
  click 1
save linhost.txt
EOF
# The numeric shape sorts by key 1 over columns 1 to 24 as a number, and
# text.scn does the same with the key as text.
if [ "$shape" = numeric ]; then
  sed 's/^  click 1$/  set 1010 1\n  set 1014 24\n  click 1/' "$work/session.scn" >"$work/text.scn"
  sed 's/^  click 1$/  set 1010 1\n  set 1014 24\n  check 1019\n  click 1/' "$work/session.scn" >"$work/numeric.scn"
  mv "$work/numeric.scn" "$work/session.scn"
fi
sed 's/linhost\.txt/base.txt/' "$work/session.scn" >"$work/base.scn"

# Runs a command, pinned to $CPU when set, with its output into the file
# OUTPUT; prints "SECONDS USER SYSTEM PEAK_KB": the wall clock from the
# shell's microsecond clock, the rest from /usr/bin/time.
measure() {
  local output=$1
  shift
  local pin=()
  [ -z "${CPU:-}" ] || pin=(taskset -c "$CPU")
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S %M' -o "$work/time" "${pin[@]}" "$@" >"$output"
  local end=$EPOCHREALTIME
  echo "$start $end $(cat "$work/time")" | awk '{ printf "%.3f %.2f %.2f %d\n", $2 - $1, $3, $4, $5 }'
}

# Plays one round of each measured command after a pause of the given
# seconds (0: none) before each, appending to the files of that kind
# (warm or cold).
play_round() {
  local kind=$1 wait=$2
  sleep "$wait"
  measure "$work/linhost.out" "$build/editor/linhost" --quiet-progress "$work/session.scn" >>"$work/session.$kind"
  if [ -n "${BASE_BUILD:-}" ]; then
    sleep "$wait"
    measure "$work/base.out" "$BASE_BUILD/editor/linhost" --quiet-progress "$work/base.scn" >>"$work/base.$kind"
    if ! cmp -s "$work/linhost.txt" "$work/base.txt"; then
      echo "session.sh: this build and BASE_BUILD wrote different files" >&2
      exit 1
    fi
  fi
  sleep "$wait"
  measure /dev/null env LC_ALL=C sort --parallel=1 -t $'\x01' "${sort_key[@]}" -o "$work/sort.txt" \
    "$work/input.txt" >>"$work/sort.$kind"
  sleep "$wait"
  measure /dev/null python3 bench/python_sort.py "$work/input.txt" "$work/python.txt" "${python_key[@]}" \
    >>"$work/python.$kind"
  if [ "$shape" = numeric ]; then
    sleep "$wait"
    measure "$work/text.out" "$build/editor/linhost" --quiet-progress "$work/text.scn" >>"$work/text.$kind"
  elif ! cmp -s "$work/linhost.txt" "$work/sort.txt" || ! cmp -s "$work/python.txt" "$work/sort.txt"; then
    echo "session.sh: linhost, sort and Python wrote different files" >&2
    exit 1
  fi
  # The outputs go at once, so that the system does not write them to disk
  # while the next runs are measured.
  rm -f "$work/linhost.txt" "$work/sort.txt" "$work/python.txt" "$work/linhost.out" "$work/text.out" "$work/base.txt" "$work/base.out"
}

sort_key=(-k1.1,1.255)
python_key=()
[ "$shape" != numeric ] || sort_key=(-g -k1.1,1.24) python_key=(numeric)
sync  # the input on disk before anything is measured
kinds=(warm)
[ "$pause" = 0 ] || kinds+=(cold)
for ((run = 1; run <= runs; run++)); do
  play_round warm 0
  [ "$pause" = 0 ] || play_round cold "$pause"
done

# Prints "WALL USER SYSTEM PEAK_KB": the medians of the first three columns
# of a file of measure's lines, and the highest peak.
summary() {
  awk '{ for (c = 1; c <= 3; c++) v[c, NR] = $c; if ($4 > peak) peak = $4 }
       END { for (c = 1; c <= 3; c++) {
               n = 0; for (r = 1; r <= NR; r++) x[++n] = v[c, r]
               for (i = 2; i <= n; i++) for (j = i; j > 1 && x[j - 1] > x[j]; j--) { t = x[j]; x[j] = x[j - 1]; x[j - 1] = t }
               m[c] = n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2 }
             printf "%.3f %.3f %.3f %d\n", m[1], m[2], m[3], peak }' "$1"
}

input_kb=$(($(stat -c %s "$work/input.txt") / 1024))
printf "input            %d lines, %s, %.1f MB; medians of %d runs each, CPU %s\n" "$lines" "$shape" \
  "$(awk -v k="$input_kb" 'BEGIN { print k / 1024 }')" "$runs" "${CPU:-any}"
for kind in "${kinds[@]}"; do
  if [ "$kind" = warm ]; then echo "warm: back to back"; else echo "cold: a pause of $pause s before each run"; fi
  read -r sw su ss sk < <(summary "$work/session.$kind")
  read -r tw tu ts tk < <(summary "$work/sort.$kind")
  read -r pw pu ps pk < <(summary "$work/python.$kind")
  [ -z "${SUMMARY_FILE:-}" ] || echo "$kind $lines $shape $sw $su $ss $sk $tw $tu $ts $tk $pw $pu $ps $pk" >>"$SUMMARY_FILE"
  awk -v sw="$sw" -v su="$su" -v ss="$ss" -v sk="$sk" -v tw="$tw" -v tu="$tu" -v ts="$ts" -v tk="$tk" \
    -v pw="$pw" -v pu="$pu" -v ps="$ps" -v pk="$pk" -v input_kb="$input_kb" 'BEGIN {
    printf "  linhost session  %6.3f s  (user %5.2f s, system %5.2f s)  peak %7.1f MB, %.2f x the input\n", sw, su, ss, sk / 1024, sk / input_kb
    printf "  sort             %6.3f s  (user %5.2f s, system %5.2f s)  peak %7.1f MB\n", tw, tu, ts, tk / 1024
    printf "  Python           %6.3f s  (user %5.2f s, system %5.2f s)  peak %7.1f MB\n", pw, pu, ps, pk / 1024
    printf "  session / sort   %6.2f (time)\n", (tw > 0 ? sw / tw : 0)
    printf "  session / Python %6.2f (time)\n", (pw > 0 ? sw / pw : 0)
  }'
  if [ -n "${BASE_BUILD:-}" ]; then
    read -r bw bu bs bk < <(summary "$work/base.$kind")
    awk -v sw="$sw" -v bw="$bw" -v bu="$bu" -v bs="$bs" -v bk="$bk" -v base="$BASE_BUILD" 'BEGIN {
      printf "  base session     %6.3f s  (user %5.2f s, system %5.2f s)  peak %7.1f MB  (%s)\n", bw, bu, bs, bk / 1024, base
      printf "  session / base   %6.2f (time)\n", (bw > 0 ? sw / bw : 0)
    }'
  fi
  if [ "$shape" = numeric ]; then
    read -r xw xu xs xk < <(summary "$work/text.$kind")
    awk -v sw="$sw" -v xw="$xw" -v xu="$xu" -v xs="$xs" -v xk="$xk" 'BEGIN {
      printf "  (sort here is sort -g; the session sorts by a numeric key over columns 1 to 24)\n"
      printf "  text key session %6.3f s  (user %5.2f s, system %5.2f s)  peak %7.1f MB  (key 1 to 24 as text)\n", xw, xu, xs, xk / 1024
      printf "  numeric / text   %6.2f (time)\n", (xw > 0 ? sw / xw : 0)
    }'
  fi
done

echo "where the session's time went (linhost --profile):"
"$build/editor/linhost" --quiet-progress --profile "$work/session.scn" 2>&1 >/dev/null | grep '^profile'
