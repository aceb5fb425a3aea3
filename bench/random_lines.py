#!/usr/bin/env python3
"""Writes COUNT lines of random printable ASCII, 20 to 80 characters each,
from a fixed seed, to PATH: the input of the whole-session benchmarks that
need big files quickly (tens of millions of lines).

    bench/random_lines.py COUNT PATH
"""
import random
import sys

# Bytes 0 to 255 mapped onto the printable characters 32 to 126.
PRINTABLE = bytes(32 + b % 95 for b in range(256))
# Lines made at a time, so that memory stays small whatever the count.
CHUNK = 100_000


def write_lines(count, path):
    rng = random.Random(20240901)
    with open(path, "wb") as out:
        for first in range(0, count, CHUNK):
            n = min(CHUNK, count - first)
            lengths = [rng.randint(20, 80) for _ in range(n)]
            text = rng.randbytes(sum(lengths)).translate(PRINTABLE)
            lines, at = [], 0
            for length in lengths:
                lines.append(text[at : at + length])
                at += length
            out.write(b"\n".join(lines) + b"\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_lines(int(sys.argv[1]), sys.argv[2])
