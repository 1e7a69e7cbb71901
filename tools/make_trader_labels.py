#!/usr/bin/env python3
"""Paints the boards of the traders a generated home adds to the sample game's (the large world's,
tools/make_large_world.cpp): every trader under HOME/defs/traders whose board ("label_shd") neither the
home nor DATA holds gets one with its name (its translation in HOME/scripts/local.def) in the colours
of the sample trader of the same trade (the part of the file's name after its first "_").

    tools/make_trader_labels.py HOME DATA
Exits 1 naming the trader when a board cannot be painted."""

import os
import re
import sys

from make_pictures import TRADER_BOARDS, trader_board, write

# A "key = value" line of a definition, its value maybe quoted.
ENTRY = re.compile(r'^\s*([A-Za-z0-9_]+)\s*=\s*"?([^"]*?)"?\s*$')


def entries(path):
    with open(path, encoding="utf-8") as text:
        return dict(m.groups() for m in map(ENTRY.match, text) if m)


def main():
    if len(sys.argv) != 3:
        print("usage: make_trader_labels.py HOME DATA", file=sys.stderr)
        return 2
    home, data = sys.argv[1], sys.argv[2]
    translations = entries(os.path.join(home, "scripts", "local.def"))
    looks = {name.split("_", 1)[-1]: (ground, ink) for name, (_, ground, ink) in TRADER_BOARDS.items()}
    folder = os.path.join(home, "defs", "traders")
    painted = 0
    for file in sorted(os.listdir(folder)):
        trader = entries(os.path.join(folder, file))
        label = trader.get("label_shd", "").lstrip("/")
        if not label or any(os.path.exists(os.path.join(root, label)) for root in (home, data)):
            continue
        name = file[: -len(".def")]
        shown = translations.get("trader_" + name, "")
        look = looks.get(name.split("_", 1)[-1])
        if not shown or not look:
            print("make_trader_labels: %s has no name or no sample trader of its trade" % file, file=sys.stderr)
            return 1
        write(home, label[: -len(".shd")] + ".png", trader_board(tuple(shown.split(" ", 1)), *look))
        painted += 1
    print("%s: %d traders' boards painted" % (home, painted))
    return 0


if __name__ == "__main__":
    sys.exit(main())
