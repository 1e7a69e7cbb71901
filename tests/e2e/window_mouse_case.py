#!/usr/bin/env python3
"""Steers the truck with the mouse in a real window and replays the session headless. An X server of its
own at 1280 x 1024 and the depth given (Xvfb's default 16, or 24); the game starts without a kept mode,
so the window takes the display's first mode: 1280 x 1024 at 32 bits on a true-colour display, at 16 on
a 16-bit one. With "g_mouse_control" 1 the mouse steers: in the cab view, right Shift (cam_rotate) held
while the mouse moves turns the view and not the wheels (F10 before and after); then the truck drives
in the chase view with a relative move of the mouse to the side given, saves and the window is closed as a window manager
closes it. The session, recorded with --record, must replay headless without a frame budget to the same
save and screenshots, byte for byte, and end by itself; replayed without the steering moves the truck
must end on the other side, and without the moves made under cam_rotate at the very same place.

    window_mouse_case.py KAVRENTA DATA WORK_DIR DEPTH SIDE [SHOTS_DIR]

DEPTH is the X server's depth (16 or 24), SIDE "left" or "right". Exits 77 (skipped) when Xvfb, xdotool
or ImageMagick is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

from window_case import (STEP_SECONDS, close_and_wait, drive_off, ended_at, fail, fresh_home, png_rgb, run,
                         save_as_e2e, share_alike, start_case, stop_game_and_server, window_rgb, windowed_game,
                         x_server)

# The frame the game lays its screens out in, and the window's size here.
REFERENCE = (1024, 768)
SHOWN = (1280, 1024)
# The mouse steers and turns the view from the first pixel: a tenth of full lock in 22 pixels.
CONFIG = 'set g_mouse_control "1"\nset g_joy_axis_steer_sens "0.5"\n'
STEER_PIXELS = 120
LOOK_PIXELS = 40


def screenshots(home):
    folder = os.path.join(home, "Kavrenta", "screenshots")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def replay(kavrenta, data, home, script):
    """Plays `script` headless without a frame budget in a fresh home; the log. The run must end by itself."""
    fresh_home(home, CONFIG)
    try:
        done = subprocess.run([kavrenta, "--video", "headless", "--input", script, "--data", data, "--home", home,
                               "-default_controls"], capture_output=True, text=True, timeout=STEP_SECONDS * 4)
    except subprocess.TimeoutExpired:
        fail("the headless replay of %s did not end by itself" % script)
    if done.returncode != 0 or "the run ended: the input script ended" not in done.stderr:
        fail("the headless replay of %s did not end with its script (%d):\n%s" % (script, done.returncode,
                                                                                  done.stderr))
    return done.stderr


def filtered(session, out_path, drop):
    """Writes `session` without the motion lines `drop` (the line's time) names."""
    with open(session) as source, open(out_path, "w") as out:
        for line in source:
            found = re.match(r"(\S+) motion ", line)
            if not (found and drop(float(found.group(1)))):
                out.write(line)
    return out_path


def times_of(session, action_pattern):
    with open(session) as source:
        return [float(line.split()[0]) for line in source if re.search(action_pattern, line)]


def main():
    kavrenta, data, work, depth, side, shots = start_case("window mouse case", ("depth", "side"))
    sign = -1 if side == "left" else 1
    home = os.path.join(work, "window_home")
    fresh_home(home, CONFIG)
    session = os.path.join(work, "session.inp")

    server = x_server("%dx%dx%s" % (SHOWN[0], SHOWN[1], depth))
    env = dict(os.environ, DISPLAY=server.display)
    game, log = windowed_game([kavrenta, "--video", "sdl", "--record", session, "--data", data, "--home", home,
                               "-default_controls"], server)
    try:
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kavrenta$"], env).split()[0].decode()
        geometry = run(["xdotool", "getwindowgeometry", window], env).decode()
        if "%dx%d" % SHOWN not in geometry:
            fail("the window is not the display's %dx%d:\n%s" % (SHOWN + (geometry,)), log)

        def key(*names):
            run(["xdotool", "key", "--delay", "80"] + list(names), env)

        def hold(name, down):
            run(["xdotool", "keydown" if down else "keyup", name], env)

        def click(x, y):
            """Clicks the point (x, y) of the reference frame where the window shows it."""
            run(["xdotool", "mousemove", "--window", window, str(x * SHOWN[0] // REFERENCE[0]),
                 str(y * SHOWN[1] // REFERENCE[1])], env)
            time.sleep(0.3)
            run(["xdotool", "click", "1"], env)

        def move_mouse(pixels):
            """Moves the mouse sideways by `pixels` in steps, as a hand does."""
            step = 10 if pixels > 0 else -10
            for _ in range(abs(pixels) // 10):
                run(["xdotool", "mousemove_relative", "--", str(step), "0"], env)
                time.sleep(0.05)

        def screenshot(count):
            key("F10")
            deadline = time.time() + STEP_SECONDS
            while len(screenshots(home)) < count and time.time() < deadline:
                time.sleep(0.1)
            if len(screenshots(home)) < count:
                fail("F10 wrote no screenshot %d" % count, log)
            time.sleep(0.5)  # written whole

        deadline = time.time() + STEP_SECONDS
        while True:
            width, height, pixels = window_rgb(env, window, os.path.join(work, "menu_window.png"))
            at = ((220 * height // REFERENCE[1]) * width + 400 * width // REFERENCE[0]) * 3
            if pixels[at + 1] > pixels[at] + 20:
                break
            if time.time() > deadline:
                fail("the main menu never showed in the window", log)
            time.sleep(0.5)
        click(512, 227)
        time.sleep(2)
        click(690, 624)
        log.wait_for(r"<car_player_e> the drive starts", "the truck's drive to start")
        time.sleep(1)
        # The cab view; cam_rotate held, the mouse turns the view.
        key("1")
        time.sleep(1)
        screenshot(1)
        hold("Shift_R", True)
        time.sleep(0.3)
        move_mouse(LOOK_PIXELS)
        time.sleep(0.5)
        hold("Shift_R", False)
        time.sleep(0.5)
        screenshot(2)
        # The truck drives in the chase view; the mouse steers it and its needle shows the wheels' way.
        key("2")
        time.sleep(0.5)
        drive_off(key, hold)
        move_mouse(sign * STEER_PIXELS)
        time.sleep(3)
        screenshot(3)
        window_rgb(env, window, os.path.join(work, "steering_window.png"))
        hold("Up", False)
        time.sleep(1)
        save_as_e2e(key, click, home, log, env, window, work)
        status, text = close_and_wait(server, window, game, log)
        if status != 0 or "the run ended: the window was closed" not in text:
            fail("the game did not end by the window's closing (%d)" % status, log)
        turned = ended_at(text)
        placed = re.search(r"placed at (-?\d+) (-?\d+) (-?\d+)", text)
        if not turned or not placed:
            fail("the log does not say where the truck started and ended", log)
    finally:
        stop_game_and_server(game, server)

    # The display's first mode at its best depth heads the record.
    with open(session) as source:
        first_mode = re.search(r"display_mode (\d+) (\d+) (\d+)", source.read())
    want_bits = "32" if int(depth) >= 24 else "16"
    if not first_mode or first_mode.groups() != (str(SHOWN[0]), str(SHOWN[1]), want_bits):
        fail("the record's first display mode is %s, not %dx%dx%s" %
             (first_mode.groups() if first_mode else None, SHOWN[0], SHOWN[1], want_bits))
    # The view turned under cam_rotate: the two cab pictures differ.
    taken = screenshots(home)
    before = png_rgb(os.path.join(home, "Kavrenta", "screenshots", taken[0]))
    after = png_rgb(os.path.join(home, "Kavrenta", "screenshots", taken[1]))
    if before[:2] != SHOWN or share_alike(before, after) > 0.8:
        fail("the view did not turn with the mouse under cam_rotate (%dx%d, %.1f%% alike)" %
             (before[0], before[1], share_alike(before, after) * 100))

    # Replayed headless: the same save and screenshots, byte for byte, the same end, and the run ends; the
    # replays without the moves under cam_rotate and without the steering moves beside it, two at a time
    # (the case holds the machine alone, and each replay has a home of its own).
    rotate_from, rotate_to = times_of(session, r'press "rshift"')[0], times_of(session, r'release "rshift"')[0]
    replay_home = os.path.join(work, "replay_home")
    unrotated_script = filtered(session, os.path.join(work, "unrotated.inp"), lambda t: rotate_from <= t <= rotate_to)
    straight_script = filtered(session, os.path.join(work, "straight.inp"), lambda t: t > rotate_to)
    with ThreadPoolExecutor(max_workers=2) as pool:
        replays = [pool.submit(replay, kavrenta, data, home_of, script) for home_of, script in
                   ((replay_home, session), (os.path.join(work, "unrotated_home"), unrotated_script),
                    (os.path.join(work, "straight_home"), straight_script))]
    replayed = replays[0].result()
    for name in ["saves/e2e.sav"] + ["screenshots/" + shot for shot in taken]:
        with open(os.path.join(home, "Kavrenta", name), "rb") as a, \
                open(os.path.join(replay_home, "Kavrenta", name), "rb") as b:
            if a.read() != b.read():
                fail("the replay made a different %s" % name)
    if ended_at(replayed) != turned:
        fail("the replay ended the truck at %s, the window at %s" % (ended_at(replayed), turned))
    # Without the moves made under cam_rotate the truck ends at the very same place: they steered nothing.
    unrotated = ended_at(replays[1].result())
    if unrotated != turned:
        fail("the moves under cam_rotate steered the truck: %s without them, %s with" % (unrotated, turned))
    # Without the steering moves the truck goes straight on; with them it ends to the side asked.
    straight = ended_at(replays[2].result())
    start = tuple(int(v) for v in placed.groups())
    ahead = (straight[0] - start[0], straight[2] - start[2])
    went = (turned[0] - start[0], turned[2] - start[2])
    # Y up, forward along -Z: the right of a heading (x, z) on the ground is (-z, x).
    rightwards = went[0] * -ahead[1] + went[1] * ahead[0]
    if abs(ahead[0]) + abs(ahead[1]) < 500 or rightwards * sign <= 0:
        fail("the mouse did not steer the truck %s: from %s straight on to %s, steered to %s" %
             (side, start, straight, turned))
    if shots:
        os.makedirs(shots, exist_ok=True)
        for index, shot in enumerate(taken):
            shutil.copy(os.path.join(home, "Kavrenta", "screenshots", shot),
                        os.path.join(shots, "mouse_%s_%s_%d.png" % (depth, side, index)))
        shutil.copy(os.path.join(work, "steering_window.png"),
                    os.path.join(shots, "mouse_%s_%s_window.png" % (depth, side)))
    print("window mouse case: %s at depth %s: straight on to %s, steered to %s; the replay ended by itself" %
          (side, depth, straight, turned))
    return 0


if __name__ == "__main__":
    sys.exit(main())
