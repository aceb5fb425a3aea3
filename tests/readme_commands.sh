#!/usr/bin/env bash
# Plays the commands the README shows, as a newcomer would type them, so that
# none of them rots: every line of the README's shell blocks and every preset
# command of its build table is run from the top of the tree, with FILE and
# FILE.scn standing for a small file and a scenario of the examples. The test
# command runs this after the builds it makes, so only what they leave to do
# takes time (the demo's build, the Wine runs).
#
# Left out, each with its reason: scripts/test.sh (it is what runs this),
# and the commands that need a display of the user's (--visible, and Linpad
# on "your display"); their virtual-display forms are played.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'pear\napple\nfig\n' >"$work/fruit.txt"

# The commands: the lines of the README's ``` blocks and the `cmake ...`
# commands of its build table, less what is said above.
python3 - README.md >"$work/commands" <<'PYTHON'
import re, sys
text = open(sys.argv[1]).read()
commands = []
for block in re.findall(r"^```\n(.*?)^```", text, re.S | re.M):
    for line in block.splitlines():
        command = line.split("  #")[0].strip()
        if re.match(r"scripts/\S+\.sh\b", command):
            commands.append(command)
for command in re.findall(r"^\| `\w+` \| `(cmake [^`]*)` \|", text, re.M):
    commands.append(command)
for command in re.findall(r"`(cmake --preset \w+ && cmake --build build/\w+ --target \w+)`", text):
    commands.append(command)
print("\n".join(commands))
PYTHON

played=0
while IFS= read -r command; do
  case "$command" in
    scripts/test.sh* | *--visible* | "scripts/linpad.sh FILE") echo "readme: left out: $command"; continue ;;
  esac
  command=${command//FILE.scn/examples/numeric_key.scn}
  command=${command//FILE/$work/fruit.txt}
  echo "readme: $command"
  if ! bash -c "$command" >"$work/output" 2>&1; then
    tail -n 30 "$work/output"
    echo "readme: this command of the README failed: $command" >&2
    exit 1
  fi
  played=$((played + 1))
done <"$work/commands"
[ "$played" -gt 0 ] || { echo "readme: no command found in README.md" >&2; exit 1; }
# A scenario played by the runner the demo built, as the README says.
build/demo/editor/linhost --brief examples/numeric_key.scn >/dev/null
[ -s build/win32/linpad.png ] || { echo "readme: Linpad's --virtual run left no picture" >&2; exit 1; }
echo "readme: played $played commands"
