#!/usr/bin/env python3
"""Writes the sample game's AI car catalogue: data/defs/ai/cars.def and, for each car, its folder under
data/models/ai/ with car.def, a text model (a car, the police patrol car with its light bar, a van or
a scooter with its rider, each at three levels of detail, tools/model_mesh.py) with the bones the
traffic looks up (wheels, lights, blinkers, sirens, its box corners, deformation points) and its shader; plus the shared wheel
and the five flare shaders under data/models/ai/flares/. The traffic's sounds are tools/make_sounds.cpp's.

Run from the repository root: python3 tools/make_ai_cars.py
"""
from data_files import write
from model_mesh import Mesh, bone, model, num, plain_wheel


def car_body(mesh, half_width, height, half_length, kind, detail):
    """A car's body in its own colour at one level of detail (2 the finest): a van's tall box with its
    windscreen, a scooter with its rider, or a car's lower body under a glass house; with lamps,
    bumpers and wheel arches at the finer levels."""
    w, h, l = half_width, height, half_length
    if kind == "scooter":
        mesh.box((-w * 0.6, 20, -l + 20), (w * 0.6, 55, l - 15), "own")
        mesh.box((-w * 0.5, 55, -10), (w * 0.5, 95, 30), "dark")
        mesh.box((-w * 0.4, 95, -5), (w * 0.4, 115, 20), "grey")
        if detail:
            mesh.box((-w * 0.3, 55, -l + 20), (w * 0.3, 100, -l + 30), "own")
            mesh.box((-w, 96, -l + 22), (w, 100, -l + 26), "black")
            mesh.box((-w * 0.2, 40, -l + 16), (w * 0.2, 50, -l + 20), "lamp")
            mesh.box((-w * 0.2, 40, l - 15), (w * 0.2, 48, l - 13), "red")
        return
    if kind == "van":
        mesh.prism_x(-w, w, [(-l, 20), (l, 20), (l, h), (-l + 60, h), (-l, h * 0.5)], "own")
        glass_low, glass_high = (-l, h * 0.5), (-l + 60, h)
        side_window = (-l + 40, -l + 110)
    else:
        mesh.box((-w, 20, -l), (w, h * 0.5, l), "own")
        roof_front, roof_back = -l * 0.35, l * 0.45
        mesh.prism_x(-w + 8, w - 8, [(-l * 0.6, h * 0.5), (l * 0.8, h * 0.5), (roof_back, h), (roof_front, h)],
                     "glass" if detail < 2 else "own")
        glass_low, glass_high = (-l * 0.6, h * 0.5), (roof_front, h)
        side_window = (-l * 0.45, l * 0.62)
    if detail < 2:
        return
    # The windscreen and the side windows just outside the body.
    slope = (glass_high[0] - glass_low[0], glass_high[1] - glass_low[1])
    length = (slope[0] ** 2 + slope[1] ** 2) ** 0.5
    out = (-slope[1] / length * 0.8, slope[0] / length * 0.8)
    corners = []
    for t, x in ((0.08, -1), (0.08, 1), (0.92, 1), (0.92, -1)):
        z, y = glass_low[0] + slope[0] * t, glass_low[1] + slope[1] * t
        corners.append((x * (w - 14), y + out[1], z + out[0]))
    mesh.polygon(corners, "glass", (0, h * 0.5, 0))
    if kind != "van":
        mesh.polygon([(-w + 14, h * 0.55, l * 0.78), (w - 14, h * 0.55, l * 0.78), (w - 14, h * 0.95, roof_back + 8),
                      (-w + 14, h * 0.95, roof_back + 8)], "glass", (0, h * 0.5, 0))
    for side in (-1, 1):
        x = side * (w - (0 if kind == "van" else 8) + 0.6)
        top = h * 0.92
        mesh.box((x, h * 0.56, side_window[0]), (x + side * 0.1, top, side_window[1]), "glass")
        mesh.box((side * (w + 0.6), h * 0.3, -l * 0.1), (side * (w + 0.7), h * 0.5, -l * 0.08), "dark")
        for z in (-l + 60, l - 60):
            mesh.box((side * (w + 0.5), 20, z - 38), (side * (w - 12), 62, z + 38), "black", "xXyzZ")
    mesh.box((-w - 2, 20, -l - 4), (w + 2, 42, -l + 6), "grey")
    mesh.box((-w - 2, 20, l - 6), (w + 2, 42, l + 4), "grey")
    mesh.box((-w * 0.45, 46, -l - 1), (w * 0.45, h * 0.4, -l), "black")
    for side in (-1, 1):
        mesh.box((side * (w - 6), 48, -l - 1.5), (side * (w - 30), 62, -l), "lamp")
        mesh.box((side * (w - 6), 50, l), (side * (w - 26), 64, l + 1.5), "red")


# name, half width, height, half length, wheels (2 or 4), sirens, sound class, speed class,
# day, night, city and open-country probabilities, happy hour.
CARS = [
    ("patrol", 90, 150, 230, 4, 2, 1, 3, 0.3, 0.3, 0.5, 0.5, 0),
    ("hatch", 80, 140, 190, 4, 0, 0, 2, 1.0, 0.6, 1.0, 0.6, 8),
    ("estate", 90, 150, 240, 4, 0, 0, 3, 0.8, 0.5, 0.6, 1.0, 0),
    ("van", 100, 230, 280, 4, 0, 2, 1, 0.7, 0.2, 0.8, 0.7, 7),
    ("scooter", 30, 120, 90, 2, 0, 1, 1, 0.5, 0.1, 1.0, 0.2, 17),
]


def body_paint(name):
    """The part of a car's picture its paint colour tints: the first cell, the body's own (tools/
    make_pictures.py paints it near white, so the car shows the colour the traffic drew for it). Glass,
    lamps, bumpers and tyres keep their colours; the police car keeps its livery whatever colour it drew."""
    return "paint_rect 0 0 0 0\n" if name == "patrol" else "paint_rect 0 0 16 16\n"


def car_model(kind, half_width, height, half_length, wheels, sirens):
    bones = []
    if wheels == 4:
        places = [(-half_width + 15, 30, -half_length + 60), (half_width - 15, 30, -half_length + 60),
                  (-half_width + 15, 30, half_length - 60), (half_width - 15, 30, half_length - 60)]
    else:
        places = [(0, 30, -half_length + 20), (0, 30, half_length - 20)]
    bones += [bone("wheel%d" % k, at) for k, at in enumerate(places)]
    bones += [bone("fl%d" % k, (side * (half_width - 15), height * 0.4, -half_length))
              for k, side in enumerate((-1, 1))]
    bones += [bone("bl%d" % k, (side * (half_width - 15), height * 0.4, half_length))
              for k, side in enumerate((-1, 1))]
    bones += [bone("dl%d" % k, (-half_width, height * 0.4, end * half_length)) for k, end in enumerate((-1, 1))]
    bones += [bone("dr%d" % k, (half_width, height * 0.4, end * half_length)) for k, end in enumerate((-1, 1))]
    bones += [bone("s%d" % k, ((k - 0.5) * half_width, height + 10, 0)) for k in range(sirens)]
    bones += [bone("bb0", (-half_width, 0, -half_length)), bone("bb1", (half_width, height, half_length))]
    bones += [bone("root_deform", (0, height * 0.5, 0))]
    corners = [(-half_width, height * 0.5, -half_length), (half_width, height * 0.5, -half_length),
               (-half_width, height * 0.5, half_length), (half_width, height * 0.5, half_length)]
    bones += [bone("deform%d" % k, at) for k, at in enumerate(corners)]
    parts = []
    for lod, detail in (("lod0", 2), ("lod1", 1), ("lod2", 0)):
        mesh = Mesh()
        car_body(mesh, half_width, height, half_length, kind, detail)
        if sirens and detail:
            # The light bar on the roof: its red and blue ends over the siren points.
            mesh.box((-half_width + 14, height, -14), (0, height + 10, 14), "red")
            mesh.box((0, height, -14), (half_width - 14, height + 10, 14), "blue")
        if sirens and detail == 2:
            for side in (-1, 1):
                mesh.box((side * (half_width + 0.6), height * 0.28, -half_length + 20),
                         (side * (half_width + 0.7), height * 0.4, half_length - 20), "blue")
        parts.append(mesh.part(lod))
    return model(bones, parts)


def main():
    catalogue = "// The AI traffic's cars; car0 is the police car.\ncars {\n    car_count = %d\n" % len(CARS)
    for index, car in enumerate(CARS):
        name, half_width, height, half_length, wheels, sirens, sound, speed, day, night, city, country, hour = car
        catalogue += "    car%d = %s\n" % (index, name)
        write("models/ai/%s/car.psm" % name, car_model(name, half_width, height, half_length, wheels, sirens))
        write("models/ai/%s/body.shd" % name, "texture 64 64\n" + body_paint(name))
        write("models/ai/%s/car.def" % name,
              "car {\n    model = car.psm\n    wheel = wheel.psm\n    shader = body.shd\n"
              "    wheel_shader = wheel.shd\n    snd = %d\n    speed = %d\n    day_prob = %s\n"
              "    night_prob = %s\n    city_prob = %s\n    outback_prob = %s\n    happy_hour = %d\n}\n"
              % (sound, speed, num(day), num(night), num(city), num(country), hour))
    write("defs/ai/cars.def", catalogue + "}\n")
    rim = Mesh()
    plain_wheel(rim, 30, 10, 10)
    write("models/ai/wheel.psm", model([], [rim.part("wheel")]))
    write("models/ai/wheel.shd", "texture 64 64\n")
    for flare in ("light", "blinker", "brake", "s_red", "s_blue"):
        write("models/ai/flares/%s.shd" % flare, "texture 16 16\n")


if __name__ == "__main__":
    main()
