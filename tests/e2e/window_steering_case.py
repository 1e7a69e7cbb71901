#!/usr/bin/env python3
"""Quick taps of the steering keys in a real window at 15 frames a second steer the truck as the same taps
do at 60. An X server of its own (Xvfb), real X key events (xdotool) sent to `kavrenta --video sdl` on the
sample map, its frames paced at 15 a second (--dt), the session recorded. The truck drives off, Left is
flicked in bursts as a player corrects a line, and F10 takes the top-down view a few seconds on. Every tap
quicker than a frame must reach the game held a sixtieth of a second, as one frame holds it at 60 frames
a second, not a whole frame. How far those keys put the truck aside (from where the same keys without the
taps end it) must be alike replayed headless at 15 and at 60 frames a second.

    window_steering_case.py KAVRENTA DATA WORK_DIR [SHOTS_DIR]

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import math
import os
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

from window_case import (STEP_SECONDS, close_and_wait, drive_off, ended_at, fail, fresh_home, run, start_case,
                         stop_game_and_server, windowed_game, x_server)

RATE = 15
TAP_SECONDS = 1.0 / 60.0
BURSTS = 4
TAPS_A_BURST = 4
# How far the taps' displacement of the truck may differ between 15 and 60 frames a second: a share of
# the one at 60 and some centimetres. Taps held a whole frame at 15 put it metres aside.
SHARE_LIMIT = 0.3
CM_LIMIT = 60.0
CONFIG = 'set r_mode "1024x768x32x0"\n'


def screenshots(home):
    folder = os.path.join(home, "Kavrenta", "screenshots")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def taps_of(session, key):
    """The (press, release) times of `key` in the record, in order."""
    presses, taps = [], []
    with open(session) as source:
        for line in source:
            found = re.match(r'(\S+) (press|release) "%s"' % key, line)
            if not found:
                continue
            if found.group(2) == "press":
                presses.append(float(found.group(1)))
            elif presses:
                taps.append((presses.pop(0), float(found.group(1))))
    return taps


def rewritten(session, out_path, tapped):
    """Writes `session` without its frame times (so that a replay runs at the rate its host is given),
    each tap of Left quicker than a frame let go a sixtieth of a second after its press, as one frame
    holds it at 60 frames a second; without its taps of Left unless `tapped`."""
    releases = {"%.17g" % release: "%.17g" % (press + TAP_SECONDS) for press, release in taps_of(session, "left")
                if release - press < 1.0 / RATE}
    with open(session) as source, open(out_path, "w") as out:
        for line in source:
            if " frame_time " in line:
                continue
            found = re.match(r'(\S+) (press|release) "left"', line)
            if found and not tapped:
                continue
            if found and found.group(2) == "release" and found.group(1) in releases:
                line = '%s release "left"\n' % releases[found.group(1)]
            out.write(line)
    return out_path


def replay(kavrenta, data, home, script, rate):
    """Plays `script` headless at `rate` frames a second to its end in a fresh home; the log."""
    fresh_home(home, CONFIG)
    try:
        done = subprocess.run([kavrenta, "--video", "headless", "--dt", repr(1.0 / rate), "--input", script, "--data",
                               data, "--home", home, "-map", "mainland", "-default_controls"], capture_output=True,
                              text=True, timeout=STEP_SECONDS * 4)
    except subprocess.TimeoutExpired:
        fail("the headless replay of %s did not end by itself" % script)
    if done.returncode != 0:
        fail("the headless replay of %s failed (%d):\n%s" % (script, done.returncode, done.stderr))
    return done.stderr


def main():
    kavrenta, data, work, shots = start_case("window steering case")
    home = os.path.join(work, "window_home")
    fresh_home(home, CONFIG)
    session = os.path.join(work, "session.inp")

    server = x_server()
    env = dict(os.environ, DISPLAY=server.display)
    game, log = windowed_game([kavrenta, "--video", "sdl", "--dt", repr(1.0 / RATE), "--record", session, "--data",
                               data, "--home", home, "-map", "mainland", "-default_controls"], server)
    try:
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kavrenta$"], env).split()[0].decode()

        def key(*names):
            run(["xdotool", "key", "--delay", "120"] + list(names), env)

        def taps(name, count):
            # Each let go as soon as pressed, a little apart, as a player flicks a key.
            for _ in range(count):
                run(["xdotool", "keydown", "--delay", "0", name, "keyup", "--delay", "0", name], env)
                time.sleep(0.15)

        def hold(name, down):
            run(["xdotool", "keydown" if down else "keyup", name], env)

        log.wait_for(r"<car_player_e> the drive starts", "the truck's drive to start")
        time.sleep(1)
        key("3")
        time.sleep(0.5)
        drive_off(key, hold)
        time.sleep(2)
        for _ in range(BURSTS):
            taps("Left", TAPS_A_BURST)
            time.sleep(0.6)
        time.sleep(2)
        key("F10")
        deadline = time.time() + STEP_SECONDS
        while not screenshots(home) and time.time() < deadline:
            time.sleep(0.1)
        if not screenshots(home):
            fail("F10 wrote no screenshot", log)
        time.sleep(0.5)  # written whole
        hold("Up", False)
        time.sleep(0.5)
        status, text = close_and_wait(server, window, game, log)
        if status != 0 or "the run ended: the window was closed" not in text:
            fail("the game did not end by the window's closing (%d)" % status, log)
    finally:
        stop_game_and_server(game, server)

    # Each tap seen within one frame reached the game held a sixtieth of a second, not a whole frame (a
    # tap that straddles two frames is held until the frame that sees its release). Taps that came within
    # one frame (a slow frame on a loaded machine) reach it as one, held a sixtieth more for each.
    taps = taps_of(session, "left")
    held = [release - press for press, release in taps]
    within_a_frame = [round(time_held / TAP_SECONDS) for time_held in held]
    within_a_frame = [count if count >= 1 and count * TAP_SECONDS < 1.0 / RATE - 1e-9 and
                      abs(time_held - count * TAP_SECONDS) <= 1e-9 else 0
                      for count, time_held in zip(within_a_frame, held)]
    tapped = sum(count or 1 for count in within_a_frame)
    if tapped != BURSTS * TAPS_A_BURST:
        fail("the record holds %d taps of Left, not %d" % (tapped, BURSTS * TAPS_A_BURST))
    quick = [time_held for time_held in held if time_held < 0.5 / RATE]
    quick_taps = sum(within_a_frame)
    if quick_taps < tapped // 2 or len(quick) > len([count for count in within_a_frame if count]):
        fail("taps quicker than a frame were held %s s, not %.4f s each" % (quick, TAP_SECONDS))

    # The keys the window gave the game put the truck aside alike at 15 and at 60 frames a second, each
    # measured from where the same keys without the taps end it at that rate. (The window's own frames
    # come as the painter lets them, a thirtieth to a fifth of a second apart, and the drive's speed
    # follows them: its own end is no measure of the taps.)
    # The four replays run two at a time: the case holds the machine alone, and each replay is a run of
    # its own in a home of its own.
    scripts = {name: rewritten(session, os.path.join(work, name + ".inp"), name == "tapped")
               for name in ("tapped", "untapped")}

    def end_of(name, rate):
        found = ended_at(replay(kavrenta, data, os.path.join(work, "%s_%d_home" % (name, rate)), scripts[name], rate))
        if not found:
            fail("the replay %s at %d frames a second does not say where the truck ended" % (name, rate))
        return found

    with ThreadPoolExecutor(max_workers=2) as pool:
        ends = {(name, rate): pool.submit(end_of, name, rate) for rate in (RATE, 60) for name in scripts}

    def aside(rate):
        tapped, plain = ends[("tapped", rate)].result(), ends[("untapped", rate)].result()
        return (tapped[0] - plain[0], tapped[2] - plain[2])

    fifteen, sixty = aside(RATE), aside(60)
    apart = math.hypot(fifteen[0] - sixty[0], fifteen[1] - sixty[1])
    if shots:
        os.makedirs(shots, exist_ok=True)
        shutil.copy(os.path.join(home, "Kavrenta", "screenshots", screenshots(home)[0]),
                    os.path.join(shots, "window_15_frames.png"))
    if apart > CM_LIMIT + SHARE_LIMIT * math.hypot(*sixty):
        fail("the taps put the truck aside by (%.0f, %.0f) cm at %d frames a second, by (%.0f, %.0f) cm at 60" %
             (fifteen + (RATE,) + sixty))
    print("window steering case: %d taps, %d of them quicker than a frame, each held %.4f s; aside by (%.0f, "
          "%.0f) cm at %d frames a second, by (%.0f, %.0f) cm at 60" %
          ((len(taps), len(quick), TAP_SECONDS) + fifteen + (RATE,) + sixty))
    return 0


if __name__ == "__main__":
    sys.exit(main())
