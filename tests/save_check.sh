#!/usr/bin/env bash
# A save keeps the file, and one that cannot complete leaves it as it was:
# linhost saves a buffer over a file
#   1. with each step of the save made to fail in turn (`fail save STEP`),
#      both through a rename (a plain file, natively) and in place (a file
#      with a second hard link, and every file under Windows);
#   2. onto a full disk: a tmpfs of 64 KB, mounted here when the script may
#      (as root), holding a file of 30,000 bytes that a 92,000-byte buffer is
#      saved over; then a 20,000-byte buffer, which fits beside it, is saved;
#   3. through a symbolic link, one that leads nowhere, and over a file with
#      a second hard link;
#   4. over a read-only file (not natively as root, who may write any file);
#   5. over files whose mode, owner, extended attributes and ACL must stay,
#      and under the longest names the system allows;
#   6. natively, over a file the saver may write in a folder he may not;
# and checks that the file holds exactly its old bytes after each failure
# (and its permission bits, natively), that linhost failed naming the file and
# the system's reason, and that no temporary file is left in the folder; and
# after each save that works, the new bytes under every name, the mode,
# owner and attributes kept, the link still a link.
#
#   tests/save_check.sh LINHOST       natively (ctest runs it so)
#
# or sourced, for the Windows build: `save_checks RUNNER windows`, where
# RUNNER is a command that plays the scenario it is given in the current
# folder (tests/win32/run.sh passes one that runs linhost.exe under Wine).
# A case that needs what this machine or user lacks (root for a tmpfs or
# another's file, a second user, setfacl) is skipped with a line saying so.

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

# The steps of a save and the system's words for an injected failure of
# each; through a rename natively, in place on Windows and for a file with
# other hard links.
save_reasons() {
  local way=$1
  if [ "$save_system" = windows ]; then
    echo "create=access|denied backup=space|disk write=space|disk flush=write|device"
  elif [ "$way" = rename ]; then
    echo "create=permission.denied mode=not.permitted write=no.space flush=input/output replace=busy"
  else
    echo "create=permission.denied backup=no.space write=no.space flush=input/output"
  fi
}

# 1. Each step refused in turn, for both ways of saving: the file keeps its
# bytes and mode under every name, no temporary file stays, and the error
# gives the system's reason for it.
save_each_step() {
  local way pair step reason status folder names
  for way in rename in-place; do
    for pair in $(save_reasons "$way"); do
      step=${pair%%=*}
      reason=${pair#*=}
      save_case="fail save $step ($way)"
      folder=$save_work/$way-$step
      mkdir -p "$folder"
      save_lines "$folder/file.txt" 30 o
      chmod 640 "$folder/file.txt"
      names="file.txt"
      if [ "$way" = in-place ]; then
        ln "$folder/file.txt" "$folder/other.txt"
        names="file.txt other.txt"
      fi
      cp -p "$folder/file.txt" "$save_work/$way-$step.before"
      save_lines "$save_work/$way-$step.lines" 50 n
      save_scenario "$save_work/$way-$step.scn" "$save_work/$way-$step.lines" "$step" "$way-$step/file.txt"
      status=0
      save_play "$save_work/$way-$step.scn" || status=$?
      save_expect_refused "$save_work/$way-$step.scn" "$status" "$folder/file.txt" "$save_work/$way-$step.before" \
        "$save_mode_640" "${reason//./ }"
      cmp -s "$folder/file.txt" "$folder/${names##* }" || save_fail "the other name has other bytes"
      # shellcheck disable=SC2086 # the names have no blanks
      save_expect_only "$folder" $names
    done
    # The fault is spent: the same save then works, and keeps the mode.
    save_case="save after the faults ($way)"
    save_scenario "$save_work/again.scn" "$save_work/$way-$step.lines" "" "$way-$step/file.txt"
    save_play "$save_work/again.scn" || save_fail "linhost failed: $(cat "$save_work/again.scn.err")"
    for name in $names; do
      cmp -s "$folder/$name" "$save_work/$way-$step.lines" || save_fail "$name has not the new text"
    done
    [ -z "$save_mode_640" ] || [ "$(stat -c %a "$folder/file.txt")" = 640 ] ||
      save_fail "the mode became $(stat -c %a "$folder/file.txt")"
    # shellcheck disable=SC2086 # the names have no blanks
    save_expect_only "$folder" $names
  done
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
# stays; one that leads nowhere is refused and stays as it was. A file with
# a second hard link shows the new text under both names.
save_links() {
  local folder=$save_work/links status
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
  save_case="link that leads nowhere"
  ln -s real/none.txt "$folder/nowhere.txt"
  save_scenario "$save_work/nowhere.scn" "$save_work/links.lines" "" "links/nowhere.txt"
  status=0
  save_play "$save_work/nowhere.scn" || status=$?
  [ "$status" -ne 0 ] || save_fail "linhost saved through a link that leads nowhere"
  grep -qi "leads to no file" "$save_work/nowhere.scn.err" || save_fail "the error says: $(cat "$save_work/nowhere.scn.err")"
  [ -L "$folder/nowhere.txt" ] || save_fail "the link is no longer a link"
  save_expect_only "$folder" link.txt nowhere.txt real
  save_expect_only "$folder/real" target.txt
  rm "$folder/nowhere.txt"
  save_case="hard link"
  save_lines "$folder/one.txt" 10 o
  ln "$folder/one.txt" "$folder/two.txt"
  save_scenario "$save_work/hardlink.scn" "$save_work/links.lines" "" "links/one.txt"
  save_play "$save_work/hardlink.scn" || save_fail "linhost failed: $(cat "$save_work/hardlink.scn.err")"
  cmp -s "$folder/one.txt" "$save_work/links.lines" || save_fail "the saved name has not the new text"
  cmp -s "$folder/two.txt" "$save_work/links.lines" || save_fail "the other name has not the new text"
  [ "$(stat -c %h "$folder/one.txt")" = 2 ] || save_fail "the file has $(stat -c %h "$folder/one.txt") name(s), not 2"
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

# What a file is besides its bytes, on one line: mode, owner, group, and
# its extended attributes and ACL where the tools to read them are here.
save_facts() {
  stat -c '%a %U %G' "$1"
  if command -v getfattr >/dev/null 2>&1; then getfattr --absolute-names -d -m '^user\.' "$1" 2>/dev/null; fi
  if command -v getfacl >/dev/null 2>&1; then getfacl --absolute-names --omit-header "$1" 2>/dev/null; fi
}

# Saves the buffer of new lines over folder/name and expects the new text,
# the same facts as before and no other file in the folder.
save_expect_kept() {
  local folder=$1 name=$2 before scenario=$save_work/kept.scn
  before=$(save_facts "$folder/$name")
  save_scenario "$scenario" "$save_work/kept.lines" "" "${folder#"$save_work"/}/$name"
  save_play "$scenario" || save_fail "linhost failed: $(cat "$scenario.err")"
  cmp -s "$folder/$name" "$save_work/kept.lines" || save_fail "the file has not the new text"
  [ "$(save_facts "$folder/$name")" = "$before" ] ||
    save_fail "the file was [$before], it is [$(save_facts "$folder/$name")]"
  save_expect_only "$folder" "$name"
}

# 5. What the file is stays: its mode (natively and under Wine alike: the
# Windows build writes a file in place), another user's file saved by root,
# an extended attribute and an ACL; and a name of 255 bytes, ASCII and CJK,
# can be saved. (Under Wine the runner's paths are in the ANSI code page,
# which has no CJK characters, so there the CJK name is left out.)
save_kept() {
  local folder mode
  save_lines "$save_work/kept.lines" 12 k
  for mode in 600 640 755 4750; do
    save_case="mode $mode"
    folder=$save_work/kept-$mode
    mkdir -p "$folder"
    save_lines "$folder/file.txt" 10 o
    chmod "$mode" "$folder/file.txt"
    save_expect_kept "$folder" file.txt
  done
  save_case="another user's file"
  if [ "$(id -u)" -eq 0 ]; then
    folder=$save_work/kept-owner
    mkdir -p "$folder"
    save_lines "$folder/file.txt" 10 o
    chown nobody:nogroup "$folder/file.txt"
    chmod 664 "$folder/file.txt"
    save_expect_kept "$folder" file.txt
  else
    echo "skip (saving, another user's file): only root may make one"
  fi
  save_case="extended attribute and ACL"
  if command -v setfattr >/dev/null 2>&1 && command -v setfacl >/dev/null 2>&1; then
    folder=$save_work/kept-attributes
    mkdir -p "$folder"
    save_lines "$folder/file.txt" 10 o
    chmod 640 "$folder/file.txt"
    setfattr -n user.linarr.note -v kept "$folder/file.txt"
    setfacl -m u:nobody:r "$folder/file.txt"
    save_expect_kept "$folder" file.txt
  else
    echo "skip (saving, extended attribute and ACL): setfattr and setfacl are not here"
  fi
  save_case="longest names"
  folder=$save_work/kept-names
  mkdir -p "$folder"
  local ascii cjk
  ascii=$(printf 'a%.0s' $(seq 251)).txt
  cjk=$(printf '\xe6\x96\x87%.0s' $(seq 85))
  [ "$save_system" = windows ] && cjk=""
  for name in "$ascii" $cjk; do
    rm -f "$folder"/*
    save_lines "$folder/$name" 10 o
    save_expect_kept "$folder" "$name"
  done
}

# 6. A file the saver may write, in a folder he may not: natively it is
# written in place (as another user when run as root, who may write any
# folder), and the copy of its old text goes to the temporary folder.
save_unwritable_folder() {
  local folder=$save_work/locked-folder as=()
  save_case="folder that may not be written"
  if [ "$(id -u)" -eq 0 ]; then
    if ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null ||
       ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$save_linhost"; then
      echo "skip (saving, folder that may not be written): nobody may not run $save_linhost here"
      return 0
    fi
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups env TMPDIR="$save_work/nobody-tmp")
    mkdir -p "$save_work/nobody-tmp"
    chown nobody:nogroup "$save_work/nobody-tmp"
  fi
  mkdir -p "$folder"
  save_lines "$folder/file.txt" 10 o
  chmod 666 "$folder/file.txt"
  chmod 555 "$folder"
  save_lines "$save_work/folder.lines" 12 f
  save_scenario "$save_work/folder.scn" "$save_work/folder.lines" "" "locked-folder/file.txt"
  chmod 755 "$save_work"
  (cd "$save_work" && "${as[@]}" "$save_linhost" folder.scn >folder.scn.out 2>folder.scn.err) ||
    save_fail "linhost failed: $(cat "$save_work/folder.scn.err")"
  cmp -s "$folder/file.txt" "$save_work/folder.lines" || save_fail "the file has not the new text"
  [ "$(stat -c %a "$folder/file.txt")" = 666 ] || save_fail "the mode became $(stat -c %a "$folder/file.txt")"
  save_expect_only "$folder" file.txt
  chmod 755 "$folder"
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
  save_kept
  [ "$save_system" = windows ] || save_unwritable_folder
  rm -rf "$save_work"
  if [ "$save_failures" -ne 0 ]; then
    echo "saving: $save_failures check(s) failed" >&2
    return 1
  fi
  echo "saving: every step's failure, the full disk, the links, the modes, owners, attributes and names kept the files as they must"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  [ $# -eq 1 ] || {
    echo "usage: tests/save_check.sh LINHOST" >&2
    exit 2
  }
  save_linhost=$(realpath "$1")
  run_native() { "$save_linhost" "$@"; }
  save_checks run_native native
fi
