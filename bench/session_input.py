#!/usr/bin/env python3
"""Writes the input of a whole-session benchmark (bench/session.sh, bench/scaling.sh).

    bench/session_input.py LINES PATH SHAPE

LINES lines of random printable ASCII, 20 to 80 characters each, from a fixed
seed, arranged by SHAPE: random, sorted, reversed (sorted, then turned round;
the lines are distinct) or equal (one line repeated); for numeric, lines that
begin with a number right-aligned in 24 columns (an integer, a decimal or one
with an exponent), then 20 to 60 random characters; for descending-ties and
largest-first, seven-digit numbers: n/2 - i/2 for line i (descending, each
value twice), and n for line 0, i for the others (the largest first, the rest
ascending).
"""
import random, sys
count, path, shape = int(sys.argv[1]), sys.argv[2], sys.argv[3]
random.seed(20240901)
printable = [chr(c) for c in range(32, 127)]
def line():
    return "".join(random.choices(printable, k=random.randint(20, 80)))
def number():
    whole = random.randint(-10**9, 10**9)
    form = random.randrange(3)
    if form == 0:
        text = str(whole)
    elif form == 1:
        text = "%.4f" % (whole / 1000 + random.randrange(10000) / 1e7)
    else:
        text = "%.6e" % (whole * 10.0 ** random.randint(-20, 20))
    return "%24s" % text
def displaced(lines, share, place):
    """The lines with a share of them, drawn at random, each moved from its
    index i to just after the line at index place(i)."""
    moved = set(random.sample(range(len(lines)), int(len(lines) * share)))
    where = [place(i) + 0.5 if i in moved else i for i in range(len(lines))]
    return [lines[i] for i in sorted(range(len(lines)), key=where.__getitem__)]
if shape == "numeric":
    lines = [number() + " " + "".join(random.choices(printable, k=random.randint(20, 60)))
             for _ in range(count)]
elif shape == "equal":
    lines = [line()] * count
elif shape == "descending-ties":
    lines = ["%07d" % (count // 2 - i // 2) for i in range(count)]
elif shape == "largest-first":
    lines = ["%07d" % (i if i else count) for i in range(count)]
elif shape == "late":
    stamp, lines = 0, []
    for _ in range(count):
        stamp += random.randint(1, 20)
        seconds, millis = divmod(stamp, 1000)
        minutes, seconds = divmod(seconds, 60)
        hours, minutes = divmod(minutes, 60)
        days, hours = divmod(hours, 24)
        lines.append("2024-09-%02d %02d:%02d:%02d.%03d %s" % (1 + days, hours, minutes, seconds, millis,
                                                           "".join(random.choices(printable, k=random.randint(20, 60)))))
    lines = displaced(lines, 0.02, lambda i: i + random.randint(1, 1000))
else:
    lines = [line() for _ in range(count)]
    if shape == "runs":
        runs = 10
        lines = sum((sorted(lines[r * count // runs:(r + 1) * count // runs]) for r in range(runs)), [])
    elif shape == "appended":
        added = count // 100
        lines = sorted(lines[added:]) + lines[:added]
    elif shape == "moved":
        lines = displaced(sorted(lines), 0.01, lambda i: random.randrange(count))
    elif shape != "random":
        lines = sorted(set(lines))  # distinct, as a strictly decreasing range needs
        while len(lines) < count:
            lines = sorted(set(lines + [line() for _ in range(count - len(lines))]))
        if shape == "reversed":
            lines.reverse()
with open(path, "w", newline="\n") as out:
    out.writelines(text + "\n" for text in lines)
