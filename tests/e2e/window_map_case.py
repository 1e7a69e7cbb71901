#!/usr/bin/env python3
"""The map key after the intro, in a real window, for a career in every city of the new game window: an X
server of its own (Xvfb), real X key and pointer events (xdotool) sent to `kavrenta --video sdl`. The map
key's close city view must show the board of the city's trader beside the truck (its picture's colours in
the screenshot), and the GPS arrow must point the way the truck drives: the map follows the truck, so
while Up is held the board slides across the map against the arrow. Then the truck is turned with Left
held, and the arrow must turn with it, anticlockwise as a left turn looks from above. Every step waits
for what the game drew or logged, never for a length of time.

    window_map_case.py KAVRENTA DATA WORK_DIR [SHOTS_DIR]

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import math
import os
import re
import sys

from window_career_case import (clicks_in, closed_and_ended, definitions, drawn_frames, game_in_a_window, keep_shots,
                                new_career, the_window, trader_board_colour)
from window_case import fail, png_rgb, run, start_case, stop_game_and_server

# The map window's road map on the 1024 x 768 screen: the truck's arrow stands at its middle.
MAP_MIDDLE = (512, 394)
# The GPS arrow's fill (tools/make_map_pictures.py) and the box around the middle it is looked for in.
ARROW_COLOUR = (250, 40, 30)
ARROW_REACH = 30
# The box around the middle the trader's board is looked for in, and how far it must slide before the
# direction of its slide says which way the truck drives.
BOARD_REACH = 120
BOARD_SLIDE = 12.0
# How far apart the arrow and the truck's way may point, and how far the arrow must turn while Left is
# held (the yards leave room for no more before a wall), in degrees.
ANGLE_LIMIT = 35.0
TURN = 30.0
# The headquarters list's first row and the height of a row, in the new game window.
HEADQUARTERS_ROW = (400, 236)
ROW_HEIGHT = 28


def pixels_in(picture, colour, reach, tolerance):
    """The (x, y) of the pixels of `picture` within `reach` of the map's middle that lie within `tolerance`
    of `colour`."""
    width, _, data = picture
    found = []
    for y in range(MAP_MIDDLE[1] - reach, MAP_MIDDLE[1] + reach):
        for x in range(MAP_MIDDLE[0] - reach, MAP_MIDDLE[0] + reach):
            i = 3 * (y * width + x)
            if all(abs(data[i + k] - colour[k]) <= tolerance for k in range(3)):
                found.append((x, y))
    return found


def centre(points):
    return (sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points))


def arrow_heading(picture):
    """The way the arrow points on the screen (x right, y down), a unit vector: along the long axis of its
    pixels, towards the end that holds fewer of them (an arrow head is narrow at its tip and broad at its
    notched back, so its farthest pixel from the middle may be a corner of the back)."""
    points = pixels_in(picture, ARROW_COLOUR, ARROW_REACH, 10)
    if len(points) < 20:
        return None
    mx, my = centre(points)
    sxx = sum((x - mx) ** 2 for x, _ in points)
    syy = sum((y - my) ** 2 for _, y in points)
    sxy = sum((x - mx) * (y - my) for x, y in points)
    angle = 0.5 * math.atan2(2.0 * sxy, sxx - syy)
    axis = (math.cos(angle), math.sin(angle))
    along = [(x - mx) * axis[0] + (y - my) * axis[1] for x, y in points]
    half_way = (max(along) + min(along)) / 2.0
    ahead = sum(1 for a in along if a > half_way)
    behind = len(along) - ahead
    if ahead == behind:
        return None
    return axis if ahead < behind else (-axis[0], -axis[1])


def angle_between(a, b):
    return math.degrees(math.acos(max(-1.0, min(1.0, a[0] * b[0] + a[1] * b[1]))))


def compass(vector):
    """The nearest of eight compass words for a screen direction (north up)."""
    names = ["east", "south-east", "south", "south-west", "west", "north-west", "north", "north-east"]
    return names[int(round(math.degrees(math.atan2(vector[1], vector[0])) / 45.0)) % 8]


class map_player:
    """Holds keys in the game's window and photographs the map as it goes."""

    def __init__(self, frames, window, env, board_colour, log):
        self.frames = frames
        self.window = window
        self.env = env
        self.board_colour = board_colour
        self.log = log

    def board(self, picture):
        points = pixels_in(picture, self.board_colour, BOARD_REACH, 8)
        if len(points) < 150:
            fail("the city view shows no trader's board beside the truck (%d pixels of %s)" %
                 (len(points), self.board_colour), self.log)
        return centre(points)

    def hold(self, keys, done, tries=150):
        """Holds `keys` and photographs until `done`(picture) holds; the last (picture, screenshot)."""
        for name in keys:
            run(["xdotool", "keydown", "--window", self.window, name], self.env)
        try:
            for _ in range(tries):
                _, shot = self.frames.shoot()
                picture = png_rgb(shot)
                if done(picture):
                    return picture, shot
        finally:
            for name in keys:
                run(["xdotool", "keyup", "--window", self.window, name], self.env)
        fail("holding %s never came to what was waited for" % "+".join(keys), self.log)

    def drive_and_check(self, start, what):
        """Holds Up until the board slid BOARD_SLIDE pixels from where it stood in `start`; fails unless the
        arrow then points against the slide. The last (picture, screenshot, compass word)."""
        before = self.board(start)

        def slid(picture):
            now = self.board(picture)
            return math.hypot(now[0] - before[0], now[1] - before[1]) >= BOARD_SLIDE

        picture, shot = self.hold(["Up"], slid)
        after = self.board(picture)
        length = math.hypot(after[0] - before[0], after[1] - before[1])
        way = ((before[0] - after[0]) / length, (before[1] - after[1]) / length)
        arrow = arrow_heading(picture)
        if arrow is None:
            fail("%s: the map draws no GPS arrow at the truck" % what, self.log)
        off = angle_between(arrow, way)
        if off > ANGLE_LIMIT:
            fail("%s: the truck drives %s on the map but the arrow points %s (%.0f degrees apart)" %
                 (what, compass(way), compass(arrow), off), self.log)
        return picture, shot, compass(way)


def career_in(kavrenta, data, work, row, kept):
    """A career with headquarters row `row` of the new game window: the map key's board and arrow. The
    compass words the truck drove in."""
    home, drawn_path, server, env, game, log = game_in_a_window(kavrenta, data, work)
    try:
        window, key = the_window(env)
        frames = drawn_frames(drawn_path, home, key, log)
        _, placed = new_career(frames, clicks_in(window, env), log,
                               (HEADQUARTERS_ROW[0], HEADQUARTERS_ROW[1] + row * ROW_HEIGHT))
        city = headquarters_city(data, log)
        _, colour = trader_board_colour(data, city)
        key("m")
        _, shot = frames.shoot_until("Map", "the map")
        kept["%s_map.png" % city] = shot
        player = map_player(frames, window, env, colour, log)
        picture, shot, first = player.drive_and_check(png_rgb(shot), "%s, driven straight on" % city)
        kept["%s_driven.png" % city] = shot
        # Left turns the truck, held until the arrow has turned 30 degrees; on a map with north up a left
        # turn turns the arrow anticlockwise. The turn is summed shot by shot, so that a long frame between
        # two shots cannot hide its sense.
        turned = [arrow_heading(picture)]
        swept = [0.0]

        def turned_far(later):
            heading = arrow_heading(later)
            if heading is None:
                fail("%s: the map draws no GPS arrow while the truck turns" % city, log)
            # Screen y runs down: an anticlockwise step has a negative cross product.
            last = turned[-1]
            swept[0] -= math.degrees(math.atan2(last[0] * heading[1] - last[1] * heading[0],
                                                last[0] * heading[0] + last[1] * heading[1]))
            turned.append(heading)
            if swept[0] <= -TURN:
                fail("%s: the truck turns left but the arrow turns clockwise, from %s to %s" %
                     (city, compass(turned[0]), compass(heading)), log)
            return swept[0] >= TURN

        _, shot = player.hold(["Up", "Left"], turned_far)
        kept["%s_turned.png" % city] = shot
        second = compass(turned[-1])
        closed_and_ended(server, window, game, log)
        return placed.group(1), city, first, second
    finally:
        stop_game_and_server(game, server)


def headquarters_city(data, log):
    """The city (its definition's stem) whose start place the log says the truck was placed at."""
    placed = re.search(r"placed at (-?\d+) (-?\d+) (-?\d+)", log.text())
    for stem, start in definitions(os.path.join(data, "defs", "cities", "*.def"), "start_pos").items():
        x, _, z = (float(v) for v in start.split(","))
        if abs(x - float(placed.group(1))) < 1.0 and abs(z - float(placed.group(3))) < 1.0:
            return stem
    fail("the truck was placed at no city's start place: %s" % placed.group(0), log)


def main():
    kavrenta, data, work, shots = start_case("window map case")
    cities = definitions(os.path.join(data, "defs", "cities", "*.def"), "name")
    kept = {}
    seen = []
    for row in range(len(cities)):
        seen.append(career_in(kavrenta, data, os.path.join(work, str(row)), row, kept))
    keep_shots(shots, kept)
    if len({city for _, city, _, _ in seen}) != len(cities):
        fail("the new game window's rows started careers in %s, not in every city" % [c for _, c, _, _ in seen])
    for truck, city, first, second in seen:
        print("window map case: %s in %s: the board beside the truck; the arrow drove %s, then turned left to %s" %
              (truck, city, first, second))
    return 0


if __name__ == "__main__":
    sys.exit(main())
