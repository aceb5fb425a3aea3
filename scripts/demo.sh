#!/usr/bin/env bash
# The main job: installs what the native build needs (only what is missing),
# builds the extension and the stand-in editor (the demo preset, build/demo),
# and plays examples/demo.scn with `linhost --brief`, showing the buffer
# before the sorts, each sort's settings in words, the transcript and the
# buffers after. docs/transcript.md explains every transcript line.
set -euo pipefail
cd "$(dirname "$0")/.."
scenario=examples/demo.scn

scripts/setup.sh demo
log=build/demo-build.log
mkdir -p build
if ! (cmake --preset demo && cmake --build build/demo -j"$(nproc)" --target linhost linarr) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "demo: the build failed (see $log)" >&2
  exit 1
fi

transcript=$(mktemp)
trap 'rm -f "$transcript"' EXIT
if ! build/demo/editor/linhost --brief "$scenario" >"$transcript"; then
  echo "demo: linhost could not play $scenario" >&2
  exit 1
fi

# Prints the transcript in three parts: the buffers the scenario dumps before
# its first run, the events, and the buffers the runner prints at the end.
# A buffer's heading ("buffer NAME [current] none | type T FL FC LL LC") is
# put in words; its lines stay as the transcript prints them.
awk '
  function is_buffer_line(line) { return line ~ /^buffer "/ || line ~ /^\|( |$)/ }
  function heading(line,    name, rest, n, f) {
    match(line, /^buffer "([^"\\]|\\.)*"/)
    name = substr(line, 9, RLENGTH - 9)
    rest = substr(line, RLENGTH + 2)
    n = split(rest, f, " ")
    words = "buffer " name
    if (f[1] == "current") { words = words ", the current one"; shift = 1 } else shift = 0
    if (f[1 + shift] == "none") return words ", nothing selected:"
    if (f[2 + shift] == 4)
      return words sprintf(", column block selected: lines %d-%d, columns %d-%d:",
                           f[3 + shift], f[5 + shift], f[4 + shift], f[6 + shift])
    return words sprintf(", lines %d-%d selected (type %d):", f[3 + shift], f[5 + shift], f[2 + shift])
  }
  function show_buffers(from, to,    k) {
    for (k = from; k <= to; k++) print "  " (line[k] ~ /^buffer "/ ? heading(line[k]) : "  " line[k])
  }
  { line[NR] = $0 }
  END {
    first = 1
    while (first <= NR && is_buffer_line(line[first])) first++
    last = NR
    while (last >= first && is_buffer_line(line[last])) last--
    print "Before:"
    show_buffers(1, first - 1)
    print ""
    print "The sorts, as set in the dialog:"
    while ((getline setting < scenario) > 0)
      if (setting ~ /^# sort: /) print "  " ++runs ". " substr(setting, 9)
    print ""
    print "Transcript (linhost --brief; docs/transcript.md explains each line):"
    for (k = first; k <= last; k++) print "  " line[k]
    print ""
    print "After:"
    show_buffers(last + 1, NR)
  }
' scenario="$scenario" "$transcript"
