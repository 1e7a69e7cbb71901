"""The shapes of the sample game's buildings and trees (tools/make_road_data.py writes them into the
scenery models and prefabs). Walls take the facade picture (tools/make_pictures.py): its upper half is
one bay of an upper storey (a window), its lower half one bay of the ground storey (a door and a
window), each bay BAY wide and one STOREY high; roofs take the roof tiles by the metre."""
from model_mesh import Mesh

# The rows of the sign picture (tools/make_pictures.py): the gas, service and weigh stations', the dock's,
# the truck dealer's.
SIGN_ROWS = 5

STOREY = 300
BAY = 400

# The parapets round the flat roofs of a station's shop, a dealer's showroom and a company's offices.
KIOSK_PARAPET = 30
SHOWROOM_PARAPET = 50
OFFICE_PARAPET = 60


def _upright(mesh, a, b, bottom, top, inside, ground):
    """One storey of a wall from corner `a` to corner `b` (x, z), facing away from `inside`."""
    width = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
    bays = max(1, round(width / BAY))
    v0 = 0.5 if ground else 0.0
    mesh.polygon([(a[0], bottom, a[1]), (b[0], bottom, b[1]), (b[0], top, b[1]), (a[0], top, a[1])], None, inside,
                 [(0, v0 + 0.5), (bays, v0 + 0.5), (bays, v0), (0, v0)])


def facade_walls(mesh, low, high, storeys=None):
    """The four walls of a building from `low` to `high` (x, y, z), storey by storey, doors at the
    ground."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    inside = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
    storeys = storeys or max(1, round((y1 - y0) / STOREY))
    step = (y1 - y0) / storeys
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    for k in range(storeys):
        for a, b in zip(corners, corners[1:] + corners[:1]):
            _upright(mesh, a, b, y0 + k * step, y0 + (k + 1) * step, inside, k == 0)


def plaster(mesh, corners, inside):
    """A wall face without windows (a gable): the facade's plain plaster between its windows."""
    mesh.polygon(corners, None, inside, [(0.02, 0.02)] * len(corners))


def gable_roof(roof, walls, low, high, rise, overhang=30):
    """A pitched roof over a building from `low` to `high`, its ridge along z, its eaves `overhang` beyond
    the long walls and its ends flush with the gables (so houses stand side by side along a street), and
    the gables under it (on `walls`)."""
    (x0, _, z0), (x1, top, z1) = low, high
    middle = (x0 + x1) / 2
    ridge = top + rise
    inside = (middle, top + rise / 3, (z0 + z1) / 2)
    slope = (((x1 - x0) / 2 + overhang) ** 2 + rise ** 2) ** 0.5
    for edge in (x0 - overhang, x1 + overhang):
        roof.polygon([(edge, top - overhang * rise / ((x1 - x0) / 2), z0), (middle, ridge, z0),
                      (middle, ridge, z1), (edge, top - overhang * rise / ((x1 - x0) / 2), z1)],
                     None, inside, [(0, slope / 100), (0, 0), ((z1 - z0) / 100, 0), ((z1 - z0) / 100, slope / 100)])
    for z in (z0, z1):
        plaster(walls, [(x0, top, z), (x1, top, z), (middle, ridge, z)], inside)


def flat_roof(roof, low, high, parapet=60):
    """A flat roof with a low parapet round its edge."""
    (x0, _, z0), (x1, top, z1) = low, high
    roof.polygon([(x0, top, z0), (x0, top, z1), (x1, top, z1), (x1, top, z0)], None, (0, top - 1, 0),
                 [(0, 0), (0, (z1 - z0) / 100), ((x1 - x0) / 100, (z1 - z0) / 100), ((x1 - x0) / 100, 0)])
    for a, b in (((x0, z0), (x1, z0 + 30)), ((x0, z1 - 30), (x1, z1)), ((x0, z0), (x0 + 30, z1)), ((x1 - 30, z0), (x1, z1))):
        roof.box((a[0], top, a[1]), (b[0], top + parapet, b[1]), "own")


def solid_to_parapet(low, high, parapet):
    """The box a body meets at a flat-roofed building from `low` to `high`: the walls and the parapet on
    top, so that the chase camera's view test keeps the camera off the roof, not only out of the walls."""
    return low, (high[0], high[1] + parapet, high[2])


def house(width, height):
    """A town house (its front at x = 0 and 8 m deep towards +x; along the street it reaches from its
    origin towards -z, the way the block's side turn carries a model's -z along the side, so that the
    house stands on the stretch the block gives it): the walls and the pitched roof."""
    walls, roof = Mesh(), Mesh()
    facade_walls(walls, (0, 0, -width), (800, height, 0))
    gable_roof(roof, walls, (0, 0, -width), (800, height, 0), 260)
    return walls, roof


def office(half, height):
    """A company's headquarters: a square block of offices under a flat roof; the walls and the roof."""
    walls, roof = Mesh(), Mesh()
    low, high = (-half, 0, -half), (half, height, half)
    facade_walls(walls, low, high)
    flat_roof(roof, low, high, OFFICE_PARAPET)
    return walls, roof


def tree():
    """A roadside fir: a trunk and two cones of branches."""
    trunk, crown = Mesh(), Mesh()
    trunk.cylinder_y((0, 0, 0), 20, 320, 7, "own")
    crown.cone_y((0, 180, 0), 170, 330, 9, "own")
    crown.cone_y((0, 380, 0), 120, 320, 9, "own")
    return trunk, crown


def sign_pylon(x, z, row, height=700):
    """A sign on a post, its board across x facing along z (towards the road's traffic): one row of the
    sign picture on both faces, each read left to right by whoever faces it (the world is right-handed:
    seen from -z, +x is on the viewer's left)."""
    sign = Mesh()
    sign.box((x - 20, 0, z - 20), (x + 20, height - 200, z + 20), "own")
    v0, v1 = row / SIGN_ROWS, (row + 1) / SIGN_ROWS
    for face in (-1, 1):
        zf = z + face * 16
        sign.polygon([(x - 260, height - 200, zf), (x + 260, height - 200, zf), (x + 260, height, zf), (x - 260, height, zf)],
                     None, (x, height - 100, z), [(1, v1), (0, v1), (0, v0), (1, v0)] if face < 0 else
                     [(0, v1), (1, v1), (1, v0), (0, v0)])
    sign.box((x - 265, height - 205, z - 15), (x + 265, height - 200, z + 15), "own")
    return sign


def station_buildings(bay_x, sign_row, sign_at=None):
    """A roadside station beside its bay (x = `bay_x`): the shop's walls and flat roof, a canopy over the
    bay on posts at its far side, the station's sign (beyond the shop, or at `sign_at`, (x, z)), and the
    box a body meets at the shop."""
    walls, roof, canopy = Mesh(), Mesh(), Mesh()
    low, high = (bay_x - 1400, 0, -400), (bay_x - 600, 330, 400)
    facade_walls(walls, low, high, 1)
    flat_roof(roof, low, high, KIOSK_PARAPET)
    for z in (-600, 560):
        canopy.box((bay_x - 560, 0, z), (bay_x - 520, 560, z + 40), "own")
    canopy.box((bay_x - 580, 560, -700), (bay_x + 380, 600, 700), "own")
    sign_x, sign_z = sign_at or (bay_x - 1600, -1200)
    return walls, roof, canopy, sign_pylon(sign_x, sign_z, sign_row), solid_to_parapet(low, high, KIOSK_PARAPET)


# The dock's shed, lowest and highest corner, in the dock prefab's frame (the yard reaches 1500 either
# side of its middle line x = 0 and 2500 either side of its middle, the entry at -z, the back gate at
# +x on the far edge), where the map lays it:
# - "beside": beside the yard's entry half on the back gate's side, for a dock its road comes to by the
#   entry (the back gate leads nowhere): clear of the rigs that turn in, of the chase camera behind
#   them and of the grass on the yard's other side, over which a rig leaves beside the waiting trailers;
# - "beyond": off the far corner on the other side, for a dock its road comes to by the back gate: the
#   shed beside the gate's side would stand between that road and the yard, where a rig that comes over
#   the grass meets it nose-on.
DOCK_SHEDS = {"beside": ((1600, 0, -1400), (2500, 600, -300)), "beyond": ((-2500, 0, 2600), (-1600, 600, 3700))}
# The canopy over each shed's loading door, on its face towards the yard.
DOCK_SHED_CANOPIES = {"beside": ((1580, 380, -1200), (1600, 400, -500)),
                      "beyond": ((-2400, 380, 2580), (-1700, 400, 2600))}
# The parapet round the shed's flat roof.
DOCK_SHED_PARAPET = 40
# Where the dock's sign stands (x, z): beside the way in, just outside the yard's edge on the side
# away from the back gate, clear of every rig in the yard.
DOCK_SIGN = (-1800, -2200)


def dock_buildings(place):
    """A dock's shed at `place` ("beside" or "beyond", DOCK_SHEDS) with a loading door towards the yard,
    under a flat roof, and the dock's sign by the way in; with the box a body meets at the shed."""
    walls, roof = Mesh(), Mesh()
    low, high = DOCK_SHEDS[place]
    facade_walls(walls, low, high, 2)
    flat_roof(roof, low, high, DOCK_SHED_PARAPET)
    roof.box(*DOCK_SHED_CANOPIES[place], "own")
    return walls, roof, sign_pylon(DOCK_SIGN[0], DOCK_SIGN[1], 3), solid_to_parapet(low, high, DOCK_SHED_PARAPET)


def showroom():
    """A truck dealer's showroom (its front towards -x, the street): walls with windows and doors under
    a flat roof, the dealer's sign before its corner, and the box a body meets at the showroom."""
    walls, roof = Mesh(), Mesh()
    low, high = (-700, 0, -800), (700, 450, 800)
    facade_walls(walls, low, high, 1)
    flat_roof(roof, low, high, SHOWROOM_PARAPET)
    return walls, roof, sign_pylon(-850, -1000, 4), solid_to_parapet(low, high, SHOWROOM_PARAPET)
