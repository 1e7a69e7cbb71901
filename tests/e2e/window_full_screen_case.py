#!/usr/bin/env python3
"""A kept full screen starts again full screen on a display without a window manager: the window covers
the screen (1280 x 1024 at 0, 0), the whole main menu shows on it where the frame has it, and the log says
so. Closed as a window manager closes it, the game ends as "quit" does, the full screen kept.

    window_full_screen_case.py KAVRENTA DATA WORK_DIR [SHOTS_DIR]

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import os
import shutil
import sys
import time

from window_case import (STEP_SECONDS, close_as_a_window_manager_does, ended_as_quit, fail, fresh_home, run,
                         start_case, stop_game_and_server, window_rgb, windowed_game, x_server)

CONFIG = 'set r_mode "1280x1024x32x0"\nset r_fullscreen "1"\n'


def main():
    kavrenta, data, work, shots = start_case("window full screen case")
    home = os.path.join(work, "home")
    fresh_home(home, CONFIG)
    server = x_server("1280x1024x24")
    env = dict(os.environ, DISPLAY=server.display)
    game, log = windowed_game([kavrenta, "--video", "sdl", "--data", data, "--home", home], server)
    screen = os.path.join(work, "full_screen.png")
    try:
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kavrenta$"], env).split()[0].decode()
        log.wait_for(r"gfx: the window is full screen at 1280x1024", "the full-screen line")
        geometry = run(["xdotool", "getwindowgeometry", window], env).decode()
        if "Position: 0,0" not in geometry or "Geometry: 1280x1024" not in geometry:
            fail("the window does not cover the screen:\n" + geometry, log)
        # The main menu's "New game" button, green, where the 1024 x 768 layout puts it on this screen; and
        # the screen's far corner holds the picture, not the black of an uncovered screen.
        deadline = time.time() + STEP_SECONDS
        while True:
            width, height, pixels = window_rgb(env, "root", screen)
            button = ((220 * 1024 // 768) * width + 400 * 1280 // 1024) * 3
            corner = ((height - 40) * width + width - 40) * 3
            if pixels[button + 1] > pixels[button] + 20 and sum(pixels[corner:corner + 3]) > 60:
                break
            if time.time() > deadline:
                fail("the whole main menu never showed full screen", log)
            time.sleep(0.5)
        close_as_a_window_manager_does(server.display, window)
        ended_as_quit(game, log, "closing the window", "the window was closed", home, ['set r_fullscreen "1"'],
                      ["error", "warning"])
    finally:
        stop_game_and_server(game, server)
    if shots:
        os.makedirs(shots, exist_ok=True)
        shutil.copy(screen, os.path.join(shots, "full_screen.png"))
    print("window full screen case: the kept full screen came back whole")
    return 0


if __name__ == "__main__":
    sys.exit(main())
