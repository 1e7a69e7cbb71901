#!/usr/bin/env python3
"""Writes the sample game's road-network models under data/: the open-road and city-road cross
sections (text models), the traffic-light model, and the crossing and loading-dock prefabs (binary
prefab model files with the definition beside each), the guard rail, the fence laid along roads and the
roadside tree. The sample map (tools/make_sample_map.cpp) places road 0, city road 0, cross 0 (twelve
curves: straight on, right and left from each arm), fork 0 (three curves, one loading dock) and the
prefabs 0 to 5 laid into a road: a gas, a service and a weigh station, a plain stretch, its road
works variant and the stretch of street before a truck dealer.

Run from the repository root: python3 tools/make_road_data.py
"""
import math
import struct

import data_files
from data_files import write
from model_mesh import Mesh, model
from scenery_shapes import DOCK_SIGN, dock_buildings, house, office, showroom, station_buildings, tree

# Length of one cross-section piece along the road, and the road's half widths (centimetres).
PIECE = 1000
# Ground kinds of the collision triangles: the wheels take kind 4 for a road (smooth, hard going) and
# anything else for rough ground. A road definition's words are kinds; a prefab's collision part names
# its kind by a word of its own (1 a road surface, 2 a solid object).
ROAD_KIND = 4
PREFAB_ROAD = 1
PREFAB_SOLID = 2
LANE = 350
SHOULDER = 100
SIDEWALK = 250
# Across the road texture (tools/make_pictures.py), a place in a lane clear of every painted line.
PLAIN_ASPHALT_U = 0.2
# The heights of the terrain beside an open road, column by column outwards from its edge (as the
# "verge" profile of road_segs.def gives them): level with the road to the wall's foot on the third
# column, down to the world's ground on the fourth.
VERGE_HEIGHTS = [0.0, 0.0, 0.0] + [-30.0] * 29
# Rows of the verge's brush: the most a brush file's size byte holds.
VERGE_BRUSH_ROWS = 255
# The blend step from the field to the verge over the verge's outer cell: the verge covers that many
# fifteenths of the cell from the road's side (the "grass_verge" blend pictures, tools/make_pictures.py).
VERGE_END_STEP = 10


# The road data's numbers keep four decimals.
def num(value):
    return data_files.num(value, 4)


def numbers(values):
    return data_files.numbers(values, 4)


def strip(xs, ys=None):
    """Vertices of a flat strip across `xs` at the piece's start and end, and its triangles. Each
    start vertex has the u of its end vertex, so the road builder welds a piece to the next."""
    ys = ys or [0] * len(xs)
    positions, uvs, indices = [], [], []
    span = xs[-1] - xs[0]
    for z in (0, PIECE):
        for x, y in zip(xs, ys):
            positions += [x, y, z]
            uvs += [(x - xs[0]) / span, z / PIECE]
    n = len(xs)
    for i in range(n - 1):
        a, b, c, d = i, i + 1, n + i, n + i + 1
        indices += [a, c, b, b, c, d]
    return positions, uvs, indices


def part(name, positions, indices, uvs=None, shader=None, words=None, normals=True):
    text = "part %s {\n" % name
    if shader:
        text += '    shader "%s"\n' % shader
    text += "    positions { %s }\n" % numbers(positions)
    if normals:
        text += "    normals { %s }\n" % numbers([0, 1, 0] * (len(positions) // 3))
    if uvs:
        text += "    uvs { %s }\n" % numbers(uvs)
    text += "    indices { %s }\n" % " ".join(str(i) for i in indices)
    if words:
        text += "    words { %s }\n" % " ".join(str(w) for w in words)
    return text + "}\n"


def road_models():
    edge = LANE + SHOULDER
    # Open road: two lanes with shoulders, its surface and the collision strip under it.
    pos, uvs, idx = strip([-edge, -LANE, 0, LANE, edge], [-5, 0, 2, 0, -5])
    cpos, _, cidx = strip([-edge, edge])
    write("models/road/country.psm",
          "// Two-lane open road, one piece of %d cm.\npsm 1\n" % PIECE +
          part("road", pos, idx, uvs, "/shaders/road/asphalt.shd") +
          part("coll", cpos, cidx, words=[ROAD_KIND] * (len(cidx) // 3), normals=False))
    # City road: carriageway, raised sidewalks, collision over both.
    pos, uvs, idx = strip([-LANE, 0, LANE])
    side = []
    sidx = []
    suvs = []
    for sign in (-1, 1):
        xs = sorted([sign * LANE, sign * (LANE + SIDEWALK)])
        p, u, i = strip(xs, [15, 15])
        base = len(side) // 3
        side += p
        suvs += u
        sidx += [base + k for k in i]
    cpos, _, cidx = strip([-LANE - SIDEWALK, LANE + SIDEWALK])
    write("models/road/city.psm",
          "// Two-lane city road with sidewalks, one piece of %d cm.\npsm 1\n" % PIECE +
          part("road0", pos, idx, uvs, "/shaders/road/asphalt.shd") +
          part("road1", side, sidx, suvs, "/shaders/road/pavement.shd") +
          part("coll", cpos, cidx, normals=False))


def box(low, high):
    (x0, y0, z0), (x1, y1, z1) = low, high
    corners = [(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    indices = []
    for a, b, c, d in faces:
        indices += [a, b, c, a, c, d]
    return [v for c in corners for v in c], indices


def bone(name, at):
    return "bone %s {\n    matrix 1 0 0 %s   0 1 0 %s   0 0 1 %s   0 0 0 1\n}\n" % ((name,) + tuple(num(v) for v in at))


def upright(x, bottom, top):
    """Vertices of an upright strip at `x` from `bottom` to `top`, at the piece's start and end, and its
    triangles (both faces); v runs up the strip, u along the piece."""
    positions, uvs = [], []
    for z in (0, PIECE):
        for y in (bottom, top):
            positions += [x, y, z]
            uvs += [z / PIECE, (y - bottom) / (top - bottom)]
    return positions, uvs, [0, 2, 1, 1, 2, 3, 0, 1, 2, 1, 3, 2]


# A guard rail's board at bumper height, set back from the road's edge (a railing model's x runs inwards
# from the edge), so that a truck with its wheels on the road clears it; its first and last pieces bend
# further out and down into the ground at their free ends.
# The board is drawn from both sides but holds only from the road's: its collision part is the face
# towards the road alone, so that a truck that got behind a rail (past its end) drives back through it
# onto the road instead of standing nose-on at a board it cannot climb.
RAIL_BOTTOM = 40
RAIL_TOP = 80
RAIL_SETBACK = 50
RAIL_FLARE = 100


def rail_terminal(leading):
    """A guard rail's first (`leading`) or last piece: the board from its free end, on the ground
    RAIL_FLARE further out, to its full height where the run goes on, and its triangle (both faces). A
    truck along the road's edge or on the verge meets the side of a board sloping away from it, never
    the blunt end of one."""
    free_z, joined_z = (0, PIECE) if leading else (PIECE, 0)
    positions = [-(RAIL_SETBACK + RAIL_FLARE), 0, free_z, -RAIL_SETBACK, RAIL_BOTTOM, joined_z,
                 -RAIL_SETBACK, RAIL_TOP, joined_z]
    uvs = [free_z / PIECE, 0, joined_z / PIECE, 0, joined_z / PIECE, 1]
    return positions, uvs, [0, 1, 2, 0, 2, 1]


def rail_parts(positions, uvs, indices):
    """A railing piece's drawn part (both faces) and its collision part: the faces towards the road, the
    triangles whose corners run so that (b - a) x (c - a) points away from it (-x), the winding the road's
    collision takes as facing the road."""
    def corner(i):
        return positions[3 * i:3 * i + 3]

    road_face = []
    for k in range(0, len(indices), 3):
        a, b, c = (corner(i) for i in indices[k:k + 3])
        ab = [b[n] - a[n] for n in range(3)]
        ac = [c[n] - a[n] for n in range(3)]
        if ab[1] * ac[2] - ab[2] * ac[1] < 0:
            road_face += indices[k:k + 3]
    return (part("rail", positions, indices, uvs, "/shaders/road/guardrail.shd") +
            part("coll", positions, road_face, normals=False))


def side_models():
    rail, rail_uvs, rail_idx = upright(-RAIL_SETBACK, RAIL_BOTTOM, RAIL_TOP)
    write("models/road/guardrail.psm",
          "// A guard rail, one piece of %d cm.\npsm 1\n" % PIECE + rail_parts(rail, rail_uvs, rail_idx))
    for name, leading in (("guardrail_begin", True), ("guardrail_end", False)):
        end, end_uvs, end_idx = rail_terminal(leading)
        write("models/road/%s.psm" % name,
              "// A guard rail's %s piece of %d cm, turned away into the ground.\npsm 1\n" %
              ("first" if leading else "last", PIECE) + rail_parts(end, end_uvs, end_idx))
    # A wooden fence laid along an aux edge.
    fence, fence_uvs, fence_idx = upright(0, 0, 120)
    write("models/road/fence.psm",
          "// A fence, one piece of %d cm.\npsm 1\n" % PIECE +
          part("fence", fence, fence_idx, fence_uvs, "/shaders/road/fence.shd"))


def traffic_light_model():
    pole, pole_idx = box((-10, 0, -10), (10, 450, 10))
    text = "// A traffic light: a pole and a head facing +z, its lamps red, yellow and green.\npsm 1\n"
    for lamp, y in (("red", 430), ("yellow", 390), ("green", 350)):
        text += bone(lamp + "0", (0, y, 32))
    shown_pole, shown_head = Mesh(), Mesh()
    shown_pole.cylinder_y((0, 0, 0), 10, 450, 8, "own", "own")
    shown_head.box((-25, 330, 10), (25, 450, 30), "own")
    for y in (430, 390, 350):
        # A visor over each lamp.
        shown_head.box((-16, y + 12, 30), (16, y + 15, 42), "own")
    text += shown_pole.part("pole", "/shaders/prefab/pole.shd") + shown_head.part("head", "/shaders/prefab/pole.shd")
    text += part("zcoll", pole, pole_idx, normals=False)
    write("models/prefab/lights.psm", text)


def turn_about_up(degrees):
    """The rotation quaternion (x, y, z, w) of a turn of `degrees` about the up axis."""
    half = math.radians(degrees) / 2
    return struct.pack("<4f", 0.0, math.sin(half), 0.0, math.cos(half))


class prefab_writer:
    """The little-endian records of a prefab model file (version 3)."""

    def __init__(self):
        self.parts, self.colls, self.nodes, self.curves = [], [], [], []
        self.signs, self.points, self.docks, self.lights = [], [], [], []

    def plate(self, name, shader, half_x, half_z, centre_x=0, y=0, lanes=True, across=PIECE):
        """A flat road-surface rectangle. With `lanes` the texture repeats across it every `across`
        (a road's own surface passes its full width, so that its edge and centre lines lie where those
        of the road it joins do); without, every point takes the texture's plain asphalt between its
        edge line and its centre line, so that a crossing shows no lanes that lead nowhere."""
        xs = [centre_x - half_x, centre_x + half_x]
        positions = [(x, y, z) for z in (-half_z, half_z) for x in xs]
        if lanes:
            uvs = [((x - xs[0]) / across, (z + half_z) / PIECE) for x, _, z in positions]
        else:
            uvs = [(PLAIN_ASPHALT_U, (z + half_z) / PIECE) for _, _, z in positions]
        self.mesh(name, shader, positions, [(0, 1, 0)] * 4, uvs, [0, 2, 1, 1, 2, 3], PREFAB_ROAD)

    def lot(self, name, shader, half_x, half_z, turn_z):
        """A yard's ground, painted with its trader's name in squares of PIECE: north of `turn_z`, where a
        rig arrives heading south to the dock, the name reads for its driver; south of it, where the
        trailers wait facing north and a career's truck starts, it reads for a driver facing north.
        The truck drives on it as on one flat plate."""
        positions, uvs = [], []
        for low, high, facing_south in ((-half_z, turn_z, True), (turn_z, half_z, False)):
            for z in (low, high):
                for x in (-half_x, half_x):
                    positions.append((x, 0, z))
                    # Facing north the name's top lies to the north (-z) and it reads towards +x; a driver
                    # facing south sees it turned half round.
                    uvs.append(((half_x - x) / PIECE, (turn_z - z) / PIECE) if facing_south else
                               ((x + half_x) / PIECE, (z + half_z) / PIECE))
        self.part(name, shader, positions, [(0, 1, 0)] * 8, uvs, [0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7])
        plate = [(x, 0, z) for z in (-half_z, half_z) for x in (-half_x, half_x)]
        self.collision(plate, [0, 2, 1, 1, 2, 3], PREFAB_ROAD)

    def block(self, name, shader, low, high):
        """A solid box standing on the prefab (a kiosk, a barrier) that the truck collides with."""
        positions, indices = box(low, high)
        corners = [tuple(positions[i:i + 3]) for i in range(0, len(positions), 3)]
        self.mesh(name, shader, corners, [(0, 1, 0)] * len(corners), [(c[0] / PIECE, c[1] / PIECE) for c in corners],
                  indices, PREFAB_SOLID)

    def building(self, name, shader, shape, solids=()):
        """A part drawn from a shape (tools/model_mesh.py); each of `solids` ((low, high) corners) adds a
        box the truck collides with."""
        self.part(name, shader, shape.positions, shape.normals, shape.uvs, shape.indices)
        for solid in solids:
            positions, indices = box(*solid)
            self.collision([tuple(positions[i:i + 3]) for i in range(0, len(positions), 3)], indices, PREFAB_SOLID)

    def part(self, name, shader, positions, normals, uvs, indices):
        data = struct.pack("<16s16sII", name.encode(), shader.encode(), len(positions), len(indices))
        data += b"".join(struct.pack("<3f", *p) for p in positions)
        data += b"".join(struct.pack("<3f", *n) for n in normals)
        data += b"".join(struct.pack("<2f", *uv) for uv in uvs)
        data += struct.pack("<%dH" % len(indices), *indices)
        self.parts.append(data)

    def mesh(self, name, shader, positions, normals, uvs, indices, kind):
        self.part(name, shader, positions, normals, uvs, indices)
        self.collision(positions, indices, kind)

    def collision(self, positions, indices, kind):
        coll = struct.pack("<IIII", len(positions), len(indices), kind, 0)
        coll += b"".join(struct.pack("<3f", *p) for p in positions)
        coll += struct.pack("<%dH" % len(indices), *indices)
        self.colls.append(coll)

    def node(self, position):
        # The terrain beside a road that ends at the node blends into these heights, both sides alike:
        # the open roads' verge, down to the world's ground (30 cm under the roads) on its fourth
        # column, so that a verge meets the field without a step right up to the prefab.
        self.nodes.append(struct.pack("<3f", *position) + struct.pack("<64f", *(VERGE_HEIGHTS * 2)))

    def curve(self, name, start, end):
        direction = [e - s for s, e in zip(start, end)]
        length = sum(d * d for d in direction) ** 0.5
        unit = [d / length for d in direction]
        self.curves.append(struct.pack("<16sI", name.encode(), 1) + struct.pack("<3f", *start) +
                           struct.pack("<3f", *unit) + struct.pack("<3f", *end) + struct.pack("<3f", *unit) +
                           struct.pack("<f", length))

    def light(self, position, turn_degrees):
        self.lights.append(struct.pack("<3f", *position) + turn_about_up(turn_degrees))

    def sign(self, name, position, turn_degrees):
        self.signs.append(struct.pack("<8s3f", name.encode(), *position) + turn_about_up(turn_degrees))

    def dock(self, words):
        self.docks.append(struct.pack("<7I", *words))

    def bytes(self):
        header = struct.pack("<9I", 3, len(self.nodes), len(self.parts), len(self.colls), len(self.curves),
                             len(self.signs), len(self.points), len(self.docks), len(self.lights))
        return header + b"".join(self.parts + self.colls + self.nodes + self.curves + self.signs + self.points +
                                 self.docks + self.lights)


# The crossing's arms in node order: west, east, south, north (x runs east, z south), the order the
# editor's direction table and the road network's turn tables give a four-armed crossing.
CROSS_ARMS = [(-2000, 0, 0), (2000, 0, 0), (0, 0, 2000), (0, 0, -2000)]
# The arm each arm's traffic leaves by going straight over, turning right and turning left (right-hand
# traffic), by arm.
CROSS_STRAIGHT = (1, 0, 3, 2)
CROSS_RIGHT = (2, 3, 1, 0)
CROSS_LEFT = (3, 2, 0, 1)
# Where an arm's traffic lights stand: this far before the crossing's edge and this far to the right
# of the arm's middle. A rig that turns right at full lock as its cab reaches the crossing swings its
# trailer's inside wheels back over the verge of the arm it comes from, to some 7 m before the edge at
# the posts' 7 m out: a post there stops the rig dead, so the posts stand behind that sweep.
CROSS_LIGHT_BEFORE = 1000
CROSS_LIGHT_ASIDE = LANE + SIDEWALK + 100
# Where an arm's direction sign stands: before the crossing, read from some 50 m out, and off the road
# on its right-hand verge, its boards clear of an open road's shoulder and inside its wall, clear of a
# city road's sidewalk. An arm's road need not come in straight: 50 m out a bending road's carriageway
# reached the sign and its traffic drove into it, so the sign stands 20 m out, where the road has
# turned onto the arm's line.
CROSS_SIGN_BEFORE = 2000
CROSS_SIGN_ASIDE = 950
# The sign of the direction-sign table (data/defs/seg_server/signs.def) a crossing's arms take: three
# boards, one for each way on.
CROSS_SIGN_MODEL = 1


def crossing():
    # From each arm one lane goes straight over (slot 0), one turns right (slot 1) and one left (slot
    # 2); the traffic lights open the two arms of each road together, straight over first.
    arms = CROSS_ARMS
    exits = [(CROSS_STRAIGHT[i], CROSS_RIGHT[i], CROSS_LEFT[i]) for i in range(4)]
    prefab = prefab_writer()
    prefab.plate("surface", "road0", 2000, 2000, lanes=False)
    for arm in arms:
        prefab.node(arm)
    for i, arm in enumerate(arms):
        for to in exits[i]:
            prefab.curve("c%d_%d" % (i, to), arm, arms[to])
    # The lights for the traffic from an arm stand before the crossing on that arm's right-hand verge,
    # facing the arm's traffic: off the crossing, so that no turn across it meets a pole, and beyond the
    # carriageway and a city road's sidewalk, clear of the road's wall.
    for arm in arms:
        d = [v / 2000 for v in arm]
        right = (d[2], 0, -d[0])
        place = tuple(a + CROSS_LIGHT_BEFORE * o + CROSS_LIGHT_ASIDE * r for a, o, r in zip(arm, d, right))
        prefab.light(place, math.degrees(math.atan2(d[0], d[2])))
    # Each arm's direction sign stands before the crossing on its right-hand verge, facing the arm's
    # traffic: its boards name the places straight over, to the right and to the left, as the map names
    # the nodes of those arms.
    for i, arm in enumerate(arms):
        d = [v / 2000 for v in arm]
        right = (d[2], 0, -d[0])
        place = tuple(a + CROSS_SIGN_BEFORE * o + CROSS_SIGN_ASIDE * r for a, o, r in zip(arm, d, right))
        prefab.sign("s%d" % i, place, math.degrees(math.atan2(d[0], d[2])))
    write("prefabs/cross4.pmd", prefab.bytes())
    curves = "".join('    curve { name = c%d_%d output = "%d" out_lanes = "1" type = out0 }\n' % (i, to, to)
                     for i in range(4) for to in exits[i])
    nodes = "".join('    node%d = "%s"\n' % (i, ";".join("%d:c%d_%d" % (slot, i, to) for slot, to in enumerate(exits[i])))
                    for i in range(4))
    # Boards of an arm's sign in order: straight over, right, left; the arrows 3, 2 and 1.
    signs = "".join("    sign { name = s%d model_id = %d dest0 = %d dest1 = %d dest2 = %d arrow0 = 3 arrow1 = 2 arrow2 = 1 }\n"
                    % ((i, CROSS_SIGN_MODEL) + exits[i]) for i in range(4))
    write("prefabs/cross4.def",
          "// The four-armed crossing, its arms west, east, south and north: from each arm a lane straight\n"
          "// over, one to the right and one to the left, and a direction sign before it.\n"
          "cross4 {\n    curve_count = 12\n" + curves + "    node_count = 4\n" + nodes +
          "    sign_count = 4\n" + signs + "}\n")


# The lane slots of a prefab's node under which the curves from a road are listed. Lanes count from 1
# (the lane a prefab's "out0" curves hand on is 1) and slots from 0: a car in lane L looks under slot
# L - 1, and a driver's route takes the first slot whose curves lead its way and keeps to the lane one
# above it. A car that finds no curve under its slot stops at the prefab for good, so each curve stands
# under the slots of both lanes of a road of one or two lanes each way.
def road_lanes(curve):
    return "0:%s;1:%s" % (curve, curve)


# Half the length of a prefab laid into a road, and the lay-by beside its road: its half width and its
# middle. The roads the prefab joins stand a leaning wall 13.5 m from their middle (12.5 m at its top);
# a rig driven straight on out of the lay-by along its outer edge must pass inside the wall's end, so
# the lay-by reaches no farther than 10.5 m from the middle. The station's buildings stand back from it,
# the canopy's posts 4.2 m beyond its outer edge, clear of a rig swung in wide at road speed.
INLINE = 3000
BAY_HALF_X = 300
BAY_X = -(LANE + SHOULDER + BAY_HALF_X)
STATION_X = BAY_X - 200
# The weigh station's sign (x, z): close beside the road before the lay-by begins, 2.5 m beyond the bay's
# outer edge, so that a driver coming to the station sees it near the middle of the view, clear of the
# job panel over the view's right quarter, from 100 m down to some 25 m before it; beyond the shop, as
# the other stations' signs stand, it lay under that panel for the last 50 m.
WEIGH_SIGN = (BAY_X - BAY_HALF_X - 250, -(INLINE - 1000) - 600)


def inline_prefab(name, comment, build, keys, half_width=LANE + SHOULDER):
    """A straight stretch of two-lane road from node 0 (z = -INLINE) to node 1 (z = INLINE), its surface
    `half_width` either side of its middle, laid into a road between two of its nodes; `build` adds its
    own parts, `keys` its station points."""
    prefab = prefab_writer()
    # The road's texture spans the surface's width once, as it spans the road's on either side.
    prefab.plate("surface", "road0", half_width, INLINE, across=2 * half_width)
    build(prefab)
    prefab.node((0, 0, -INLINE))
    prefab.node((0, 0, INLINE))
    prefab.curve("ahead", (-175, 0, -INLINE), (-175, 0, INLINE))
    prefab.curve("back", (175, 0, INLINE), (175, 0, -INLINE))
    write("prefabs/%s.pmd" % name, prefab.bytes())
    write("prefabs/%s.def" % name,
          "// %s\n%s {\n" % (comment, name) +
          "    curve_count = 2\n"
          '    curve { name = ahead output = "1" out_lanes = "1" type = out0 }\n'
          '    curve { name = back output = "0" out_lanes = "1" type = out0 }\n'
          "    node_count = 2\n"
          '    node0 = "%s"\n'
          '    node1 = "%s"\n' % (road_lanes("ahead"), road_lanes("back")) +
          "".join("    %s = %s\n" % (key, ",".join(num(v) for v in point)) for key, point in keys) + "}\n")


def roadside_prefabs():
    def station(sign_row, sign_at=(STATION_X - 1600, -1200)):
        def build(prefab):
            prefab.plate("bay", "road2", BAY_HALF_X, INLINE - 1000, BAY_X)
            walls, roof, canopy, sign, kiosk = station_buildings(STATION_X, sign_row, sign_at)
            prefab.building("kiosk", "misc0", walls, [kiosk])
            prefab.building("roof", "misc1", roof)
            prefab.building("canopy", "misc1", canopy,
                            [((STATION_X - 560, 0, z), (STATION_X - 520, 560, z + 40)) for z in (-600, 560)])
            x, z = sign_at
            prefab.building("sign", "misc2", sign, [((x - 20, 0, z - 20), (x + 20, 700, z + 20))])
        return build

    def works(prefab):
        # Half the road dug up: gravel over the second lane and barriers along it.
        prefab.plate("dug", "road1", LANE // 2, INLINE - 1000, LANE // 2, 2)
        for z in (-INLINE + 1000, 0, INLINE - 1000):
            prefab.block("barrier", "misc0", (20, 0, z - 150), (60, 100, z + 150))

    inline_prefab("station_gas", "A gas station in a lay-by beside the road.", station(0),
                  [("gas_station0", (BAY_X, 0, 0))])
    inline_prefab("station_service", "A service station in a lay-by beside the road.", station(1),
                  [("service_station0", (BAY_X, 0, 0))])
    inline_prefab("station_weigh", "A weigh station: the scales in a lay-by beside the road.", station(2, WEIGH_SIGN),
                  [("weigh_station0", (BAY_X, 0, -1000)), ("weigh_station1", (BAY_X, 0, 1000))])
    inline_prefab("road_straight", "A plain stretch of road: the road hazard's own prefab.", lambda prefab: None, [])
    inline_prefab("road_works", "The road hazard's variant: road works over one lane.", works, [])
    def sidewalks(prefab):
        # Raised as a city road's are, so that the street runs on unchanged past the dealer.
        for side in (-1, 1):
            prefab.plate("sidewalk", "road3", SIDEWALK / 2, INLINE, side * (LANE + SIDEWALK / 2), 15)

    # A stretch of city street; the dealer's point lies 7 m off its middle on the showroom's side, 10 m
    # short of the stretch's middle, where a truck in either lane is within the dealer's reach.
    inline_prefab("truck_dealer", "The street before a truck dealer's showroom.", sidewalks,
                  [("truck_dealer", (700, 0, -1000))], LANE)


# Half the loading dock's yard across and along. The road arrives at the yard's north edge, heading
# south; its two other arms leave the south edge heading south, each DOCK_ARM_X off the yard's middle,
# the back gate (east) joining the yard to a road beyond it. A yard is no through road for the traffic:
# a car that comes to its entry or its back gate turns off there and is taken away within the gate's
# first metres, clear of the trailers waiting in the yard and of the rigs that back under them.
DOCK_HALF_X = 1500
DOCK_HALF_Z = 2500
DOCK_ARM_X = 1100
DOCK_GATE_REACH = 500
# Where the yard's painted name turns round: the edge of a square of the name (PIECE) just south of the
# dock point, between the arriving rigs' half and the waiting trailers' half.
DOCK_LOT_TURN_Z = -500


# The dock prefabs by their shed's place (tools/scenery_shapes.py DOCK_SHEDS), in prefabs.def's fork
# order, with what each is for.
DOCK_PREFABS = (("dock_fork", "beside", "a yard at the end of a road, its back gate joining a road beyond"),
                ("dock_fork_gate", "beyond", "a yard its road comes to by its back gate, its shed off the far corner"))


def loading_dock(name, shed_place, comment):
    # The road arrives at node 0; the dock's yard lies between nodes 1 and 2. The west arm (node 1) takes
    # no traffic; the east one (node 2) is the back gate.
    prefab = prefab_writer()
    prefab.lot("yard", "road2", DOCK_HALF_X, DOCK_HALF_Z, DOCK_LOT_TURN_Z)
    walls, roof, sign, shed_solid = dock_buildings(shed_place)
    prefab.building("shed", "misc0", walls, [shed_solid])
    prefab.building("shed_roof", "misc1", roof)
    sign_x, sign_z = DOCK_SIGN
    prefab.building("sign", "misc2", sign, [((sign_x - 20, 0, sign_z - 20), (sign_x + 20, 700, sign_z + 20))])
    ends = [(0, 0, -DOCK_HALF_Z), (-DOCK_ARM_X, 0, DOCK_HALF_Z), (DOCK_ARM_X, 0, DOCK_HALF_Z)]
    for end in ends:
        prefab.node(end)
    prefab.curve("in", (-175, 0, -DOCK_HALF_Z), (-175, 0, -DOCK_HALF_Z + DOCK_GATE_REACH))
    prefab.curve("back_in", (DOCK_ARM_X + 175, 0, DOCK_HALF_Z), (DOCK_ARM_X + 175, 0, DOCK_HALF_Z - DOCK_GATE_REACH))
    prefab.dock([0, 0, 0, 0, 0, 0, 0])
    write("prefabs/%s.pmd" % name, prefab.bytes())
    write("prefabs/%s.def" % name,
          "// A trader's loading dock: %s.\n" % comment +
          "%s {\n" % name +
          "    curve_count = 2\n"
          "    curve { name = in type = stop truck_dock = yes }\n"
          "    curve { name = back_in type = stop }\n"
          "    node_count = 3\n"
          '    node0 = "%s"\n'
          '    node2 = "%s"\n' % (road_lanes("in"), road_lanes("back_in")) +
          "}\n")


# The boards of a direction sign with three, each as tall as the one-board sign's, one above another.
SIGN_BOARD_PITCH = 260
# How far before a sign board's face (z 5) its arrow and road-number plate stand, its window's text
# between them (z 6).
SIGN_PICTURE_Z = 7


def sign_picture(mesh, low, high):
    """A picture over the whole of a rectangle on a sign board's face, from its lower left corner `low`
    (x, y) to its upper right `high`, upright as read from the road."""
    (x0, y0), (x1, y1) = low, high
    mesh.polygon([(x0, y0, SIGN_PICTURE_Z), (x1, y0, SIGN_PICTURE_Z), (x1, y1, SIGN_PICTURE_Z), (x0, y1, SIGN_PICTURE_Z)],
                 None, uvs=[(0, 1), (1, 1), (1, 0), (0, 0)])


def three_board_sign():
    """A direction sign with three boards one above another on a post, the first on top: each board
    with its window's point, its arrow and its road-number plate where the one-board sign has them,
    and the post up behind all three."""
    board, post, arrows, roads = Mesh(), Mesh(), [Mesh() for _ in range(3)], [Mesh() for _ in range(3)]
    top = 440 + 2 * SIGN_BOARD_PITCH
    # The post runs up inside the boards, thinner than they are, so that no face of it lies on theirs.
    post.box((-4, 0, -4), (4, top, 4), "own")
    bones = ""
    for b in range(3):
        lift = (2 - b) * SIGN_BOARD_PITCH
        board.box((-300, 200 + lift, -5), (300, 440 + lift, 5), "own")
        sign_picture(arrows[b], (200, 220 + lift), (280, 300 + lift))
        sign_picture(roads[b], (-280, 220 + lift), (-180, 300 + lift))
        bones += bone("board%d" % b, (-300, 200 + lift, 6))
    bones += bone("bb0", (-300, 0, -5)) + bone("bb1", (300, top, 5))
    return ("// A three-board direction sign on a post.\npsm 1\n" + bones + board.part("board") + post.part("post") +
            "".join(arrows[b].part("arrow%d" % b) + roads[b].part("road%d" % b) for b in range(3)))


def scenery_models():
    # City-block buildings: their z extent is their width along the street, and they stand on the +x side
    # of their origin, which the block's side yaw turns away from the street: their front is the block's
    # outline, where the block's collision box behind them begins (no deeper and no higher than it).
    for name, width, height in (("house_a", 1000, 600), ("house_b", 1500, 900)):
        walls, roof = house(width, height)
        write("models/scenery/%s.psm" % name,
              model([], [walls.part("walls", "/shaders/scenery/walls.shd"), roof.part("roof", "/shaders/scenery/roof.shd")],
                    "A town house %d cm wide: its walls with windows and doors, and its pitched roof." % width))
    pole, pole_idx = box((-8, 0, -8), (8, 600, 8))
    lamp = Mesh()
    lamp.cylinder_y((0, 0, 0), 8, 600, 8, "own", "own")
    lamp.box((-4, 590, 0), (4, 598, 76), "own")
    lamp.box((-16, 582, 44), (16, 592, 80), "own")
    write("models/scenery/street_lamp.psm",
          "// A street lamp with its light under the arm.\npsm 1\n" + bone("light0", (0, 580, 60)) +
          lamp.part("pole", "/shaders/scenery/metal.shd") + part("zcoll", pole, pole_idx, normals=False))
    gate, gate_idx = box((-300, 0, -10), (300, 120, 10))
    bar = Mesh()
    bar.box((-300, 80, -8), (300, 120, 8), "own")
    for x in (-300, 288):
        bar.box((x, 0, -10), (x + 12, 80, 10), "own")
    write("models/scenery/gate.psm",
          "// A yard gate that lifts: its bar on two legs.\npsm 1\n" + bar.part("bar") +
          part("zcoll", gate, gate_idx, normals=False))
    # A board's window is laid from its point, the lower left corner of the board's face, rightwards
    # and up: the board windows (data/ui/board*.esc) fill the face, clear of the plate and the arrow.
    board, post, arrow, road = Mesh(), Mesh(), Mesh(), Mesh()
    board.box((-300, 200, -5), (300, 440, 5), "own")
    post.box((-5, 0, -5), (5, 200, 5), "own")
    sign_picture(arrow, (200, 220), (280, 300))
    sign_picture(road, (-280, 220), (-180, 300))
    write("models/scenery/sign_board.psm",
          "// A one-board direction sign on a post.\npsm 1\n" + bone("board0", (-300, 200, 6)) +
          bone("bb0", (-300, 0, -5)) + bone("bb1", (300, 440, 5)) +
          board.part("board") + post.part("post") + arrow.part("arrow0") + road.part("road0"))
    write("models/scenery/sign_board3.psm", three_board_sign())
    # A shelter over a dock's yard: a roof on four posts; the box under the roof stays dry.
    shelter = Mesh()
    shelter.box((-2200, 500, -2200), (2200, 530, 2200), "own")
    posts, posts_idx = [], []
    for x in (-2200, 2160):
        for z in (-2200, 2160):
            shelter.box((x, 0, z), (x + 40, 500, z + 40), "own")
            p, i = box((x, 0, z), (x + 40, 500, z + 40))
            posts_idx += [len(posts) // 3 + k for k in i]
            posts += p
    write("models/scenery/shelter.psm", "// A shelter: a roof on four posts over a yard.\npsm 1\n" +
          bone("noweather00", (-2200, 0, -2200)) + bone("noweather10", (2200, 500, 2200)) +
          shelter.part("roof") + part("zcoll", posts, posts_idx, normals=False))
    walls, roof, sign, solid_box = showroom()
    solid, solid_idx = box(*solid_box)
    write("models/scenery/showroom.psm",
          model([], [walls.part("walls"), roof.part("roof"), sign.part("sign"), part("zcoll", solid, solid_idx, normals=False)],
                "A truck dealer's showroom with its sign."))
    trunk, crown = tree()
    write("models/scenery/tree.psm",
          model([], [trunk.part("trunk", "/shaders/scenery/bark.shd"), crown.part("crown", "/shaders/scenery/leaves.shd")],
                "A roadside fir: a trunk and its crown."))
    for level, height in ((1, 400), (2, 700), (3, 1000)):
        walls, roof = office(1000, height)
        write("models/scenery/hq%d.psm" % level,
              model([], [roof.part("roof"), walls.part("walls")], "The company's headquarters, level %d." % level))
    # A 3 x 2 stamp: a blend from the side's terrain to the stamp's in the middle row.
    write("brushes/patch.brs", bytes([3, 2, 0, 8, 15, 15, 8, 0]))
    # The verge: the stamp's terrain whole over the strip's second column and over the first two thirds
    # of its third, as many rows as a brush holds (255, 2.5 km of road), so that one stamp a side covers
    # a whole open road. The road's wall stands at the third column's outer edge and leans in over the
    # verge, a cab's height 70 cm; the mown verge ends 1.3 m short of its foot, so that a truck whose
    # wheels keep to it keeps its cab clear of the wall.
    write("brushes/verge.brs", bytes([VERGE_BRUSH_ROWS, 2] + [15, VERGE_END_STEP] * VERGE_BRUSH_ROWS))


def main():
    scenery_models()
    road_models()
    traffic_light_model()
    side_models()
    crossing()
    for name, shed_place, comment in DOCK_PREFABS:
        loading_dock(name, shed_place, comment)
    roadside_prefabs()


if __name__ == "__main__":
    main()
