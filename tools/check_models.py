#!/usr/bin/env python3
"""Checks the sample game's generated models as a player would see them put together:

- every part that moves with a bone lies on that bone (such a part is drawn in the bone's frame, so
  its box reaches that frame's origin);
- every truck, trailer and AI car stands on its wheels: the wheels of a make all reach one ground,
  nothing of the vehicle goes below it, and a trailer's landing legs reach it too;
- nothing floats: each part of an assembled vehicle is joined to its wheels through parts that touch,
  and each scenery model stands on the ground with every part joined to it the same way.

    tools/check_models.py [DATA_DIR]      (default: the repository's data/)

Prints one line per fault and exits 1 when there is any.
"""
import os
import re
import sys

# How far two boxes may stand apart and still touch, and how far a wheel's bottom may miss the ground.
TOUCH = 3.0
GROUND_TOLERANCE = 0.5


def read_model(path):
    """The bones (model-space places) and parts (name -> (bone or None, vertices)) of a text model; the
    vertices of a part on a turned bone are turned with it into the model's axes (still about the bone's
    place)."""
    with open(path, encoding="ascii") as source:
        text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", source.read(), flags=re.S)
    words = text.replace("{", " { ").replace("}", " } ").split()
    bones, turns, parts, k = {}, {}, {}, 2
    while k < len(words):
        kind, name = words[k], words[k + 1].strip('"')
        k += 3
        fields = {}
        while words[k] != "}":
            key = words[k]
            if key == "matrix":
                fields[key] = [float(w) for w in words[k + 1:k + 17]]
                k += 17
            elif words[k + 1] == "{":
                end = words.index("}", k + 2)
                fields[key] = [float(w) for w in words[k + 2:end]]
                k = end + 1
            else:
                fields[key] = words[k + 1].strip('"')
                k += 2
        k += 1
        if kind == "bone":
            parent = bones.get(fields.get("parent"), (0.0, 0.0, 0.0))
            matrix = fields.get("matrix", [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0])
            bones[name] = (parent[0] + matrix[3], parent[1] + matrix[7], parent[2] + matrix[11])
            turns[name] = (matrix[0:3], matrix[4:7], matrix[8:11])
        else:
            p = fields.get("positions", [])
            parts[name] = (fields.get("bone"), [tuple(p[i:i + 3]) for i in range(0, len(p), 3)])
    for name, (bone, vertices) in parts.items():
        if bone in turns:
            rows = turns[bone]
            parts[name] = (bone, [tuple(sum(r[i] * v[i] for i in range(3)) for r in rows) for v in vertices])
    return bones, parts


def box_of(points, offset=(0.0, 0.0, 0.0)):
    if not points:
        return None
    return tuple(min(p[a] for p in points) + offset[a] for a in range(3)), \
        tuple(max(p[a] for p in points) + offset[a] for a in range(3))


def touching(a, b):
    return all(a[0][k] - TOUCH <= b[1][k] and b[0][k] - TOUCH <= a[1][k] for k in range(3))


def unreached(boxes, grounded):
    """The labels of `boxes` ((label, box) pairs) joined to no box of `grounded` through touching boxes."""
    reached, waiting = [], list(grounded)
    left = list(boxes)
    while waiting:
        box = waiting.pop()
        touched = [item for item in left if touching(item[1], box)]
        left = [item for item in left if item not in touched]
        waiting += [b for _, b in touched]
    return [label for label, _ in left]


def read_def(path):
    with open(path, encoding="ascii") as source:
        return dict((m.group(1), m.group(2).strip('"')) for m in re.finditer(r"^\s*(\w+)\s*=\s*(.+?)\s*$", source.read(), re.M))


def point(text):
    return tuple(float(v) for v in text.split(",")) if text else (0.0, 0.0, 0.0)


class Assembly:
    """The parts of one vehicle put together, each as (label, box), and its wheels."""

    def __init__(self, name):
        self.name, self.parts, self.wheels, self.faults = name, [], [], []

    def add_model(self, label, path, offset=(0.0, 0.0, 0.0), skip=()):
        bones, parts = read_model(path)
        for part, (bone, vertices) in parts.items():
            # A part on a bone is drawn in the bone's frame: it lies on the bone when it reaches the
            # bone's origin, and stands in the model where the bone stands.
            if bone and vertices and not touching(box_of(vertices), ((0.0, 0.0, 0.0),) * 2):
                self.faults.append("%s: %s part %s is off its bone %s" % (self.name, label, part, bone))
            place = tuple(b + o for b, o in zip(bones[bone], offset)) if bone else offset
            box = box_of(vertices, place)
            if box and part not in skip:
                self.parts.append(("%s part %s" % (label, part), box))
        return bones, parts

    def add_wheels(self, places, wheel_path, parts=None):
        _, wheel_parts = read_model(wheel_path)
        vertices = [v for name, (_, vs) in wheel_parts.items() if parts is None or name in parts for v in vs]
        radius = max(max(abs(v[1]), abs(v[2])) for v in vertices)
        half_width = max(abs(v[0]) for v in vertices)
        for place in places:
            x, y, z = place
            self.wheels.append(((x - half_width, y - radius, z - radius), (x + half_width, y + radius, z + radius)))

    def check(self, must_reach_ground=()):
        """The wheels reach one ground, nothing lies below it, and every part touches another."""
        if not self.wheels:
            return self.faults + ["%s: no wheels" % self.name]
        bottoms = [w[0][1] for w in self.wheels]
        ground = min(bottoms)
        if max(bottoms) - ground > GROUND_TOLERANCE:
            self.faults.append("%s: its wheels stand at different heights %s" % (self.name, sorted(set(bottoms))))
        for label, box in self.parts:
            if box[0][1] < ground - GROUND_TOLERANCE:
                self.faults.append("%s: %s reaches %.1f below the ground at %.1f" % (self.name, label, ground - box[0][1], ground))
        for label in unreached(self.parts, self.wheels):
            self.faults.append("%s: %s floats, joined to the wheels by no other part" % (self.name, label))
        for label in must_reach_ground:
            for name, box in self.parts:
                if name.endswith(label) and abs(box[0][1] - ground) > GROUND_TOLERANCE:
                    self.faults.append("%s: %s ends %.1f above the ground" % (self.name, name, box[0][1] - ground))
        return self.faults


def truck(data, make):
    folder = os.path.join(data, "makes", "truck", make)
    assembly = Assembly("truck " + make)
    accessories = [v for k, v in sorted(read_def(os.path.join(folder, "description.def")).items()) if k.startswith("access")] \
        if os.path.exists(os.path.join(folder, "description.def")) else sorted(os.listdir(os.path.join(folder, "acc")))
    bones = {}
    for accessory in accessories:
        desc = os.path.join(folder, "acc", accessory, "!desc.def")
        if not os.path.exists(desc):
            continue
        keys = read_def(desc)
        if keys.get("type") == "wheels":
            wheel_model = os.path.join(folder, "acc", accessory, keys["front_model"])
            continue
        if "model" in keys:
            found, _ = assembly.add_model(accessory, os.path.join(folder, "acc", accessory, keys["model"]), point(keys.get("offset")))
            if keys.get("type") == "base":
                bones = found
    assembly.add_wheels([bones[b] for b in sorted(bones) if re.fullmatch(r"wheel\d", b)], wheel_model)
    return assembly.check()


def trailer(data, make):
    folder = os.path.join(data, "makes", "trailer", make)
    assembly = Assembly("trailer " + make)
    bones, wheel_model = {}, None
    for key, accessory in sorted(read_def(os.path.join(folder, "description.def")).items()):
        keys = read_def(os.path.join(folder, "acc", accessory, "!desc.def"))
        path = os.path.join(folder, "acc", accessory, keys["model"])
        if keys.get("type") == "rear_wheel":
            wheel_model = path
        else:
            found, _ = assembly.add_model(accessory, path, point(keys.get("offset")))
            if keys.get("type") == "base":
                bones = found
    assembly.add_wheels([bones[b] for b in sorted(bones) if re.fullmatch(r"wheel\d", b)], wheel_model)
    return assembly.check(must_reach_ground=["part feet"])


def ai_car(data, name):
    folder = os.path.join(data, "models", "ai", name)
    faults = []
    for lod in ("lod0", "lod1", "lod2"):
        assembly = Assembly("AI car %s %s" % (name, lod))
        bones, parts = assembly.add_model("car", os.path.join(folder, "car.psm"), skip={p for p in ("lod0", "lod1", "lod2") if p != lod})
        assembly.add_wheels([bones[b] for b in sorted(bones) if re.fullmatch(r"wheel\d", b)], os.path.join(data, "models", "ai", "wheel.psm"))
        faults += assembly.check()
    return faults


def scenery(data, path):
    """A scenery model stands on the ground (y 0) and each of its drawn parts touches another or it."""
    name = os.path.relpath(path, data)
    _, parts = read_model(path)
    boxes = [(part, box_of(vertices)) for part, (_, vertices) in parts.items() if vertices and part != "zcoll"]
    faults = []
    lowest = min(box[0][1] for _, box in boxes)
    if abs(lowest) > GROUND_TOLERANCE:
        faults.append("%s: stands %.1f off the ground" % (name, lowest))
    grounded = [box for _, box in boxes if box[0][1] <= lowest + GROUND_TOLERANCE]
    for part in unreached(boxes, grounded):
        faults.append("%s: part %s floats, joined to the ground by no other part" % (name, part))
    return faults


def entries(*folder):
    """The names in a folder of the data, in order; none where the data has no such folder."""
    path = os.path.join(*folder)
    return sorted(os.listdir(path)) if os.path.isdir(path) else []


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    faults = []
    for make in entries(data, "makes", "truck"):
        if os.path.isdir(os.path.join(data, "makes", "truck", make, "acc")):
            faults += truck(data, make)
    for make in entries(data, "makes", "trailer"):
        faults += trailer(data, make)
    for name in entries(data, "models", "ai"):
        if os.path.exists(os.path.join(data, "models", "ai", name, "car.psm")):
            faults += ai_car(data, name)
    scenery_folder = os.path.join(data, "models", "scenery")
    for name in entries(scenery_folder):
        faults += scenery(data, os.path.join(scenery_folder, name))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
