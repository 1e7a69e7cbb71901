#!/usr/bin/env python3
"""Writes the sample game's truck and trailer makes under data/makes/: text models (cab-over trucks
with their chassis, fuel tanks, exhausts, lamps and interiors; box van, flatbed and tipper trailers with
landing legs; wheels with tyres and rims) with the bones and parts the game looks up, the accessories'
description files and their shaders. The shapes come from tools/model_mesh.py, their colours from the
palette pictures tools/make_pictures.py draws.

Run from the repository root: python3 tools/make_vehicle_data.py
"""
import os
import re
import shutil
import sys

import data_files
from model_mesh import UNTURNED, Mesh, bone, model, num, plain_wheel, wheel
from vehicle_shapes import (DRIVER_X, cabin_meshes, chassis_mesh, exhaust_mesh, interior_meshes, lamp_pair, log_load_mesh,
                            roof_fairing, tipper_body_mesh, trailer_base_meshes, van_body_mesh)

ROOT = os.path.join(data_files.DATA, "makes")


def write(path, text):
    data_files.write(os.path.join("makes", path), text)


# The game turns the cab's needles, its steering wheel and its wipers about their bones' x axes (the
# needles and wipers by minus their angle): a dial's or the wheel's bone has its x axis toward the
# driver, so that a needle turns clockwise as he sees it and the wheel the way the truck steers; a
# wiper's points away from him, so that it sweeps up from where it rests along the dashboard. The
# rows of each turn (a bone's x axis is their first column).
TOWARD_DRIVER = ((0, 0, -1), (0, 1, 0), (1, 0, 0))
AWAY_FROM_DRIVER = ((0, 0, 1), (0, 1, 0), (-1, 0, 0))
INTERIOR_BONE_AXES = {"sw": TOWARD_DRIVER, "h_rpm": TOWARD_DRIVER, "h_mph": TOWARD_DRIVER, "cc": TOWARD_DRIVER,
                      "h_brake": TOWARD_DRIVER, "h_fuel": TOWARD_DRIVER, "wiper0": AWAY_FROM_DRIVER,
                      "wiper1": AWAY_FROM_DRIVER}

# The shader of each of a truck wheel's three parts.
WHEEL_SHADERS = '"chrome.shd:chrome.shd:chrome.shd"'


def wheel_model(radius, half_width):
    """A wheel's three parts: "low" a plain wheel, "high0" its tyre and "high1" its rim, drawn together."""
    low, tyre, rim = Mesh(), Mesh(), Mesh()
    plain_wheel(low, radius, half_width, 10)
    wheel(tyre, radius, half_width, 14, "tyre")
    wheel(rim, radius, half_width, 14, "rim")
    return model([], [low.part("low"), tyre.part("high0"), rim.part("high1")])


# Where a truck's surfaces show its paint (tools/model_mesh.py's palette): the body and paint
# palettes in their own cell, the glass and chrome nowhere, so that a truck painted black in the
# traffic keeps its windows, lamps and chrome.
PAINTED_CELL = "paint_rect 0 0 16 16\n"
UNPAINTED = "paint_rect 0 0 0 0\n"


def shader(path, size=64, paint=""):
    write(path, "texture %d %d\n" % (size, size) + paint)


# Truck makes: name, wheelbase, track, cabin length, power of the engine, colour of the paint. With the
# drive force of the truck's engine (its torque table peaks at power x 50 + 600) and the 3000 kg of a
# tractor, these powers and the gearboxes below move an empty truck off at about 2.5 m/s^2, past 15 m/s in
# about eight seconds and on to about 20 m/s; a tap of the pedal moves it a metre or two, so that a player
# can pull up at a trailer or a dock with the keys.
TRUCKS = [
    ("kestrel", 400.0, 200.0, 220.0, 10.0),
    ("tarrow", 460.0, 210.0, 260.0, 12.0),
]
# Gear ratios, reverse first: the engine's 3000 rpm is reached at 50.5 / ratio m/s in each gear. Reverse
# is a crawler's gear that tops out at a walk (about 2.3 m/s), so that a rig backed under its trailer by
# the keys does not swing the trailer out.
REVERSE_RATIO = 22.0
STANDARD_RATIOS = [REVERSE_RATIO, 5.0, 3.8, 3.0, 2.5, 2.1, 1.8]
CLOSE_RATIOS = [REVERSE_RATIO, 4.6, 3.7, 3.0, 2.5, 2.15, 1.85]
# What the shop's big engine adds to a make's power.
BIG_ENGINE_POWER = 6


def truck_make(name, wheelbase, track, cabin, power):
    half_base, half_track = wheelbase / 2, track / 2
    acc = "truck/%s/acc/" % name
    shader("truck/shared/chrome.shd", paint=UNPAINTED)
    # The wheels' and exhausts' chrome also lies in the make's own shared folder, where the showroom's
    # and the traffic's trucks look for it.
    shader(acc + "shared/chrome.shd", paint=UNPAINTED)
    shader(acc + "shared/body.shd", paint=PAINTED_CELL)
    shader(acc + "shared/glass.shd", 64, paint=UNPAINTED)

    wheels = [(half_track, -50, -half_base), (-half_track, -50, -half_base),
              (-half_track, -50, half_base), (half_track, -50, half_base)]
    base_bones = [bone("wheel%d" % i, at) for i, at in enumerate(wheels)]
    base_bones += [bone("bb0", (-half_track - 20, -50, -half_base - 150)),
                   bone("bb1", (half_track + 20, 50, half_base + 150))]
    front, rear = -half_base - 150, half_base + 150
    write(acc + "base/chassis.psm", model(base_bones, [chassis_mesh(half_track, half_base, front, rear).part("chassis")]))
    write(acc + "base/!desc.def",
          "accessory {\n    type = base\n    model = chassis.psm\n    shader = body.shd\n    wheel_size = 5\n}\n")

    # The side camera looks ahead from beside the back of the cab, as a camera on the mirror's arm: the
    # cab's side fills the left of the view, the road ahead the rest. It stands ahead of a hitched
    # trailer's nose (80 cm before the hitch), so the view test's ray from the body to it passes clear.
    cabin_bones = [bone("root_deform", (0, 120, front + cabin / 2))]
    deform = [(0, 120, front), (half_track, 120, front + cabin / 2), (-half_track, 120, front + cabin / 2),
              (0, 220, front + cabin / 2), (half_track, 120, front), (-half_track, 120, front)]
    cabin_bones += [bone("deform%d" % i, at, "root_deform") for i, at in enumerate(deform)]
    cabin_bones += [bone("bb0", (-half_track, 0, front)), bone("bb1", (half_track, 250, front + cabin)),
                    bone("smoke", (0, 200, front + cabin / 2)), bone("wiper0", (-40, 170, front + 5)),
                    bone("wiper1", (40, 170, front + 5)), bone("blinker_l", (-half_track, 60, front)),
                    bone("blinker_r", (half_track, 60, front)), bone("sidecam", (half_track + 80, 220, front + cabin - 60)),
                    bone("roofcam", (0, 280, front + cabin / 2))]
    body, glass = cabin_meshes(half_track, front, cabin, -half_base)
    if cabin > 240:
        roof_fairing(body, half_track, front, cabin)
    write(acc + "cabin/cabin.psm", model(cabin_bones, [body.part("cabin"), glass.part("glass")]))
    cabin_sounds = [("engine_snd", "engine"), ("engine_start_snd", "engine_start"),
                    ("engine_stop_snd", "engine_stop"), ("horn_snd", "horn")]
    for _, sound in cabin_sounds:
        write(acc + "cabin/%s.ogg" % sound, "kavrenta sample sound: %s %s\n" % (name, sound.replace("_", " ")))
    write(acc + "cabin/!desc.def",
          "accessory {\n    type = cabin\n    model = cabin.psm\n    shader = \"body.shd:glass.shd\"\n"
          + "".join("    %s = %s.ogg\n" % (key, sound) for key, sound in cabin_sounds) + "}\n")

    interior_parts = ["main", "sw", "rpm", "mph", "h_rpm", "h_mph", "nose", "glass", "wip0", "wip1", "spare",
                      "dash_lights"]
    meshes, places = interior_meshes(half_track, interior_parts)
    moving = {"sw": "sw", "h_rpm": "h_rpm", "h_mph": "h_mph", "wip0": "wiper0", "wip1": "wiper1"}
    axes = {b: INTERIOR_BONE_AXES.get(b, UNTURNED) for b in places}
    write(acc + "interior/interior.psm",
          model([bone(b, at, axes=axes[b]) for b, at in places.items()],
                [(meshes[p].in_frame(places[moving[p]], axes[moving[p]]) if p in moving else meshes[p])
                 .part(p, bone=moving.get(p)) for p in interior_parts]))
    write(acc + "interior/!desc.def",
          "accessory {\n    type = interior\n    model = interior.psm\n    shader = \"%s\"\n"
          "    light_shader = glass.shd\n    no_light_shader = body.shd\n    offset = %s,180,%s\n}\n"
          % (":".join("glass.shd" if p == "glass" else "body.shd" for p in interior_parts), num(DRIVER_X),
             num(front + 80)))

    write(acc + "pipes/pipes.psm",
          model([bone("smoke0", (half_track - 10, 260, front + cabin + 10)),
                 bone("smoke1", (-half_track + 10, 260, front + cabin + 10))],
                [exhaust_mesh(half_track, front + cabin).part("pipe")]))
    write(acc + "pipes/!desc.def", "accessory {\n    type = pipes\n    model = pipes.psm\n    shader = chrome.shd\n}\n")

    write(acc + "wheels/wheel.psm", wheel_model(50, 15))
    write(acc + "wheels/!desc.def",
          "accessory {\n    type = wheels\n    front_model = wheel.psm\n    front_shader = %s\n"
          "    rear_model = wheel.psm\n    rear_shader = %s\n}\n" % (WHEEL_SHADERS, WHEEL_SHADERS))

    write(acc + "engine/!desc.def",
          "accessory {\n    type = engine\n    power = %s\n    cons = 1.0\n    tank = 600\n}\n" % num(power))
    ratios = STANDARD_RATIOS
    write(acc + "transmission/gear.ogg", "kavrenta sample sound: %s gear change\n" % name)
    write(acc + "transmission/!desc.def",
          "accessory {\n    type = transmission\n    gear_count = 6\n    trans_snd = gear.ogg\n"
          + "".join("    ratio%d = %s\n" % (i, num(r)) for i, r in enumerate(ratios)) + "}\n")
    write(acc + "brakes/!desc.def", "accessory {\n    type = brakes\n    brakes = 800\n    pressure = 2.5\n}\n")
    shader(acc + "paint/paint.shd", paint=PAINTED_CELL)
    shader(acc + "paint/paint_int.shd", paint=PAINTED_CELL)
    write(acc + "paint/!desc.def", "accessory {\n    type = paint\n    shader = paint.shd\n    shader_int = paint_int.shd\n}\n")
    write(acc + "lights_front/lamps.psm",
          model([], [lamp_pair(half_track, 34, 64, front - 4, front, "lamp", "amber").part("lamp")]))
    shader(acc + "lights_front/flare.shd", 32)
    write(acc + "lights_front/!desc.def",
          "accessory {\n    type = lights\n    model = lamps.psm\n    shader = glass.shd\n"
          "    flare_offset = \"%s,47,%s %s,47,%s\"\n    subtype = normal\n    flare_shader = flare.shd\n"
          "    flare_scale = 10\n    flare_direction = \"0,0,-1 0,0,-1\"\n    interior_p = dash_lights\n}\n"
          % (num(half_track - 24), num(front - 4), num(-half_track + 24), num(front - 4)))
    tail_lights(acc, half_track, rear, "glass.shd", -30)


def tail_lights(acc, half_width, rear, lamp_shader, height):
    """The red lamps at a vehicle's back that light with the headlights, their middles at `height`."""
    write(acc + "lights_tail/lamps.psm",
          model([], [lamp_pair(half_width, height - 8, height + 8, rear, rear + 2, "red", "amber").part("lamp")]))
    shader(acc + "lights_tail/tail.shd", 32)
    write(acc + "lights_tail/!desc.def",
          "accessory {\n    type = lights\n    model = lamps.psm\n    shader = %s\n"
          "    flare_offset = \"%s,%s,%s %s,%s,%s\"\n    subtype = normal\n    flare_shader = tail.shd\n"
          "    flare_scale = 8\n    flare_direction = \"0,0,1 0,0,1\"\n}\n"
          % (lamp_shader, num(half_width - 24), num(height), num(rear + 3), num(-half_width + 24), num(height), num(rear + 3)))


# The police truck: a make of its own (not sold, not in the showroom) built from fixed accessories; its
# cabin carries the two siren lamps as its parts 6 and 7, and it has its own lamps for each light.
POLICE = ("police", 420.0, 200.0, 240.0, 80.0)
POLICE_LAMPS = [
    # accessory, subtype, side (x of the lamp centre as a share of the half track), front (True) or rear
    ("headl", "normal", 0.0, True),
    ("rearl", "brake", 0.0, False),
    ("lblinker", "lblinker", -1.0, True),
    ("rblinker", "rblinker", 1.0, True),
]


# The glow picture of a light by its subtype (tools/make_pictures.py draws them).
GLOWS = {"normal": "flare", "brake": "brake", "lblinker": "blinker", "rblinker": "blinker"}


# Accessories of a truck make that the police build does not use.
POLICE_UNUSED = ["interior", "paint", "pipes", "lights_front", "lights_tail"]


def police_make():
    name, wheelbase, track, cabin, power = POLICE
    truck_make(name, wheelbase, track, cabin, power)
    for unused in POLICE_UNUSED:
        shutil.rmtree(os.path.join(ROOT, "truck", name, "acc", unused))
    half_base, half_track = wheelbase / 2, track / 2
    acc = "truck/%s/acc/" % name
    front, rear = -half_base - 150, half_base + 150
    body, glass = cabin_meshes(half_track, front, cabin, -half_base)
    # A closed body on the frame behind the cab, standing on the rear mudguards: bare, the frame and its
    # fifth wheel would read as a tractor that has lost its trailer.
    box_front = front + cabin + 8
    body.box((-half_track + 2, 10, box_front), (half_track - 2, 232, rear - 10), "own")
    # A blue band along the sides of the cab and the body, and over the front under the windscreen.
    for side in (-1, 1):
        body.box((side * half_track, 86, front + 2), (side * (half_track + 0.6), 112, front + cabin - 2), "blue")
        body.box((side * (half_track - 2), 86, box_front + 2), (side * (half_track - 1.4), 112, rear - 12), "blue")
    body.box((-half_track + 2, 128, front - 0.6), (half_track - 2, 142, front), "blue")
    cabin_parts = [body.part("cabin"), glass.part("glass")]
    # The light bar across the roof: four segments, the red and the blue siren lamps on top of it.
    body_shader = "/makes/truck/%s/acc/shared/body.shd" % name
    for i in range(4):
        segment = Mesh()
        segment.box((-half_track + 20 + 40 * i, 236, front + 60), (-half_track + 56 + 40 * i, 246, front + 84), "grey")
        cabin_parts.append(segment.part("bar%d" % i, shader=body_shader))
    # Each siren lamp casts four beams whose directions the police truck turns every frame.
    beams = [(0, 0, 1)] * 4
    for lamp, cell, x in (("siren_red", "red", -half_track / 2), ("siren_blue", "blue", half_track / 2)):
        dome = Mesh()
        dome.cylinder_y((x, 246, front + 72), 11, 14, 10, cell, cell)
        cabin_parts.append(dome.part(lamp, shader=body_shader, directions=beams))
    with open(os.path.join(ROOT, acc + "cabin/cabin.psm"), encoding="ascii") as source:
        cabin_model = source.read()
    bones = cabin_model[:cabin_model.index("part ")]
    write(acc + "cabin/cabin.psm", bones + "".join(cabin_parts))
    for accessory, subtype, side, at_front in POLICE_LAMPS:
        z = front if at_front else rear
        face = -2 if at_front else 2
        x = side * (half_track - 20)
        # The front lamps sit under the grille, the rear ones on the chassis' rear bar.
        y = 47 if at_front else -30
        if side:
            lamps = Mesh()
            lamps.box((side * (half_track - 6), y - 11, z), (side * (half_track - 34), y + 11, z + face), "amber")
        else:
            lamps = lamp_pair(half_track, y - 10, y + 10, z, z + face, "lamp" if at_front else "red")
        write(acc + accessory + "/lamps.psm", model([], [lamps.part("lamp")]))
        glow = GLOWS[subtype]
        shader(acc + accessory + "/%s.shd" % glow, 32)
        offsets = ["%s,%s,%s" % (num(x), y, num(z + face * 1.5))] if side else \
            ["%s,%s,%s" % (num(half_track - 24), y, num(z + face * 1.5)),
             "%s,%s,%s" % (num(-half_track + 24), y, num(z + face * 1.5))]
        direction = "0,0,-1" if at_front else "0,0,1"
        write(acc + accessory + "/!desc.def",
              "accessory {\n    type = lights\n    model = lamps.psm\n    shader = glass.shd\n"
              "    flare_offset = \"%s\"\n    subtype = %s\n    flare_shader = %s.shd\n"
              "    flare_scale = 8\n    flare_direction = \"%s\"\n}\n"
              % (" ".join(offsets), subtype, glow, " ".join([direction] * len(offsets))))


# What a truck make costs new at a dealer, and its standard accessories, as the economy reads them.
TRUCK_PRICES = {"kestrel": 68000, "tarrow": 94000}
TRUCK_STANDARD = ["base", "cabin", "interior", "pipes", "wheels", "engine", "transmission", "brakes", "paint",
                  "lights_front", "lights_tail"]


def truck_description(name):
    write("truck/%s/description.def" % name,
          "truck {\n    name = %s\n    price = %d\n" % (name.capitalize(), TRUCK_PRICES[name])
          + "".join("    access%d = %s\n" % (i, a) for i, a in enumerate(TRUCK_STANDARD)) + "}\n")


# What the truck shop shows of a make's standard parts: its part group ("shop_type"), a name and the
# figures; the other standard parts are not sold ("none"). The standard paint is not sold either but is
# named, since the showroom lists every paint of a make by its name.
SHOP_STANDARD = {
    "engine": "    shop_type = engine\n    name = \"Standard engine\"\n",
    "transmission": "    shop_type = transmission\n    name = \"Standard gearbox\"\n",
    "brakes": "    shop_type = brakes\n    name = \"Drum brakes\"\n",
    "wheels": "    shop_type = pneu\n    name = \"Road tyres\"\n",
    "paint": "    shop_type = none\n    name = \"Factory paint\"\n",
}


def shop_parts(name, power):
    """Gives a make's standard parts their shop keys and adds the parts its dealers sell."""
    acc = "truck/%s/acc/" % name
    for part in TRUCK_STANDARD:
        path = os.path.join(ROOT, acc + part + "/!desc.def")
        with open(path, encoding="ascii") as source:
            text = source.read()
        write(acc + part + "/!desc.def", text[:text.rindex("}")] + SHOP_STANDARD.get(part, "    shop_type = none\n") + "}\n")
    write(acc + "engine_big/!desc.def",
          "accessory {\n    type = engine\n    shop_type = engine\n    name = \"Big engine\"\n    power = %s\n"
          "    maint = 10\n    prestige = 5\n    cons = 1.2\n    tank = 700\n    price = 9000\n}\n" % num(power + BIG_ENGINE_POWER))
    ratios = CLOSE_RATIOS
    write(acc + "transmission_close/!desc.def",
          "accessory {\n    type = transmission\n    shop_type = transmission\n    name = \"Close-ratio gearbox\"\n"
          "    power = 2\n    handling = 10\n    price = 4000\n    gear_count = 6\n    trans_snd = gear.ogg\n"
          + "".join("    ratio%d = %s\n" % (i, num(r)) for i, r in enumerate(ratios)) + "}\n")
    write(acc + "transmission_close/gear.ogg", "kavrenta sample sound: %s gear change\n" % name)
    write(acc + "brakes_disc/!desc.def",
          "accessory {\n    type = brakes\n    shop_type = brakes\n    name = \"Disc brakes\"\n    handling = 15\n"
          "    maint = -5\n    price = 3000\n    brakes = 1000\n    pressure = 2.5\n}\n")
    write(acc + "wheels_grip/!desc.def",
          "accessory {\n    type = wheels\n    shop_type = pneu\n    name = \"Grip tyres\"\n    handling = 5\n"
          "    prestige = 5\n    price = 1500\n    front_model = wheel.psm\n    front_shader = %s\n"
          "    rear_model = wheel.psm\n    rear_shader = %s\n}\n" % (WHEEL_SHADERS, WHEEL_SHADERS))
    with open(os.path.join(ROOT, acc + "wheels/wheel.psm"), encoding="ascii") as source:
        write(acc + "wheels_grip/wheel.psm", source.read())
    write(acc + "air_horn/!desc.def",
          "accessory {\n    type = horn\n    shop_type = extras\n    name = \"Air horn\"\n    prestige = 5\n"
          "    price = 500\n}\n")
    shader(acc + "paint_stripes/stripes.shd", paint=PAINTED_CELL)
    shader(acc + "paint_stripes/stripes_int.shd", paint=PAINTED_CELL)
    write(acc + "paint_stripes/!desc.def",
          "accessory {\n    type = paint\n    shop_type = paint\n    name = Stripes\n    prestige = 10\n"
          "    price = 2000\n    shader = stripes.shd\n    shader_int = stripes_int.shd\n}\n")


# Trailer makes: name, deck length, width, the rear axles' distance from the centre, and what it carries
# on its deck: its body accessory's name, its shape and height (a box van's box, a flatbed's timber, a
# tipper's tub of gravel).
TRAILERS = [
    ("boxvan", 1200.0, 250.0, 380.0, ("box", van_body_mesh, 260)),
    ("flatbed", 1100.0, 240.0, 340.0, ("load", log_load_mesh, 0)),
    ("tipper", 1000.0, 250.0, 300.0, ("tub", tipper_body_mesh, 130)),
]


def trailer_make(name, length, width, axle, load):
    half_length, half_width = length / 2, width / 2
    acc = "trailer/%s/acc/" % name
    shader(acc + "shared/deck.shd")
    shader(acc + "shared/tyre.shd")
    wheels = [(half_width - 20, -50, axle), (-half_width + 20, -50, axle),
              (-half_width + 20, -50, axle + 130), (half_width - 20, -50, axle + 130)]
    bones = [bone("wheel%d" % i, at) for i, at in enumerate(wheels)]
    kingpin = -half_length + 80
    bones += [bone("hook", (0, 20, kingpin)), bone("bb0", (-half_width, 0, -half_length)),
              bone("bb1", (half_width, 100, half_length))]
    deck, feet = trailer_base_meshes(half_width, half_length, (axle, axle + 130), kingpin)
    write(acc + "base/base.psm", model(bones, [deck.part("deck"), feet.part("feet")]))
    write(acc + "base/!desc.def",
          "accessory {\n    type = base\n    model = base.psm\n    shader0 = \"deck.shd:deck.shd\"\n"
          "    shader1 = \"tyre.shd:deck.shd\"\n}\n")
    write(acc + "wheels/rear.psm", wheel_model(50, 15))
    write(acc + "wheels/!desc.def",
          "accessory {\n    type = rear_wheel\n    model = rear.psm\n    shader = \"tyre.shd:tyre.shd:tyre.shd\"\n}\n")
    write(acc + "lights_rear/lamps.psm",
          model([], [lamp_pair(half_width, 46, 62, half_length, half_length + 2, "red").part("lamp")]))
    shader(acc + "lights_rear/brake.shd", 32)
    write(acc + "lights_rear/!desc.def",
          "accessory {\n    type = lights_rear\n    model = lamps.psm\n    shader = deck.shd\n"
          "    flare_offset = \"%s,54,%s\"\n    subtype = brake\n    flare_shader = brake.shd\n    flare_scale = 8\n}\n"
          % (num(half_width - 24), num(half_length + 3)))
    tail_lights(acc, half_width, half_length, "deck.shd", 34)
    accessories = ["base", "wheels", "lights_rear", "lights_tail"]
    body, shape, height = load
    write(acc + "%s/%s.psm" % (body, body), model([], [shape(half_width, half_length, 100, 100 + height).part(body)]
                                                  if height else [shape(half_width, half_length, 100).part(body)]))
    write(acc + "%s/!desc.def" % body,
          "accessory {\n    type = body\n    model = %s.psm\n    offset = 0,0,0\n    shader = deck.shd\n}\n" % body)
    accessories.append(body)
    # The make view of the menu and the showroom reads a trailer accessory's shader by the paint variant
    # ("shader0", "shader1" as the base has them); the game reads "shader". Both name the same one.
    for accessory in ("lights_rear", "lights_tail", body):
        path = os.path.join(ROOT, acc + accessory + "/!desc.def")
        with open(path, encoding="ascii") as source:
            text = source.read()
        shader_name = re.search(r"^    shader = (\S+)$", text, re.M).group(1)
        write(acc + accessory + "/!desc.def",
              text[:text.rindex("}")] + "".join("    shader%d = %s\n" % (v, shader_name) for v in range(2)) + "}\n")
    write("trailer/%s/description.def" % name,
          "trailer {\n" + "".join("    access%d = %s\n" % (i, a) for i, a in enumerate(accessories)) + "}\n")


def main():
    for make in TRUCKS:
        truck_make(*make)
        truck_description(make[0])
        shop_parts(make[0], make[4])
    police_make()
    for make in TRAILERS:
        trailer_make(*make)
    return 0


if __name__ == "__main__":
    sys.exit(main())
