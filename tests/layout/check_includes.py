#!/usr/bin/env python3
"""Checks that the project's folders depend one way and that no files include
one another in a circle.

    tests/layout/check_includes.py [ROOT]

The extension's layers, bottom up: host/ (the host API and the widths),
engine/, dialog/, library/. Each includes only its own folder and those below
it; dialog/ and library/ also include the resource ids (resources/), which the
resource script shares with them. The stand-ins see the extension only through the host API: editor/
includes host/ but no other folder of the extension, and platform/ includes
neither the extension (but for the resources it embeds) nor editor/. A file and its header count as one piece;
no pieces may include each other in a circle. Prints every broken rule and
exits 1 when there is one.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDERS = ["host", "engine", "dialog", "library", "resources", "editor", "platform", "tools", "tests", "bench"]
# Folders whose includes resolve from places other than the including file's
# own folder and the top of the tree, as the builds set them.
SEARCH = ["tests", "editor", "editor/runner", "platform", "platform/include", "platform/win32"]
# The folders of the tree each folder may include, itself always included.
ALLOWED = {
    "host": {"host"},
    "engine": {"host", "engine"},
    "dialog": {"host", "engine", "dialog", "resources"},
    "library": {"host", "engine", "dialog", "library", "resources"},
    "editor": {"host", "editor", "platform"},
    "platform": {"host", "platform", "resources"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return os.path.relpath(path, ROOT).split(os.sep)[0]


def sources():
    for top in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if d not in ("corpus", "build")]
            for name in files:
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(base, name)


def resolve(including, name):
    for base in [os.path.dirname(including), ROOT] + [os.path.join(ROOT, d) for d in SEARCH]:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def piece(path):
    return os.path.splitext(os.path.relpath(path, ROOT))[0]


def main():
    faults = []
    graph = {}
    for path in sources():
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        for name in INCLUDE.findall(text):
            target = resolve(path, name)
            if target is None:
                faults.append(f"{os.path.relpath(path, ROOT)}: includes \"{name}\", which is not in the tree")
                continue
            here, there = folder_of(path), folder_of(target)
            if here in ALLOWED and there not in ALLOWED[here]:
                faults.append(f"{os.path.relpath(path, ROOT)}: includes {os.path.relpath(target, ROOT)}, "
                              f"but {here}/ may include only {', '.join(sorted(ALLOWED[here]))}")
            if piece(path) != piece(target):
                graph.setdefault(piece(path), set()).add(piece(target))
    faults += cycles(graph)
    for fault in faults:
        print(fault)
    print(f"include rules: {len(faults)} broken" if faults else "include rules: every folder depends one way, no cycles")
    return 1 if faults else 0


def cycles(graph):
    """Returns a line for each circle of pieces found, by depth-first search."""
    found = []
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for next_node in sorted(graph.get(node, ())):
            if state.get(next_node) == "open":
                circle = stack[stack.index(next_node):] + [next_node]
                found.append("include cycle: " + " -> ".join(circle))
            elif next_node not in state:
                visit(next_node)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


if __name__ == "__main__":
    sys.exit(main())
