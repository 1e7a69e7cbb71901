"""The shapes of the sample game's trucks and trailers (tools/make_vehicle_data.py writes them into the
makes' models). Centimetres; y up, the front towards -z. A truck's wheels hang 50 below its origin and
are 50 in radius, so its ground lies at y = -100; so does a trailer's, whose landing legs reach it."""
from model_mesh import Mesh

# Where the ground lies under a truck's and a trailer's origin.
GROUND = -100


def _lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def cab_outline(front, cabin):
    """The cab's side outline (z, y): upright front, sloped windscreen, flat roof, upright back."""
    return [(front, 0), (front + cabin, 0), (front + cabin, 236), (front + 24, 236), (front, 146)]


def cabin_meshes(half_track, front, cabin, front_wheel_z):
    """The cabin's painted body (with its grille, bumper, steps, mirrors and fenders) and its glass."""
    body, glass = Mesh(), Mesh()
    body.prism_x(-half_track, half_track, cab_outline(front, cabin), "own")
    # The grille and its slats, the bumper under it.
    body.box((-half_track + 45, 45, front - 2), (half_track - 45, 125, front), "black", "xXyYz")
    for k in range(4):
        body.box((-half_track + 48, 52 + 18 * k, front - 3), (half_track - 48, 57 + 18 * k, front - 2), "chrome", "xXyYz")
    body.box((-half_track - 2, 0, front - 8), (half_track + 2, 32, front + 2), "grey")
    # The sun visor over the windscreen and the amber marker lamps on the roof's front edge.
    body.box((-half_track + 4, 230, front + 18), (half_track - 4, 238, front + 46), "own")
    for x in (-40, 0, 40):
        body.box((x - 6, 236, front + 26), (x + 6, 241, front + 32), "amber")
    for side in (-1, 1):
        edge = side * half_track
        # Steps below the door, the door's seam and handle, the fender over the front wheel.
        body.box((edge, -32, front + 22), (edge - side * 22, -4, front + 72), "black")
        body.box((edge, 8, front + 108), (edge + side * 0.6, 222, front + 110), "dark")
        body.box((edge, 128, front + 92), (edge + side * 0.8, 133, front + 104), "chrome")
        body.box((edge - side * 30, -6, front_wheel_z - 56), (edge + side * 2, 2, front_wheel_z + 56), "black")
        # The mirror on its arm, low at the front corner, out of the side camera's sight.
        body.box((edge, 150, front + 8), (edge + side * 12, 154, front + 12), "black")
        body.box((edge + side * 6, 104, front + 4), (edge + side * 14, 156, front + 14), "black")
        # The door window.
        glass.polygon([(edge + side * 0.5, 150, front + 30), (edge + side * 0.5, 150, front + 100),
                       (edge + side * 0.5, 222, front + 100), (edge + side * 0.5, 222, front + 22)], "own",
                      (0, 150, front + 60))
    # The windscreen, just outside the sloped front.
    low, high = (front, 146), (front + 24, 236)
    out_z, out_y = -0.97, 0.26
    corners = []
    for t, x in ((0.06, -1), (0.06, 1), (0.94, 1), (0.94, -1)):
        z, y = _lerp(low, high, t)
        corners.append((x * (half_track - 10), y + out_y, z + out_z))
    glass.polygon(corners, "own", (0, 190, front + 60))
    return body, glass


def roof_fairing(mesh, half_track, front, cabin):
    """The wind deflector of a long cab, rising from the roof towards its back."""
    mesh.prism_x(-half_track + 8, half_track - 8, [(front + 60, 236), (front + cabin, 236), (front + cabin, 250),
                                                    (front + 120, 250)], "own")


def chassis_mesh(half_track, half_base, front, rear):
    """The frame rails and cross members, bumpers, fuel and air tanks, fifth wheel, mudguards and flaps."""
    mesh = Mesh()
    for side in (-1, 1):
        mesh.box((side * 42, -42, front + 10), (side * 58, -12, rear), "dark")
    for z in range(int(front + 60), int(rear), 120):
        mesh.box((-42, -38, z), (42, -16, z + 10), "dark")
    mesh.box((-half_track, -44, front - 6), (half_track, 0, front + 10), "dark")
    mesh.box((-half_track, -44, rear - 8), (half_track, -16, rear), "dark")
    tank_start, tank_length = -half_base + 62, (2 * half_base - 124) * 0.6
    mesh.cylinder_z((-(half_track - 30), -30, tank_start), 26, tank_length, 12, "chrome", "grey")
    mesh.cylinder_z((half_track - 26, -34, tank_start), 16, tank_length * 0.7, 10, "grey", "dark")
    mesh.box((half_track - 46, -44, tank_start + tank_length * 0.75), (half_track - 4, -8, tank_start + tank_length),
             "black")
    mesh.box((-56, -10, -46), (56, 0, 46), "black")
    for side in (-1, 1):
        outer, inner = side * (half_track + 4), side * (half_track - 46)
        mesh.box((outer, 2, half_base - 62), (inner, 8, half_base + 62), "black")
        mesh.box((outer, -86, half_base + 56), (inner, 2, half_base + 60), "black")
    return mesh


# Where the driver sits across the cab: on its left, 40 from the middle. The side mirrors look back from
# 1 m left of his eye and 2 m right of it, just outside the cab on either side.
DRIVER_X = -40


# Where the cab's driver holds the steering wheel from his eye (vehicles/player/cab_driver.h draws his
# model, tools/make_behaviour_data.py, with the wheel's centre there; its rim reaches 18 round it and
# its hub 4 behind it). The dashboard's face stands behind the wheel, so that the driver sees the whole
# wheel over it; the cab's own steering bone turns the column under the wheel's hub.
DRIVER_WHEEL = (0, -24, -55)
DASH_FACE = -60


def interior_meshes(half_track, parts):
    """The cab seen from the driver's eye (the interior model's origin, DRIVER_X from the middle, 180 up
    and 80 behind the cab's front): the dashboard and its dials, the steering column, the pillars and
    roof edge of the windscreen, the door panels, the wipers. Returns the meshes by part name and the
    bones (name, place) their moving parts turn about."""
    meshes = {name: Mesh() for name in parts}
    left, right = -half_track - DRIVER_X + 6, half_track - DRIVER_X - 6
    face = DASH_FACE
    meshes["main"].box((left, -75, -78), (right, -28, face), "dash")
    meshes["main"].box((left, 52, -58), (right, 60, -30), "dash")
    for x in (left, right - 6):
        # A windscreen pillar from the dashboard up to the roof.
        meshes["main"].polygon([(x, -28, -78), (x + 6, -28, -78), (x + 6, 58, -56), (x, 58, -56)], "dash")
    meshes["nose"].box((left, -28, -78), (right, -25, face), "own")
    for x in (left - 2, right):
        meshes["nose"].box((x, -120, -70), (x + 2, -30, 40), "own")
    dial_z = face + 0.5
    bones = {"sw": DRIVER_WHEEL, "h_rpm": (-11, -38, dial_z), "h_mph": (11, -38, dial_z), "cc": (24, -44, dial_z),
             "h_brake": (-24, -44, dial_z), "h_fuel": (34, -44, dial_z), "wiper0": (-70, -23, -78), "wiper1": (0, -23, -78)}
    wheel_x, wheel_y, wheel_z = DRIVER_WHEEL
    meshes["sw"].cylinder_z((wheel_x, wheel_y, face), 4, wheel_z - 2 - face, 8, "black")
    meshes["sw"].box((wheel_x - 6, wheel_y - 1, wheel_z - 4), (wheel_x + 6, wheel_y + 1, wheel_z - 2), "black")
    for dial, needle in (("rpm", "h_rpm"), ("mph", "h_mph")):
        x, y, z = bones[needle]
        meshes[dial].cylinder_z((x, y, z - 0.5), 8, 1.5, 16, "black", "white")
        meshes[needle].box((x - 0.6, y - 7, z), (x + 0.6, y, z + 0.6), "red")
    for wiper, name in (("wip0", "wiper0"), ("wip1", "wiper1")):
        x, y, z = bones[name]
        meshes[wiper].box((x, y, z - 1), (x + 45, y + 2, z + 1), "black")
    meshes["glass"].polygon([(left, 50, -58), (right, 50, -58), (right, 58, -56), (left, 58, -56)], "own")
    meshes["spare"].box((right - 30, -70, face + 4), (right - 10, -60, face), "grey")
    for x in (-30, -22, 22, 30):
        meshes["dash_lights"].box((x, -48, face), (x + 4, -45, face + 0.5), "amber")
    return meshes, bones


def exhaust_mesh(half_track, behind_cab):
    """The two upright exhaust stacks behind the cab, up to the smoke points at 260."""
    mesh = Mesh()
    for side in (-1, 1):
        mesh.cylinder_y((side * (half_track - 10), 0, behind_cab + 10), 7, 260, 10, "chrome", "dark")
        mesh.box((side * (half_track - 10) - 9, 60, behind_cab + 1), (side * (half_track - 10) + 9, 160, behind_cab + 4), "grey")
    return mesh


def lamp_pair(half_width, bottom, top, z0, z1, lamp, outer=None):
    """Two lamp clusters at a vehicle's corners, with an outer lamp of another colour beside each."""
    mesh = Mesh()
    for side in (-1, 1):
        inner, edge = side * (half_width - 40), side * (half_width - 8)
        mesh.box((inner, bottom, z0), (edge, top, z1), lamp)
        if outer:
            mesh.box((edge, bottom, z0), (side * half_width, top, z1), outer)
    return mesh


def trailer_base_meshes(half_width, half_length, axles, kingpin_z):
    """A trailer's frame and deck (the deck's boards in its own colour), kingpin plate, mudguards,
    bumper and side guards; and its landing legs reaching the ground."""
    deck, feet = Mesh(), Mesh()
    deck.box((-half_width, 84, -half_length), (half_width, 100, half_length), "own")
    for side in (-1, 1):
        deck.box((side * 30 - 8, 20, -half_length + 20), (side * 30 + 8, 84, half_length - 10), "dark")
        deck.box((side * half_width, 64, -half_length), (side * (half_width - 4), 84, half_length), "dark")
    deck.box((-60, 8, kingpin_z - 60), (60, 20, kingpin_z + 60), "dark")
    deck.cylinder_y((0, -6, kingpin_z), 5, 14, 8, "chrome")
    first, last = min(axles), max(axles)
    for side in (-1, 1):
        outer, inner = side * (half_width + 2), side * (half_width - 40)
        deck.box((outer, 6, first - 62), (inner, 12, last + 62), "black")
        deck.box((outer, -20, -half_length + 260), (inner, -14, first - 70), "grey")
        deck.box((outer, -20, -half_length + 260), (inner, 64, -half_length + 266), "dark")
    deck.box((-half_width + 20, -42, half_length - 14), (half_width - 20, -28, half_length - 6), "grey")
    # The board the rear lamps sit on.
    deck.box((-half_width, 24, half_length - 6), (half_width, 66, half_length), "dark")
    for x in (-half_width + 40, half_width - 40):
        deck.box((x - 4, -30, half_length - 14), (x + 4, 64, half_length - 6), "dark")
    for x in (-half_width + 36, half_width - 36):
        feet.box((x - 7, GROUND + 10, -half_length + 208), (x + 7, 64, -half_length + 222), "grey")
        feet.box((x - 16, GROUND, -half_length + 200), (x + 16, GROUND + 10, -half_length + 230), "dark")
    feet.box((-half_width + 36, 10, -half_length + 212), (half_width - 36, 16, -half_length + 218), "grey")
    feet.box((half_width - 40, 30, -half_length + 214), (half_width + 6, 34, -half_length + 216), "chrome")
    return deck, feet


def van_body_mesh(half_width, half_length, bottom, top):
    """A box van's body: white panels on grey rails and corner posts, a coloured band along the sides,
    the rear doors with their seam, hinges and lock bars."""
    mesh = Mesh()
    mesh.box((-half_width + 2, bottom, -half_length), (half_width - 2, top, half_length), "white")
    for y0, y1 in ((bottom, bottom + 8), (top - 8, top)):
        mesh.box((-half_width, y0, -half_length), (half_width, y1, half_length), "grey")
    for x in (-half_width, half_width - 6):
        for z in (-half_length, half_length - 6):
            mesh.box((x, bottom, z), (x + 6, top, z + 6), "grey")
    for side in (-1, 1):
        x = side * (half_width - 2)
        mesh.box((x, bottom + 110, -half_length + 80), (x + side * 0.6, bottom + 150, half_length - 80), "blue")
    z = half_length + 0.5
    mesh.box((-1.5, bottom + 8, half_length), (1.5, top - 8, z + 0.5), "dark")
    for x in (-half_width + 40, -30, 24, half_width - 46):
        mesh.box((x, bottom + 12, z), (x + 5, top - 12, z + 2), "chrome")
    for x in (-half_width + 6, half_width - 14):
        for y in (bottom + 40, (bottom + top) / 2, top - 50):
            mesh.box((x, y, z), (x + 8, y + 10, z + 2), "dark")
    return mesh


def log_load_mesh(half_width, half_length, deck_top):
    """Timber on a flatbed: a headboard at the front, stakes along the sides and a stack of logs."""
    mesh = Mesh()
    mesh.box((-half_width, deck_top, -half_length), (half_width, deck_top + 150, -half_length + 8), "grey")
    for k in range(4):
        y = deck_top + 20 + 34 * k
        mesh.box((-half_width + 4, y, -half_length - 1), (half_width - 4, y + 6, -half_length), "dark")
    for z in (-half_length + 140, 0, half_length - 140):
        for x in (-half_width, half_width - 8):
            mesh.box((x, deck_top, z - 4), (x + 8, deck_top + 130, z + 4), "dark")
    radius = 21
    rows = [5, 4, 3]
    for row, count in enumerate(rows):
        y = deck_top + radius + row * radius * 1.7
        for k in range(count):
            x = (k - (count - 1) / 2) * 2 * radius
            mesh.cylinder_z((x, y, -half_length + 30), radius, 2 * half_length - 70, 8, "wood", "crate")
    return mesh


def tipper_body_mesh(half_width, half_length, bottom, top):
    """A tipper's tub: tapered sides, a tailgate, the ram in front and a heap of gravel showing above."""
    mesh = Mesh()
    outline = [(-half_length + 10, bottom), (half_length, bottom), (half_length, top), (-half_length - 10, top)]
    mesh.prism_x(-half_width, -half_width + 6, outline, "own")
    mesh.prism_x(half_width - 6, half_width, outline, "own")
    mesh.box((-half_width, bottom, -half_length - 10), (half_width, top, -half_length + 10), "own")
    mesh.box((-half_width, bottom - 4, -half_length), (half_width, bottom + 6, half_length), "dark")
    mesh.box((-half_width - 1, bottom, half_length - 6), (half_width + 1, top - 6, half_length), "grey")
    for z in range(int(-half_length + 120), int(half_length), 160):
        for side in (-1, 1):
            x = side * half_width
            mesh.box((x, bottom, z), (x + side * 4, top, z + 8), "dark")
    heap = [(-half_length + 10, top - 20), (half_length - 6, top - 20), (half_length - 160, top + 30),
            (-half_length + 200, top + 40)]
    mesh.prism_x(-half_width + 6, half_width - 6, heap, "gravel")
    mesh.cylinder_y((0, bottom - 60, -half_length - 22), 9, top - bottom + 20, 10, "chrome", "dark")
    return mesh
