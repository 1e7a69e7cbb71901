#!/usr/bin/env python3
"""Checks the buttons of the sample game's UI scripts as the common button draws them: a look whose
template gives "width" or "height" (data/defs/ui/btn.def) replaces the script's right or top edge, so
a row of buttons written narrower or lower than their look would overlap one another or leave the
screen. Lists every button (and drop-down) of a window that, sized by its look, overlaps another one of
the same window or stands out of the 1024 x 768 reference screen. Exits 1 when any does.

    python3 tools/check_ui_buttons.py [REPOSITORY]
"""
import os
import re
import sys

SCREEN = (0.0, 1024.0, 768.0, 0.0)
SIZED = ("ui.comp.common.button", "ui.comp.common.dropdown")


def template_sizes(path):
    """Width and height (None when absent) of each template of a template file, by name."""
    sizes = {}
    with open(path, encoding="utf-8") as source:
        text = source.read()
    for match in re.finditer(r"^\w+ : template \{(.*?)^\}", text, re.S | re.M):
        body = match.group(1)
        name = re.search(r"^\s*name = (\w+)", body, re.M)
        width = re.search(r"^\s*width = ([\d.]+)", body, re.M)
        height = re.search(r"^\s*height = ([\d.]+)", body, re.M)
        if name:
            sizes[name.group(1)] = (float(width.group(1)) if width else None,
                                    float(height.group(1)) if height else None)
    return sizes


def entities(text):
    """The entity tree of a UI script: (class, properties text, children) for each top-level entity."""
    position, stack, roots = 0, [], []
    pattern = re.compile(r"entity\s+([\w.]+)\s*\{|\}|//[^\n]*|\"(?:[^\"\\]|\\.)*\"")
    for match in pattern.finditer(text):
        token = match.group(0)
        if token.startswith("//") or token.startswith('"'):
            continue
        if token == "}":
            if stack:
                node = stack.pop()
                node["own"] += text[node["mark"]:match.start()]
            if stack:
                stack[-1]["mark"] = match.end()
            continue
        node = {"class": match.group(1), "own": "", "children": [], "mark": match.end()}
        if stack:
            stack[-1]["own"] += text[stack[-1]["mark"]:match.start()]
            stack[-1]["children"].append(node)
        else:
            roots.append(node)
        stack.append(node)
    return roots


def property_of(node, name):
    match = re.search(r"(?:^|[;{\s])" + name + r"\s*=\s*(\"(?:[^\"\\]|\\.)*\"|[^;]+);", node["own"])
    return match.group(1).strip().strip('"') if match else None


def sized_rect(node, sizes):
    """The button's rectangle (left, right, top, bottom) once its look has sized it, or None."""
    rect = property_of(node, "rect")
    if not rect:
        return None
    left, right, top, bottom = (float(v) for v in rect.split())
    width, height = sizes.get(property_of(node, "look") or "", (None, None))
    if width is not None:
        right = left + width
    if height is not None:
        top = bottom + height
    return left, right, top, bottom


def overlap(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[3] < b[2] and b[3] < a[2]


def window_buttons(group, sizes, buttons):
    """Every button of a window's tree with its sized rectangle, depth first."""
    for child in group["children"]:
        if child["class"] in SIZED:
            rect = sized_rect(child, sizes)
            if rect:
                buttons.append((child, rect))
        window_buttons(child, sizes, buttons)
    return buttons


def check_window(path, window, sizes, problems):
    buttons = window_buttons(window, sizes, [])
    for i, (node, rect) in enumerate(buttons):
        label = "%s: %s %s" % (path, node["class"], property_of(node, "value") or property_of(node, "id") or "")
        if rect[0] < SCREEN[0] or rect[1] > SCREEN[1] or rect[2] > SCREEN[2] or rect[3] < SCREEN[3]:
            problems.append("%s sized %s leaves the screen" % (label, rect))
        for other, other_rect in buttons[i + 1:]:
            if overlap(rect, other_rect):
                problems.append("%s sized %s overlaps %s sized %s" % (
                    label, rect, property_of(other, "value") or property_of(other, "id"), other_rect))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    data = os.path.join(root, "data")
    sizes = template_sizes(os.path.join(data, "defs", "ui", "btn.def"))
    problems = []
    for folder, _, files in sorted(os.walk(os.path.join(data, "ui"))):
        for name in sorted(files):
            if name.endswith(".esc"):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    for window in entities(source.read()):
                        check_window(os.path.relpath(path, root), window, sizes, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
