#!/usr/bin/env python3
"""A key the player binds in the options holds over a restart by tools/play.sh's own command line, in a
real window: an X server of its own (Xvfb), real X pointer and key events (xdotool) sent to
`kavrenta --video sdl`. The first start of a fresh home binds the default keys; on the options' controls
page the player adds K to the cruise control beside its C; the window is closed (the settings are
kept); the second start, with the arguments tools/play_arguments.sh gives for that home, shows the
cruise control on C and K. Every step waits for what the game drew (--drawn-text and the F10
screenshot of that frame), never for a length of time.

    window_own_keys_case.py KAVRENTA DATA WORK_DIR [SHOTS_DIR]

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import os
import re
import subprocess
import sys

from window_career_case import closed_and_ended, drawn_frames, keep_shots, the_window
from window_case import fail, fresh_home, move_pointer, run, start_case, stop_game_and_server, windowed_game, x_server

# Places in the 1024 x 768 window (pixels, y down): the main menu's Options, the options' Controls tab,
# and the cruise control's row of the action list (its fourteenth, rows of 24 pixels from y 96).
OPTIONS_BUTTON = (512, 384)
CONTROLS_TAB = (622, 48)
CRUISE_CONTROL_ROW = (250, 96 + 13 * 24 + 12)
# Screenshots taken after a click before clicking again (each one a frame or more apart).
FRAMES_BEFORE_CLICKING_AGAIN = 8
PLAY_ARGUMENTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "play_arguments.sh")


def play_arguments(arguments):
    """The host arguments tools/play.sh runs the game with, given `arguments`."""
    out = subprocess.run(["bash", PLAY_ARGUMENTS] + arguments, check=True, stdout=subprocess.PIPE).stdout
    return [word.decode() for word in out.split(b"\0")[:-1]]


def cruise_control_keys(drawn):
    """The keys the controls page's list shows beside the cruise control, or None when it shows no such row."""
    found = re.search(r"Cruise control([^#]*)#", drawn)
    return found.group(1).strip() if found else None


def main():
    kavrenta, data, work, shots = start_case("window own keys case")
    home = os.path.join(work, "home")
    fresh_home(home, 'set r_mode "1024x768x32x0"\n')
    kept = {}
    server = x_server()
    env = dict(os.environ, DISPLAY=server.display)
    game = None
    try:
        for start, wanted_keys in (("first", "c"), ("second", "c or k")):
            drawn_path = os.path.join(work, "drawn_%s.txt" % start)
            arguments = play_arguments(["--video", "sdl", "--drawn-text", drawn_path, "--home", home])
            game, log = windowed_game([kavrenta, "--data", data] + arguments, server)
            window, key = the_window(env)
            frames = drawn_frames(drawn_path, home, key, log)

            def click(at):
                move_pointer(window, at, env)
                run(["xdotool", "click", "1"], env)

            def click_until(at, wanted, what):
                """Clicks `at` until a frame draws `wanted` (a window opening takes no clicks while it fades
                in): a few frames are looked at before the next click."""
                for _ in range(40):
                    click(at)
                    for _ in range(FRAMES_BEFORE_CLICKING_AGAIN):
                        drawn, shot = frames.shoot()
                        if wanted in drawn:
                            return drawn, shot
                fail("clicks drew no %s; the last frame drew: %s" % (what, drawn), log)

            frames.shoot_until("New game", "the main menu")
            click_until(OPTIONS_BUTTON, "Graphics device", "options")
            drawn, kept["%s_controls.png" % start] = click_until(CONTROLS_TAB, "Cruise control", "controls page")
            shown = cruise_control_keys(drawn)
            if shown != wanted_keys:
                fail("at the %s start the cruise control shows the keys \"%s\", not \"%s\": %s" %
                     (start, shown, wanted_keys, drawn), log)
            # Only a home without the player's keys has the default ones bound.
            defaults = "-default_controls" in arguments
            if defaults != (start == "first"):
                fail("the %s start %s the default keys: %s" % (start, "binds" if defaults else "does not bind",
                                                                 arguments), log)
            if start == "first":
                # The row picked opens the key prompt; K pressed there is added beside C.
                click(CRUISE_CONTROL_ROW)
                for _ in range(40):
                    key("k")
                    drawn, kept["bound.png"] = frames.shoot()
                    if cruise_control_keys(drawn) == "c or k":
                        break
                else:
                    fail("K pressed in the key prompt was not bound: %s" % drawn, log)
            closed_and_ended(server, window, game, log)
            # The start's screenshots go aside: the next start's are counted from none.
            keep_shots(shots, kept)
            kept = {}
            screenshots = os.path.join(home, "Kavrenta", "screenshots")
            os.rename(screenshots, screenshots + "_" + start)
        with open(os.path.join(home, "Kavrenta", "config.cfg")) as settings:
            if not re.search(r"^bind_impulse \"?k\"? ", settings.read(), re.MULTILINE):
                fail("the settings keep no binding of K")
    finally:
        if game:
            stop_game_and_server(game, server)
        else:
            server.stop()
    print("window own keys case: K bound to the cruise control in the options holds over a restart by "
          "tools/play.sh's command line")
    return 0


if __name__ == "__main__":
    sys.exit(main())
