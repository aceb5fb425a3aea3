#!/usr/bin/env python3
"""Sorts a file as a session sorts it, with Python's Timsort (list.sort, the
sort behind sorted), for bench/session.sh and bench/zoo_sessions.sh to time
beside linhost and sort.

    bench/python_sort.py INPUT OUTPUT [numeric]

Reads the lines as bytes, without their line ends, and writes them sorted
by their first 255 bytes, then by the whole line (the dialog's default key
over columns 1 to 255, with the whole line deciding between equal keys as
LC_ALL=C sort does; the inputs hold no tabs, which the session would expand),
each ended by "\n"; with numeric, by the number in columns 1 to 24 (sort -g's
key for the numeric shape), lines without one first.
"""
import sys

source, target = sys.argv[1], sys.argv[2]
numeric = len(sys.argv) > 3 and sys.argv[3] == "numeric"
with open(source, "rb") as data:
    lines = data.read().split(b"\n")
if lines[-1] == b"":
    lines.pop()  # what follows the last line end


def number(line):
    """The number in columns 1 to 24, or minus infinity when there is none."""
    try:
        return float(line[:24])
    except ValueError:
        return float("-inf")


if numeric:
    lines.sort(key=number)
elif any(len(line) > 255 for line in lines):
    lines.sort(key=lambda line: (line[:255], line))
else:
    lines.sort()  # every key is its whole line
with open(target, "wb") as out:
    out.write(b"\n".join(lines) + (b"\n" if lines else b""))
