#!/usr/bin/env python3
"""A new player's first look in a real window: an X server of its own (Xvfb), real X key and pointer
events (xdotool) sent to `kavrenta --video sdl`. A new career is started by clicks with the menu's
defaults; the first screenshot after the truck's intro must show a waiting job's label (its cargo, the
two cities and the pay, in what the frame drew: --drawn-text), or, while the economy still holds its
trailers back for the scenario's instructions, the first once they show; and the map key's city view must
show the board of the trader whose dock lies in the headquarters' city (its picture's colours in the
screenshot). Every step waits for what the game drew or logged, never for a length of time.

    window_career_case.py KAVRENTA DATA WORK_DIR [SHOTS_DIR]

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import glob
import os
import re
import shutil
import sys
import time

from window_case import (STEP_SECONDS, close_and_wait, fail, fresh_home, move_pointer, png_rgb, run,
                         start_case, stop_game_and_server, windowed_game, x_server)


def definitions(pattern, key):
    """The values of `key` ("key = value" lines) in the definition files matching `pattern`, by file stem."""
    found = {}
    for path in glob.glob(pattern):
        with open(path) as source:
            value = re.search(r"^\s*%s\s*=\s*\"?([^\"\n]+)\"?\s*$" % key, source.read(), re.M)
        if value:
            found[os.path.splitext(os.path.basename(path))[0]] = value.group(1).strip()
    return found


def localised(data, key):
    """The text the sample's localisation gives "@@key@@"."""
    with open(os.path.join(data, "scripts", "local.def")) as source:
        found = re.search(r"^\s*%s\s*=\s*\"?([^\"\n]+)\"?\s*$" % re.escape(key), source.read(), re.M)
    return found.group(1) if found else key


def job_label_pattern(data):
    """A job label as the frame draws it: a cargo's name, two cities' names and the pay."""
    cargos = [localised(data, name.strip("@")) for name in
              definitions(os.path.join(data, "defs", "cargos", "*.def"), "name").values()]
    cities = list(definitions(os.path.join(data, "defs", "cities", "*.def"), "name").values())
    one_of = lambda names: "(%s)" % "|".join(re.escape(name) for name in sorted(names, key=len, reverse=True))
    return re.compile(r"%s#*%s#*%s#*(\$[0-9,]+)" % (one_of(cargos), one_of(cities), one_of(cities)))


def trader_board_colour(data, city):
    """The main colour of the board of the trader located in `city` (a city definition's stem), as RGB."""
    for stem, location in definitions(os.path.join(data, "defs", "traders", "*.def"), "location").items():
        if location == city:
            shader = definitions(os.path.join(data, "defs", "traders", stem + ".def"), "ico_shd")[stem]
            picture = os.path.join(data, shader.lstrip("/").replace(".shd", ".png"))
            counts = run(["convert", picture, "-format", "%c", "histogram:info:-"], os.environ).decode()
            best = max(re.findall(r"^\s*(\d+):\s*\((\d+),(\d+),(\d+)", counts, re.M), key=lambda c: int(c[0]))
            return stem, tuple(int(v) for v in best[1:])
    fail("no trader is located in %s" % city)


def game_minutes(drawn):
    """The minutes past the game's first hour (08:00) the HUD clock in `drawn` shows."""
    clock = re.search(r"(\d\d) : (\d\d) (AM|PM)", drawn)
    if not clock:
        return 0
    return (int(clock.group(1)) % 12 + (12 if clock.group(3) == "PM" else 0) - 8) * 60 + int(clock.group(2))


def pixels_like(picture, colour, tolerance=14):
    """How many pixels of `picture` (width, height, bytes) lie within `tolerance` of `colour`."""
    _, _, data = picture
    return sum(1 for i in range(0, len(data), 3)
               if abs(data[i] - colour[0]) <= tolerance and abs(data[i + 1] - colour[1]) <= tolerance and
               abs(data[i + 2] - colour[2]) <= tolerance)


class drawn_frames:
    """What the screenshots' frames drew, from the host's --drawn-text file, read as shots are taken."""

    def __init__(self, path, home, key, log):
        self.path = path
        self.home = home
        self.key = key
        self.log = log
        self.seen = 0

    def shoot(self):
        """Presses F10 and waits for its frame's line: (the frame's drawn characters, its screenshot)."""
        self.key("F10")
        deadline = time.time() + STEP_SECONDS
        while time.time() < deadline:
            lines = []
            if os.path.exists(self.path):
                with open(self.path) as drawn:
                    lines = [line for line in drawn.read().splitlines() if re.match(r"frame \d+: ", line)]
            shots = sorted(glob.glob(os.path.join(self.home, "Kavrenta", "screenshots", "aa_*.png")))
            if len(lines) > self.seen and len(shots) > self.seen:
                self.seen += 1
                return lines[self.seen - 1].split(": ", 1)[1], shots[self.seen - 1]
            time.sleep(0.1)
        fail("F10 wrote no screenshot and no drawn frame", self.log)

    def shoot_until(self, wanted, what, tries=40):
        """Screenshots until a frame drew `wanted`; its (drawn, screenshot)."""
        for _ in range(tries):
            drawn, shot = self.shoot()
            if wanted in drawn:
                return drawn, shot
        fail("no frame drew %s; the last drew: %s" % (what, drawn), self.log)


def game_in_a_window(kavrenta, data, work):
    """Starts the game at 1024 x 768 with the default keys in a window on an X server of its own, a fresh
    home under `work` and what its screenshots' frames drew written down: (home, the drawn text's path,
    the server, the environment that reaches it, the game, its log)."""
    home = os.path.join(work, "home")
    shutil.rmtree(work, ignore_errors=True)
    fresh_home(home, 'set r_mode "1024x768x32x0"\n')
    drawn_path = os.path.join(work, "drawn.txt")
    server = x_server()
    env = dict(os.environ, DISPLAY=server.display)
    game, log = windowed_game([kavrenta, "--video", "sdl", "--drawn-text", drawn_path, "--data", data, "--home", home,
                               "-default_controls"], server)
    return home, drawn_path, server, env, game, log


def the_window(env):
    """The game's window once it shows, and a function that presses keys in it: (window, key)."""
    window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kavrenta$"], env).split()[0].decode()

    def key(*names):
        run(["xdotool", "key", "--window", window] + list(names), env)

    return window, key


def clicks_in(window, env):
    """A function that moves the pointer to (x, y) of `window` and clicks the left button there."""

    def click(x, y):
        move_pointer(window, (x, y), env)
        run(["xdotool", "click", "1"], env)

    return click


def new_career(frames, click, log, headquarters=None):
    """Starts a new career by clicks from the main menu: "New game", the headquarters list's row at the
    (x, y) `headquarters` when given, "Start"; waits for the truck's intro to end. (What the new game
    window drew, the log's match of the truck's placing, whose group 1 names the truck.)"""
    frames.shoot_until("New game", "the main menu")
    click(512, 227)
    drawn, _ = frames.shoot_until("Headquarters", "the new game window")
    if headquarters:
        click(*headquarters)
    click(690, 624)
    placed = log.wait_for(r"<car_player_e> (\S+) placed at", "the truck to be placed")
    log.wait_for(r"<car_player_e> the drive starts", "the truck's intro to end")
    return drawn, placed


def closed_and_ended(server, window, game, log):
    """Closes the window as a window manager does; fails unless the game then ends well."""
    status, _ = close_and_wait(server, window, game, log)
    if status != 0:
        fail("the game ended with status %d" % status, log)


def keep_shots(shots, kept):
    """Copies the screenshots looked at (`kept`: name to path) into the folder `shots`, when one is given."""
    if shots:
        os.makedirs(shots, exist_ok=True)
        for name, path in kept.items():
            shutil.copy(path, os.path.join(shots, name))


def main():
    kavrenta, data, work, shots = start_case("window career case")
    label = job_label_pattern(data)
    home, drawn_path, server, env, game, log = game_in_a_window(kavrenta, data, work)
    kept = {}
    try:
        window, key = the_window(env)
        frames = drawn_frames(drawn_path, home, key, log)
        # "Start" with the new game window's defaults.
        drawn, found = new_career(frames, clicks_in(window, env), log)
        # The headquarters list's first city is the one chosen by default.
        listed = drawn.split("Headquarters", 1)[1]
        names = definitions(os.path.join(data, "defs", "cities", "*.def"), "name")
        city = min((stem for stem in names if names[stem] in listed), key=lambda stem: listed.index(names[stem]),
                   default=None)

        # The first frame after the intro: a waiting job's label, readable. The economy holds every trailer
        # back until the scenario's instructions show on the pager, 4.5 s after the game was set up and so
        # a moment past the intro's 3.2 s: until then the frames are shot on, as long as the game's clock
        # stands within its first quarter of an hour.
        drawn, kept["first_frame.png"] = frames.shoot()
        job = label.search(drawn)
        while not job and game_minutes(drawn) < 15:
            drawn, kept["first_frame.png"] = frames.shoot()
            job = label.search(drawn)
        if not job:
            fail("no frame after the intro draws a job label (cargo, cities, pay): %s" % drawn, log)
        # The call-911 icon takes no click: it names the key that calls, the default controls' F9.
        if "911F9" not in drawn:
            fail("the call-911 icon does not name its key F9: %s" % drawn, log)

        # The map key: the city view shows the board of the headquarters' trader beside its dock.
        key("m")
        drawn, kept["hud_map.png"] = frames.shoot_until("Map", "the map")
        picture = png_rgb(kept["hud_map.png"])
        trader, colour = trader_board_colour(data, city) if city else fail("the new game window named no city")
        like = pixels_like(picture, colour)
        if like < 300:
            fail("the city view shows no board of %s (%d pixels of its colour %s)" % (trader, like, colour), log)

        closed_and_ended(server, window, game, log)
    finally:
        stop_game_and_server(game, server)
    keep_shots(shots, kept)
    print("window career case: %s placed; the first frame's label \"%s\"; %d pixels of %s's board on the map" %
          (found.group(1), job.group(0), like, trader))
    return 0


if __name__ == "__main__":
    sys.exit(main())
