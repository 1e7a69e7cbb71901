#!/usr/bin/env python3
"""Checks that each direction board's arrow still shows which way it points where a driver first reads
the board, its plate a few pixels wide: the picture shrunk to 8 by 8 cells must cover a good share of
the plate, and its silhouette must be tallest on the side it points to (the head) and thin at the
other (the shaft), the shaft's side not as tall as the head's.

    check_sign_arrows.py DATA_DIR
"""
import os
import struct
import sys
import zlib

CELLS = 8
# Cells of the 64 a shrunk arrow must darken, and how much of a cell its paint must cover to darken it.
LEAST_CELLS = 16
DARK_SHARE = 0.5


def chunks(data):
    """The (kind, body) chunks of a PNG file's bytes."""
    at = 8
    while at + 8 <= len(data):
        (length,) = struct.unpack_from(">I", data, at)
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def read_alpha(path):
    """The alpha channel of an unfiltered 8-bit RGBA PNG (as the picture generator writes them), rows
    from the top."""
    data = open(path, "rb").read()
    idat = b"".join(body for kind, body in chunks(data) if kind == b"IDAT")
    header = struct.unpack_from(">IIBB", data, 16)  # IHDR comes first
    width, height, depth, colour = header
    if depth != 8 or colour != 6:
        sys.exit("%s is not an 8-bit RGBA picture" % path)
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    if any(raw[y * stride] != 0 for y in range(height)):
        sys.exit("%s has filtered rows" % path)
    return width, height, [[raw[y * stride + 1 + 4 * x + 3] for x in range(width)] for y in range(height)]


def shrunk(width, height, alpha):
    """Which of the CELLS x CELLS cells the paint darkens, rows from the top."""
    cw, ch = width // CELLS, height // CELLS
    return [[sum(alpha[cy * ch + y][cx * cw + x] for y in range(ch) for x in range(cw)) >= DARK_SHARE * 255 * cw * ch
             for cx in range(CELLS)] for cy in range(CELLS)]


def faults(direction, cells):
    """What keeps a shrunk arrow pointing `direction` from reading so, empty when nothing does."""
    found = []
    if sum(map(sum, cells)) < LEAST_CELLS:
        found.append("darkens %d cells of %d, fewer than %d" % (sum(map(sum, cells)), CELLS * CELLS, LEAST_CELLS))
    # The silhouette's extent across the arrow at each step along it, from the tail to the tip.
    if direction == "straight":
        extents = [sum(row) for row in reversed(cells)]
    else:
        columns = [sum(cells[y][x] for y in range(CELLS)) for x in range(CELLS)]
        extents = columns if direction == "right" else list(reversed(columns))
    drawn = [e for e in extents if e]
    if not drawn:
        return found + ["shows nothing"]
    tallest = extents.index(max(extents))
    first = next(i for i, e in enumerate(extents) if e)
    last = max(i for i, e in enumerate(extents) if e)
    if tallest <= (first + last) / 2:
        found.append("is tallest on its tail's side, not at its head")
    if extents[first] >= max(extents):
        found.append("is as tall at its tail as at its head")
    return found


def main():
    data_dir = sys.argv[1]
    failed = False
    for direction in ("left", "right", "straight"):
        path = os.path.join(data_dir, "shaders", "signs", "arrow_%s.png" % direction)
        for fault in faults(direction, shrunk(*read_alpha(path))):
            print("%s: the %s arrow %s" % (path, direction, fault))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
