#!/usr/bin/env python3
"""Loses the game's window from outside while a game runs in it, under an X server of the test's own:
the window destroyed by an X request (as a crashed window manager or a window tool does it), and the X
server itself ended (as at a remote session's end). Either way the game must end as "quit" ends it: exit
status 0, one line that says what was lost, the host's last line naming it, no X error and nothing
released twice in the log, and the settings written back to the home.

    window_lost_case.py KAVRENTA DATA WORK_DIR

Exits 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import subprocess
import sys

from window_case import (ended_as_quit, fail, fresh_home, game_log, run, start_case, stop_game_and_server,
                         windowed_game_env, x_server)


# How the window is lost, what the game says about it, and the end its last line names.
CASES = [
    ("window", "the window was destroyed from outside the game: the game ends as on quit", "the window was lost"),
    ("display", "the connection to the display broke: the game ends as on quit", "the display was lost"),
]
# What the log must not hold: Xlib's own reports, and models released after their library let go of them.
FORBIDDEN = ["X Error", "X connection to", "XIO:", "not a model"]


def lose_the_window(kavrenta, data, work, how, message, end):
    home = os.path.join(work, how)
    fresh_home(home, 'set r_mode "1024x768x32x0"\n')
    server = x_server()
    env = windowed_game_env(server.display)
    game = subprocess.Popen([kavrenta, "--video", "sdl", "--data", data, "--home", home, "-default_controls", "-map",
                             "mainland"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        log = game_log(game.stderr)
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kavrenta$"], env).split()[0].decode()
        # The truck on the road: its models, their instances and the HUD's windows are all alive.
        log.wait_for(r"<car_player_e> the drive starts", "the truck's drive to start")
        if how == "window":
            run(["xdotool", "windowclose", window], env)
        else:
            server.stop()
        what = "losing the %s" % how
        text = ended_as_quit(game, log, what, end, home, ['set r_mode "1024x768x32x0"', "set g_traffic "], FORBIDDEN)
        if text.count(message) != 1:
            fail("%s was not said once as \"%s\"" % (what, message), log)
    finally:
        stop_game_and_server(game, server)

def main():
    kavrenta, data, work = start_case("window lost case", shots=False, tools=("Xvfb", "xdotool"))
    for how, message, end in CASES:
        lose_the_window(kavrenta, data, work, how, message, end)
    print("window lost case: the game ended as on quit when the window and when the display were lost")
    return 0


if __name__ == "__main__":
    sys.exit(main())
