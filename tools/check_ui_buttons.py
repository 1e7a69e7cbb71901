#!/usr/bin/env python3
"""Checks the buttons of the sample game's UI scripts as the common button draws them: a look whose
template gives "width" or "height" (data/defs/ui/btn.def) replaces the script's right or top edge, so
a row of buttons written narrower or lower than their look would overlap one another or leave the
screen. Lists every button (and drop-down) of a window that, sized by its look, overlaps another one of
the same window or stands out of the 1024 x 768 reference screen. Lists too every component drawn over a framed panel (a text whose look stretches the panel
picture over its rectangle) that does not lie wholly inside the panel's frame: the frame is stretched
with the picture, so its width is a share of the panel's size. Exits 1 when any does.

    python3 tools/check_ui_buttons.py [REPOSITORY]
"""
import os
import re
import sys

SCREEN = (0.0, 1024.0, 768.0, 0.0)
SIZED = ("ui.comp.common.button", "ui.comp.common.dropdown")
# The panel picture (tools/make_pictures.py) has a frame of 3 texels; filtering blends one texel more
# into the inside, so a component must keep 4 texels' share of the panel's size from each edge.
PANEL_PICTURE = "/ui/pics/panel.shd"
PANEL_FRAME_TEXELS = 4.0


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


def panel_frame_shares(data):
    """The share of a panel's width and height its frame covers, from the picture's size."""
    with open(os.path.join(data, PANEL_PICTURE.lstrip("/")), encoding="utf-8") as source:
        width, height = (float(v) for v in re.search(r"texture (\d+) (\d+)", source.read()).groups())
    return PANEL_FRAME_TEXELS / width, PANEL_FRAME_TEXELS / height


def panel_looks(path):
    """Names of the text looks (data/defs/ui/txt.def) that stretch the panel picture over the text."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    looks = set()
    for match in re.finditer(r"^\w+ : template \{(.*?)^\}", text, re.S | re.M):
        body = match.group(1)
        name = re.search(r"^\s*name = (\w+)", body, re.M)
        if name and re.search(r"<img src=" + re.escape(PANEL_PICTURE) + r" xscale=stretch yscale=stretch", body):
            looks.add(name.group(1))
    return looks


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


def plain_rect(node):
    rect = property_of(node, "rect")
    return tuple(float(v) for v in rect.split()) if rect else None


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


def text_looks(path):
    """The text looks that draw only their text, no picture behind it, by name: the side their letters
    start from ("left" or "right"), None for centred letters, which reach neither edge."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    looks = {}
    for match in re.finditer(r"^\w+ : template \{(.*?)^\}", text, re.S | re.M):
        body = match.group(1)
        name = re.search(r"^\s*name = (\w+)", body, re.M)
        if name and "<img" not in body:
            align = re.search(r"hstyle=(\w+)", body)
            looks[name.group(1)] = {"right": "right", "center": None}.get(align.group(1) if align else "", "left")
    return looks


def drawn_in_order(group, sizes, bare_texts, drawn):
    """Every component of a window's tree with the part of its rectangle it draws on (buttons sized by
    their looks), in drawing order: a parent before its children, siblings in script order. A text of a
    look without a picture draws only its letters, from one side: it reaches only that side (and
    neither when centred). A drop-down's list opens over everything, so it does not count."""
    for child in group["children"]:
        rect = sized_rect(child, sizes) if child["class"] in SIZED else plain_rect(child)
        if child["class"] in ("ui.comp.group", "ui.comp.text") or not rect or rect[0] >= rect[1] or rect[3] >= rect[2]:
            rect = None
        elif child["class"] == "ui.comp.common.text" and (property_of(child, "look") or "plain") in bare_texts:
            # Letters keep to the middle of their line; only the side they start from is checked.
            side = bare_texts[property_of(child, "look") or "plain"]
            middle = (rect[2] + rect[3]) / 2
            if side == "left":
                rect = (rect[0], rect[0] + 1, middle, middle - 1)
            elif side == "right":
                rect = (rect[1] - 1, rect[1], middle, middle - 1)
            else:
                rect = None
        if rect:
            drawn.append((child, rect))
        if child["class"] != "ui.comp.common.dropdown":
            drawn_in_order(child, sizes, bare_texts, drawn)
    return drawn


def check_panels(path, window, sizes, looks, problems):
    """Each component drawn after a framed panel and over it lies inside the panel's frame."""
    panels, bare_texts, (share_x, share_y) = looks
    drawn = drawn_in_order(window, sizes, bare_texts, [])
    for i, (panel, outer) in enumerate(drawn):
        if panel["class"] != "ui.comp.common.text" or property_of(panel, "look") not in panels:
            continue
        frame_x = (outer[1] - outer[0]) * share_x
        frame_y = (outer[2] - outer[3]) * share_y
        inner = (outer[0] + frame_x, outer[1] - frame_x, outer[2] - frame_y, outer[3] + frame_y)
        for node, rect in drawn[i + 1:]:
            if not overlap(rect, outer):
                continue
            if rect[0] < inner[0] or rect[1] > inner[1] or rect[2] > inner[2] or rect[3] < inner[3]:
                problems.append("%s: %s %s at %s runs onto the frame of the panel at %s (inside %s)" % (
                    path, node["class"], property_of(node, "value") or property_of(node, "id") or "", rect, outer,
                    tuple(round(v, 1) for v in inner)))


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
    looks = (panel_looks(os.path.join(data, "defs", "ui", "txt.def")),
             text_looks(os.path.join(data, "defs", "ui", "txt.def")), panel_frame_shares(data))
    problems = []
    for folder, _, files in sorted(os.walk(os.path.join(data, "ui"))):
        for name in sorted(files):
            if name.endswith(".esc"):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    for window in entities(source.read()):
                        check_window(os.path.relpath(path, root), window, sizes, problems)
                        check_panels(os.path.relpath(path, root), window, sizes, looks, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
