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
if shape == "numeric":
    lines = [number() + " " + "".join(random.choices(printable, k=random.randint(20, 60)))
             for _ in range(count)]
elif shape == "equal":
    lines = [line()] * count
elif shape == "descending-ties":
    lines = ["%07d" % (count // 2 - i // 2) for i in range(count)]
elif shape == "largest-first":
    lines = ["%07d" % (i if i else count) for i in range(count)]
else:
    lines = [line() for _ in range(count)]
    if shape != "random":
        lines = sorted(set(lines))  # distinct, as a strictly decreasing range needs
        while len(lines) < count:
            lines = sorted(set(lines + [line() for _ in range(count - len(lines))]))
        if shape == "reversed":
            lines.reverse()
with open(path, "w", newline="\n") as out:
    out.writelines(text + "\n" for text in lines)
