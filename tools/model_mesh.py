"""Shapes for the sample game's text models: boxes, wedges, cylinders and cones with their faces' own
normals, textured from one cell of a palette picture (tools/make_pictures.py draws the palettes), and
the text of a model with its bones and parts. The model generators under tools/ share it.

A palette is 64 x 64 pixels of 4 x 4 cells; a face takes the middle of its cell, so the picture's grain
shows and no neighbour bleeds in. Cell 0 is the surface's own colour (the paint of a cabin, the body
of a car); the others are the same on every palette (see CELLS).
"""
import math

from data_files import num

# The palette's cells by what they show.
CELLS = {
    "own": 0, "glass": 1, "black": 2, "chrome": 3, "lamp": 4, "red": 5, "amber": 6, "dark": 7,
    "grey": 8, "wood": 9, "crate": 10, "dash": 11, "white": 12, "blue": 13, "tyre": 14, "gravel": 15,
}
PALETTE_SIZE = 64
CELL_SIZE = 16
# How far inside its cell a face's picture stays, in pixels.
CELL_MARGIN = 4


def cell_uv(cell, s, t):
    """The picture place of (s, t) in 0..1 within `cell` (a CELLS name)."""
    index = CELLS[cell]
    inner = CELL_SIZE - 2 * CELL_MARGIN
    u = (index % 4) * CELL_SIZE + CELL_MARGIN + s * inner
    v = (index // 4) * CELL_SIZE + CELL_MARGIN + t * inner
    return u / PALETTE_SIZE, v / PALETTE_SIZE


def _circle(a, b, radius, sides):
    """`sides` points round (a, b) at `radius`, the first on the first axis."""
    return [(a + radius * math.cos(2 * math.pi * k / sides), b + radius * math.sin(2 * math.pi * k / sides))
            for k in range(sides)]


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _unit(a):
    length = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) or 1.0
    return (a[0] / length, a[1] / length, a[2] / length)


class Mesh:
    """The vertices and triangles of one model part."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []

    def polygon(self, corners, cell, away_from=None, uvs=None):
        """A flat convex polygon, its corners counter-clockwise seen from the side it faces; given
        `away_from` (a point inside the solid), it faces away from that point whatever the order. Its
        picture is `cell` of a palette, or the picture places `uvs` (one pair per corner) when given."""
        normal = _unit(_cross(_sub(corners[1], corners[0]), _sub(corners[-1], corners[0])))
        if away_from is not None:
            middle = [sum(c[k] for c in corners) / len(corners) for k in range(3)]
            if sum(n * (m - a) for n, m, a in zip(normal, middle, away_from)) < 0:
                corners = list(reversed(corners))
                uvs = list(reversed(uvs)) if uvs else None
                normal = (-normal[0], -normal[1], -normal[2])
        base = len(self.positions)
        lows = [min(c[k] for c in corners) for k in range(3)]
        spans = [max(c[k] for c in corners) - lows[k] or 1.0 for k in range(3)]
        # The picture runs across the two axes the face spans most.
        axes = sorted(range(3), key=lambda k: abs(normal[k]))[:2]
        for k, corner in enumerate(corners):
            self.positions.append(tuple(corner))
            self.normals.append(normal)
            self.uvs.append(uvs[k] if uvs else cell_uv(cell, *((corner[a] - lows[a]) / spans[a] for a in axes)))
        for k in range(1, len(corners) - 1):
            self.indices += [base, base + k, base + k + 1]

    def box(self, low, high, cell, faces="xXyYzZ"):
        """An axis-aligned box between two opposite corners given in any order; `faces` names the sides
        drawn (x the -x side, X the +x side ...)."""
        (x0, x1), (y0, y1), (z0, z1) = (sorted(pair) for pair in zip(low, high))
        sides = {
            "x": [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
            "X": [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],
            "y": [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
            "Y": [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],
            "z": [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)],
            "Z": [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
        }
        centre = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
        for face in faces:
            self.polygon(sides[face], cell, centre)

    def prism_x(self, x0, x1, outline, cell, side_cell=None):
        """A solid across x from `x0` to `x1` whose side outline is the convex polygon `outline` of (z, y)
        points, counter-clockwise seen from +x: a cab with a sloped front, a roof, a tipper's body."""
        inside = ((x0 + x1) / 2, sum(y for _, y in outline) / len(outline), sum(z for z, _ in outline) / len(outline))
        self.polygon([(x1, y, z) for z, y in outline], side_cell or cell, inside)
        self.polygon([(x0, y, z) for z, y in outline], side_cell or cell, inside)
        count = len(outline)
        for k in range(count):
            (za, ya), (zb, yb) = outline[k], outline[(k + 1) % count]
            self.polygon([(x1, ya, za), (x0, ya, za), (x0, yb, zb), (x1, yb, zb)], cell, inside)

    def cylinder_x(self, centre, radius, half_width, sides, cell, cap_cell=None):
        """A cylinder about the x axis (a wheel, a fuel tank lying across, an axle)."""
        cx, cy, cz = centre
        ring = _circle(cy, cz, radius, sides)
        for k in range(sides):
            (ya, za), (yb, zb) = ring[k], ring[(k + 1) % sides]
            self.polygon([(cx - half_width, ya, za), (cx - half_width, yb, zb), (cx + half_width, yb, zb),
                          (cx + half_width, ya, za)], cell, centre)
        if cap_cell:
            self.polygon([(cx + half_width, y, z) for y, z in ring], cap_cell, centre)
            self.polygon([(cx - half_width, y, z) for y, z in ring], cap_cell, centre)

    def cylinder_y(self, centre, radius, height, sides, cell, cap_cell=None):
        """An upright cylinder standing on `centre` (a pole, a trunk, a tank)."""
        cx, cy, cz = centre
        middle = (cx, cy + height / 2, cz)
        ring = _circle(cx, cz, radius, sides)
        for k in range(sides):
            (xa, za), (xb, zb) = ring[k], ring[(k + 1) % sides]
            self.polygon([(xa, cy, za), (xa, cy + height, za), (xb, cy + height, zb), (xb, cy, zb)], cell, middle)
        if cap_cell:
            self.polygon([(x, cy + height, z) for x, z in ring], cap_cell, middle)

    def cylinder_z(self, centre, radius, length, sides, cell, cap_cell=None):
        """A cylinder lying along z from `centre` (a log, a fuel tank lying along the chassis)."""
        cx, cy, cz = centre
        middle = (cx, cy, cz + length / 2)
        ring = _circle(cx, cy, radius, sides)
        for k in range(sides):
            (xa, ya), (xb, yb) = ring[k], ring[(k + 1) % sides]
            self.polygon([(xa, ya, cz), (xb, yb, cz), (xb, yb, cz + length), (xa, ya, cz + length)], cell, middle)
        if cap_cell:
            self.polygon([(x, y, cz + length) for x, y in ring], cap_cell, middle)
            self.polygon([(x, y, cz) for x, y in ring], cap_cell, middle)

    def ring_z(self, centre, radius, thickness, sides, cell):
        """A flat ring facing along z (a steering wheel, a dial's rim): both faces and its outer band."""
        cx, cy, cz = centre
        outer, inner = _circle(cx, cy, radius, sides), _circle(cx, cy, radius - thickness, sides)
        for k in range(sides):
            outer_a, outer_b = outer[k], outer[(k + 1) % sides]
            inner_a, inner_b = inner[k], inner[(k + 1) % sides]
            for z, toward in ((cz + thickness / 2, cz - 1), (cz - thickness / 2, cz + 1)):
                self.polygon([(*outer_a, z), (*outer_b, z), (*inner_b, z), (*inner_a, z)], cell, (cx, cy, toward))
            self.polygon([(*outer_a, cz - thickness / 2), (*outer_b, cz - thickness / 2), (*outer_b, cz + thickness / 2),
                          (*outer_a, cz + thickness / 2)], cell, centre)

    def cone_y(self, centre, radius, height, sides, cell):
        """An upright cone on `centre` (a fir tree's crown)."""
        cx, cy, cz = centre
        middle = (cx, cy + height / 4, cz)
        ring = _circle(cx, cz, radius, sides)
        for k in range(sides):
            (xa, za), (xb, zb) = ring[k], ring[(k + 1) % sides]
            self.polygon([(xa, cy, za), (cx, cy + height, cz), (xb, cy, zb)], cell, middle)
        self.polygon([(x, cy, z) for x, z in ring], cell, middle)

    def moved(self, offset):
        """The mesh moved by `offset` (a part on a bone lies in the bone's frame: its place is taken off)."""
        self.positions = [tuple(p[k] + offset[k] for k in range(3)) for p in self.positions]
        return self

    def in_frame(self, at, axes):
        """The mesh given in the frame of a bone at `at` whose axes are `axes` (the rows of its turn, as
        `bone` takes them): a part on a turned bone lies in the bone's own axes."""
        def local(v):
            return tuple(sum(axes[i][k] * v[i] for i in range(3)) for k in range(3))
        self.positions = [local(tuple(p[k] - at[k] for k in range(3))) for p in self.positions]
        self.normals = [local(n) for n in self.normals]
        return self

    def part(self, name, shader=None, bone=None, directions=None):
        """The part's text in a model; a part on `bone` must lie in that bone's frame (see moved)."""
        text = "part %s {\n" % name
        if shader:
            text += '    shader "%s"\n' % shader
        if bone:
            text += "    bone %s\n" % bone
        text += "    positions { %s }\n" % " ".join(num(v) for p in self.positions for v in p)
        text += "    normals { %s }\n" % " ".join(num(v) for n in self.normals for v in n)
        text += "    uvs { %s }\n" % " ".join(("%.4f" % v).rstrip("0").rstrip(".") for uv in self.uvs for v in uv)
        text += "    indices { %s }\n" % " ".join(str(i) for i in self.indices)
        if directions:
            text += "    directions { %s }\n" % " ".join(num(v) for d in directions for v in d)
        return text + "}\n"


def wheel(mesh, radius, half_width, sides, parts="tyre rim"):
    """A wheel about the x axis at the origin, the same from both sides: the tyre's tread and side walls
    ("tyre"), and the rim with its hub and the holes that show it turning ("rim")."""
    if "tyre" in parts:
        mesh.cylinder_x((0, 0, 0), radius, half_width, sides, "tyre")
        inner = radius * 0.66
        for k in range(sides):
            a, b = 2 * math.pi * k / sides, 2 * math.pi * (k + 1) / sides
            for x in (-half_width, half_width):
                mesh.polygon([(x, radius * math.cos(a), radius * math.sin(a)), (x, radius * math.cos(b), radius * math.sin(b)),
                              (x, inner * math.cos(b), inner * math.sin(b)), (x, inner * math.cos(a), inner * math.sin(a))],
                             "black", (0, 0, 0))
    if "rim" in parts:
        inset = half_width - 2
        mesh.cylinder_x((0, 0, 0), radius * 0.66, inset, sides, "chrome", "chrome")
        mesh.cylinder_x((0, 0, 0), radius * 0.2, half_width + 1, 8, "grey", "dark")
        for k in range(5):
            a = 2 * math.pi * k / 5
            y, z = radius * 0.43 * math.cos(a), radius * 0.43 * math.sin(a)
            for x in (-inset - 0.5, inset + 0.5):
                mesh.polygon([(x, y - 5, z - 5), (x, y + 5, z - 5), (x, y + 5, z + 5), (x, y - 5, z + 5)], "dark", (0, 0, 0))


def plain_wheel(mesh, radius, half_width, sides):
    """A light wheel about the x axis for the far and the many (the traffic, a make's low detail): the
    tyre's tread with black side walls and a rim disc on each side."""
    mesh.cylinder_x((0, 0, 0), radius, half_width, sides, "tyre", "black")
    rim = _circle(0, 0, radius * 0.62, sides)
    for x in (-half_width - 0.3, half_width + 0.3):
        mesh.polygon([(x, y, z) for y, z in rim], "chrome", (0, 0, 0))


# The turn of a bone whose axes are its parent's.
UNTURNED = ((1, 0, 0), (0, 1, 0), (0, 0, 1))


def bone(name, at, parent="root", axes=UNTURNED):
    """A bone placed at `at` in its parent's frame and turned by `axes` (the rows of its turn: the
    bone's own x axis is their first column); parent None makes a bone without one."""
    rows = [" ".join(num(v) for v in row) + " " + num(at[k]) for k, row in enumerate(axes)]
    text = "bone %s {\n" % name
    if parent:
        text += "    parent %s\n" % parent
    return text + "    matrix %s   %s   %s   0 0 0 1\n}\n" % tuple(rows)


def model(bones, parts, comment=None):
    """A whole model: a root bone, then `bones` and `parts` (texts)."""
    head = "// %s\n" % comment if comment else ""
    return head + "psm 1\nbone root { }\n" + "".join(bones) + "".join(parts)
