#!/usr/bin/env bash
# A save that cannot complete leaves the file as it was: linhost saves a
# buffer over a file
#   1. with each step of the save made to fail in turn (`fail save STEP`);
#   2. onto a full disk: a tmpfs of 64 KB, mounted here when the script may
#      (as root), holding a file of 30,000 bytes that a 92,000-byte buffer is
#      saved over; then a 20,000-byte buffer, which fits beside it, is saved;
#   3. through a symbolic link, and over a file with a second hard link;
#   4. over a read-only file (not natively as root, who may write any file);
# and checks that the file holds exactly its old bytes after each failure
# (and its permission bits, natively), that linhost failed naming the file and
# the system's reason, and that no temporary file is left in the folder; and
# after each save that works, the new bytes, the mode kept, the link still a
# link, the other hard link with the old text.
#
#   tests/save_check.sh LINHOST       natively (ctest runs it so)
#
# or sourced, for the Windows build: `save_checks RUNNER windows`, where
# RUNNER is a command that plays the scenario it is given in the current
# folder (tests/win32/run.sh passes one that runs linhost.exe under Wine).
# Without a tmpfs (not root, or no right to mount) the full-disk case is
# skipped with a line saying so, as is the read-only case natively as root.

# Counts and reports a failed check.
save_fail() {
  echo "FAIL (saving, $save_case): $*" >&2
  save_failures=$((save_failures + 1))
}

# Plays a scenario file in its folder with the runner; its standard error
# goes to FILE.err. Returns the runner's exit status.
save_play() {
  local scenario=$1
  (cd "$(dirname "$scenario")" && "$save_runner" "$(basename "$scenario")" >"$scenario.out" 2>"$scenario.err")
}

# Writes a scenario that makes a buffer of the lines in file $2, arms the
# fault $3 (or none when empty) and saves over path $4; prints nothing.
save_scenario() {
  local scenario=$1 lines=$2 fault=$3 target=$4
  {
    echo "buffer new"
    sed 's/^/| /' "$lines"
    [ -z "$fault" ] || echo "fail save $fault"
    echo "save $target"
  } >"$scenario"
}

# Fails unless the folder holds exactly the files named (no temporary file).
save_expect_only() {
  local folder=$1
  shift
  local have want
  have=$(cd "$folder" && ls -A | sort | tr '\n' ' ')
  want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$have" = "$want" ] || save_fail "the folder holds [$have], not [$want]"
}

# Expects the last play to have failed naming the file and saying why
# (the pattern), with the file as it was (bytes, and mode natively).
save_expect_refused() {
  local scenario=$1 status=$2 file=$3 before=$4 mode=$5 reason=$6
  [ "$status" -ne 0 ] || save_fail "linhost succeeded"
  grep -q "cannot save .*$(basename "$file")" "$scenario.err" || save_fail "the error names no file: $(cat "$scenario.err")"
  grep -qiE "$reason" "$scenario.err" || save_fail "the error gives no reason like /$reason/: $(cat "$scenario.err")"
  cmp -s "$file" "$before" || save_fail "the file changed"
  [ -z "$mode" ] || [ "$(stat -c %a "$file")" = "$mode" ] || save_fail "the mode became $(stat -c %a "$file")"
}

# Writes N lines of 99 characters and a line end (100 bytes each) to a file.
save_lines() {
  awk -v n="$2" -v c="$3" 'BEGIN { for (k = 1; k <= n; k++) printf "%s%07d\n", sprintf("%92s", c), k }' |
    tr ' ' "$3" >"$1"
}

# 1. Each step refused in turn: the file keeps its bytes and mode, no
# temporary file stays, and the error gives the system's reason for it.
save_each_step() {
  local step status folder reason
  declare -A reasons
  if [ "$save_system" = windows ]; then
    reasons=([create]="access|denied" [mode]="access|denied" [write]="space|disk" [flush]="write|device"
             [replace]="process|used|sharing")
  else
    reasons=([create]="permission denied" [mode]="not permitted" [write]="no space" [flush]="input/output"
             [replace]="busy")
  fi
  for step in create mode write flush replace; do
    save_case="fail save $step"
    folder=$save_work/$step
    mkdir -p "$folder"
    save_lines "$folder/file.txt" 30 o
    chmod 640 "$folder/file.txt"
    cp -p "$folder/file.txt" "$save_work/$step.before"
    save_lines "$save_work/$step.lines" 50 n
    save_scenario "$save_work/$step.scn" "$save_work/$step.lines" "$step" "$step/file.txt"
    status=0
    save_play "$save_work/$step.scn" || status=$?
    reason=${reasons[$step]}
    save_expect_refused "$save_work/$step.scn" "$status" "$folder/file.txt" "$save_work/$step.before" \
      "$save_mode_640" "$reason"
    save_expect_only "$folder" file.txt
  done
  # The fault is spent: the same save then works, and keeps the mode.
  save_case="save after the faults"
  save_scenario "$save_work/again.scn" "$save_work/replace.lines" "" "replace/file.txt"
  save_play "$save_work/again.scn" || save_fail "linhost failed: $(cat "$save_work/again.scn.err")"
  cmp -s "$save_work/replace/file.txt" "$save_work/replace.lines" || save_fail "the file has not the new text"
  [ -z "$save_mode_640" ] || [ "$(stat -c %a "$save_work/replace/file.txt")" = 640 ] ||
    save_fail "the mode became $(stat -c %a "$save_work/replace/file.txt")"
  save_expect_only "$save_work/replace" file.txt
}

# 2. A disk that is full: the 92,000 bytes cannot be written, the 30,000 stay;
# 20,000 bytes fit beside them and are saved.
save_full_disk() {
  local disk=$save_work/disk status before=$save_failures
  save_case="full disk"
  mkdir -p "$disk"
  if [ "$(id -u)" -ne 0 ]; then
    echo "skip (saving, full disk): not root, so no 64 KB tmpfs can be mounted"
    return 0
  fi
  if ! mount -t tmpfs -o size=64k,mode=0755 linarr-save-check "$disk" 2>"$save_work/mount.err"; then
    echo "skip (saving, full disk): no 64 KB tmpfs could be mounted ($(head -n 1 "$save_work/mount.err"))"
    return 0
  fi
  (
    trap 'umount "$disk"' EXIT
    save_lines "$disk/file.txt" 300 o
    cp "$disk/file.txt" "$save_work/disk.before"
    save_lines "$save_work/disk.big" 920 b
    save_scenario "$save_work/full.scn" "$save_work/disk.big" "" "disk/file.txt"
    status=0
    save_play "$save_work/full.scn" || status=$?
    save_expect_refused "$save_work/full.scn" "$status" "$disk/file.txt" "$save_work/disk.before" "" \
      "no space|not enough space|disk( is)? full"
    save_expect_only "$disk" file.txt
    save_case="fitting save on the small disk"
    save_lines "$save_work/disk.small" 200 s
    save_scenario "$save_work/fits.scn" "$save_work/disk.small" "" "disk/file.txt"
    save_play "$save_work/fits.scn" || save_fail "linhost failed: $(cat "$save_work/fits.scn.err")"
    cmp -s "$disk/file.txt" "$save_work/disk.small" || save_fail "the file has not the new text"
    save_expect_only "$disk" file.txt
    exit $((save_failures - before))
  ) || save_failures=$((save_failures + $?))
  [ "$save_failures" -ne "$before" ] || echo "saving: a full 64 KB disk kept the file byte for byte, and a fitting save worked"
}

# 3. A symbolic link is saved through: the target gets the text, the link
# stays. A file with a second hard link is replaced under this name only:
# the other name keeps the old text, which is how the save never tears it.
save_links() {
  local folder=$save_work/links
  mkdir -p "$folder/real"
  save_case="symbolic link"
  save_lines "$folder/real/target.txt" 10 o
  ln -s real/target.txt "$folder/link.txt"
  save_lines "$save_work/links.lines" 12 n
  save_scenario "$save_work/symlink.scn" "$save_work/links.lines" "" "links/link.txt"
  save_play "$save_work/symlink.scn" || save_fail "linhost failed: $(cat "$save_work/symlink.scn.err")"
  [ -L "$folder/link.txt" ] || save_fail "the link is no longer a link"
  cmp -s "$folder/real/target.txt" "$save_work/links.lines" || save_fail "the link's target has not the new text"
  save_expect_only "$folder" link.txt real
  save_expect_only "$folder/real" target.txt
  save_case="hard link"
  save_lines "$folder/one.txt" 10 o
  ln "$folder/one.txt" "$folder/two.txt"
  cp "$folder/one.txt" "$save_work/links.before"
  save_scenario "$save_work/hardlink.scn" "$save_work/links.lines" "" "links/one.txt"
  save_play "$save_work/hardlink.scn" || save_fail "linhost failed: $(cat "$save_work/hardlink.scn.err")"
  cmp -s "$folder/one.txt" "$save_work/links.lines" || save_fail "the saved name has not the new text"
  cmp -s "$folder/two.txt" "$save_work/links.before" || save_fail "the other name lost its text"
  save_expect_only "$folder" link.txt real one.txt two.txt
}

# 4. A read-only file (no write permission; on Windows the read-only
# attribute, which Wine gives such a file) is not replaced. Root may write
# any file natively, so there the case is skipped.
save_read_only() {
  local folder=$save_work/locked status
  save_case="read-only file"
  if [ "$save_system" = native ] && [ "$(id -u)" -eq 0 ]; then
    echo "skip (saving, read-only file): root may write any file natively"
    return 0
  fi
  mkdir -p "$folder"
  save_lines "$folder/file.txt" 10 o
  chmod 444 "$folder/file.txt"
  cp -p "$folder/file.txt" "$save_work/locked.before"
  save_scenario "$save_work/locked.scn" "$save_work/links.lines" "" "locked/file.txt"
  status=0
  save_play "$save_work/locked.scn" || status=$?
  save_expect_refused "$save_work/locked.scn" "$status" "$folder/file.txt" "$save_work/locked.before" 444 "read-only"
  save_expect_only "$folder" file.txt
}

# Runs every check with RUNNER ($1) on the system $2 (native or windows);
# returns the number of failures.
save_checks() {
  save_runner=$1
  save_system=${2:-native}
  save_failures=0
  save_work=$(mktemp -d)
  # Windows keeps attributes, not the Unix permission bits.
  save_mode_640=""
  if [ "$save_system" = native ]; then save_mode_640=640; fi
  save_each_step
  save_full_disk
  save_links
  save_read_only
  rm -rf "$save_work"
  if [ "$save_failures" -ne 0 ]; then
    echo "saving: $save_failures check(s) failed" >&2
    return 1
  fi
  echo "saving: every step's failure, the full disk and the links kept the files as they must"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  [ $# -eq 1 ] || {
    echo "usage: tests/save_check.sh LINHOST" >&2
    exit 2
  }
  linhost=$(realpath "$1")
  run_native() { "$linhost" "$@"; }
  save_checks run_native native
fi
