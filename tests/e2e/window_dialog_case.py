#!/usr/bin/env python3
"""The map editor's dialog boxes answered in a real window, under an X server of the test's own: the
editor's Load button opens the file dialog, which the window must show; a click on the map in its list
and one on "Open" load the map. The dialog opened again, the window destroyed from outside or a SIGTERM
(while the dialog holds the frame) ends the game as "quit" does.

    window_dialog_case.py KAVRENTA DATA WORK_DIR

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import os
import subprocess
import sys
import time

from window_case import (STEP_SECONDS, ended_as_quit, fail, fresh_home, game_log, run, start_case,
                         stop_game_and_server, window_rgb, windowed_game_env, x_server)

# Where the file dialog lies in the 1024 x 768 window: its caption bar, its list's first row, "Open".
CAPTION = (400, 232)
CAPTION_RGB = (0, 0, 128)
FIRST_ROW = (360, 291)
OPEN_BUTTON = (557, 518)
LOAD_BUTTON = (136, 16)


# How the game is ended while the dialog is open again, and the end the host's last line must name.
ENDINGS = [
    ("the window destroyed", "the window was lost"),
    ("SIGTERM", "SIGTERM"),
]


def edit_in_the_window(kavrenta, data, work, ending, end):
    """Loads the map through the file dialog, opens the dialog again and ends the game by `ending`."""
    home = os.path.join(work, end.replace(" ", "_"))
    fresh_home(home, 'set r_mode "1024x768x32x0"\n')
    server = x_server()
    env = windowed_game_env(server.display)
    game = subprocess.Popen([kavrenta, "--video", "sdl", "--data", data, "--home", home, "-edit"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        log = game_log(game.stderr)
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kavrenta$"], env).split()[0].decode()

        def click(point):
            run(["xdotool", "mousemove", "--window", window, str(point[0]), str(point[1])], env)
            time.sleep(0.3)
            run(["xdotool", "click", "1"], env)

        def open_the_file_dialog(shot):
            """Clicks Load until the window shows the file dialog (the editor may still be starting)."""
            deadline = time.time() + STEP_SECONDS
            while True:
                click(LOAD_BUTTON)
                time.sleep(1)
                width, _, pixels = window_rgb(env, window, os.path.join(home, shot))
                at = (CAPTION[1] * width + CAPTION[0]) * 3
                if tuple(pixels[at:at + 3]) == CAPTION_RGB:
                    return
                if time.time() > deadline:
                    fail("the window never showed the file dialog", log)

        log.wait_for(r"segment server memory usage", "the editor to start")
        open_the_file_dialog("file_dialog.png")
        click(FIRST_ROW)
        click(OPEN_BUTTON)
        log.wait_for(r"Map /maps/mainland\.mbd successfuly loaded", "the map chosen in the dialog to load")

        open_the_file_dialog("file_dialog_again.png")
        if ending == "SIGTERM":
            game.terminate()
        else:
            run(["xdotool", "windowclose", window], env)
        ended_as_quit(game, log, "%s under the dialog" % ending, end, home, ["set g_traffic "], ["X Error", "not a model"])
    finally:
        stop_game_and_server(game, server)

def main():
    kavrenta, data, work = start_case("window dialog case", shots=False)
    for ending, end in ENDINGS:
        edit_in_the_window(kavrenta, data, work, ending, end)
    print("window dialog case: the file dialog shown and answered in the window; the game ended under it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
