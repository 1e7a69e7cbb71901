#!/usr/bin/env python3
"""The options' controls page as a player meets it in a real window: an X server of its own (Xvfb), real
X pointer and wheel events (xdotool) sent to `kavrenta --video sdl`. With the keyboard as the input
device the steering sensitivity slider, which serves a joystick or the mouse, shows a grey track beside
the mouse sensitivity's blue one; the action list's scroll bar holds its knob at the top while the list
shows its first rows; the wheel turned toward the player scrolls the list on and turned away scrolls it
back; the knob dragged down to the bottom shows the list's last rows. Every step waits for what the
game drew (--drawn-text and the F10 screenshot of that frame), never for a length of time.

    window_controls_page_case.py KAVRENTA DATA WORK_DIR [SHOTS_DIR]

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import sys

from window_career_case import closed_and_ended, drawn_frames, game_in_a_window, keep_shots, the_window
from window_case import fail, move_pointer, png_rgb, run, start_case, stop_game_and_server

# Places in the 1024 x 768 window (pixels, y down): the main menu's Options, the options' Controls tab,
# the action list's rows, its scroll bar's top and bottom ends, and the two sensitivity sliders' tracks.
OPTIONS_BUTTON = (512, 384)
CONTROLS_TAB = (622, 48)
LIST_ROWS = (250, 300)
SCROLL_TOP = (512, 104)
SCROLL_BOTTOM = (512, 576)
MOUSE_TRACK = (940, 154)
STEERING_TRACK = (940, 190)
# Screenshots taken after a click before clicking again (each one a frame or more apart).
FRAMES_BEFORE_CLICKING_AGAIN = 8
# The list's first and last actions, as the default bindings show them.
FIRST_ROW = "Accelerate"
LAST_ROW = "Right mirror in"


def mean_colour(picture, centre, half=5):
    """The mean (red, green, blue) of the square of 2 x `half` pixels around `centre` of `picture`."""
    width, _, pixels = picture
    totals = [0, 0, 0]
    count = 0
    for y in range(centre[1] - half, centre[1] + half):
        for x in range(centre[0] - half, centre[0] + half):
            at = (y * width + x) * 3
            for channel in range(3):
                totals[channel] += pixels[at + channel]
            count += 1
    return tuple(total / count for total in totals)


def brightness(picture, centre):
    return sum(mean_colour(picture, centre)) / 3


def main():
    kavrenta, data, work, shots = start_case("window controls page case")
    home, drawn_path, server, env, game, log = game_in_a_window(kavrenta, data, work)
    kept = {}
    try:
        window, key = the_window(env)

        def point(at):
            move_pointer(window, at, env)

        def click(at):
            point(at)
            run(["xdotool", "click", "1"], env)

        def wheel(button, notches):
            """Turns the wheel over the list: button 4 away from the player, 5 toward."""
            point(LIST_ROWS)
            run(["xdotool", "click", "--repeat", str(notches), button], env)

        frames = drawn_frames(drawn_path, home, key, log)

        def shoot_until(test, what):
            """Screenshots until a frame's drawn text passes `test`; its (drawn, picture)."""
            for _ in range(40):
                drawn, shot = frames.shoot()
                if test(drawn):
                    return drawn, shot
            fail("no frame drew %s; the last drew: %s" % (what, drawn), log)

        def click_until(at, wanted, what):
            """Clicks `at` until a frame draws `wanted` (a window opening takes no clicks while it fades in).
            A window clicked open shows some twenty frames later, and a click on the way starts that
            again: a few frames are looked at before the next click."""
            for _ in range(40):
                click(at)
                for _ in range(FRAMES_BEFORE_CLICKING_AGAIN):
                    drawn, shot = frames.shoot()
                    if wanted in drawn:
                        return drawn, shot
            fail("clicks drew no %s; the last frame drew: %s" % (what, drawn), log)

        frames.shoot_until("New game", "the main menu")
        click_until(OPTIONS_BUTTON, "Graphics device", "options")
        drawn, kept["controls_page.png"] = click_until(CONTROLS_TAB, FIRST_ROW, "controls page")
        picture = png_rgb(kept["controls_page.png"])
        # The keyboard steers at its own pace: the steering slider is inactive and must look it.
        mouse = mean_colour(picture, MOUSE_TRACK)
        steering = mean_colour(picture, STEERING_TRACK)
        if not mouse[2] > mouse[0] + 40:
            fail("the mouse sensitivity's track is not the active blue: %s" % (mouse,))
        if (mouse[2] - mouse[0]) - (steering[2] - steering[0]) < 30:
            fail("the inactive steering sensitivity's track is as blue as the active mouse sensitivity's: %s and %s" %
                 (steering, mouse))
        # The list shows its first rows: the scroll bar's knob stands at the top.
        if not brightness(picture, SCROLL_TOP) > brightness(picture, SCROLL_BOTTOM) + 40:
            fail("the scroll bar's knob is not at its top while the list shows its first rows")

        wheel("5", 3)
        drawn, kept["wheel_on.png"] = shoot_until(lambda text: FIRST_ROW not in text, "the list scrolled on")
        if LAST_ROW in drawn:
            fail("three notches of the wheel scrolled to the list's end: %s" % drawn)
        wheel("4", 3)
        shoot_until(lambda text: FIRST_ROW in text, "the list scrolled back to its start")

        # The knob dragged from the top to the bottom of the bar: the list's end.
        point(SCROLL_TOP)
        run(["xdotool", "mousedown", "1"], env)
        for y in range(SCROLL_TOP[1] + 40, SCROLL_BOTTOM[1] + 1, 40):
            point((SCROLL_TOP[0], y))
        point(SCROLL_BOTTOM)
        run(["xdotool", "mouseup", "1"], env)
        drawn, kept["dragged_down.png"] = shoot_until(lambda text: LAST_ROW in text, "the list's last row")
        if FIRST_ROW in drawn:
            fail("the knob dragged to the bottom still shows the list's first row: %s" % drawn)
        picture = png_rgb(kept["dragged_down.png"])
        if not brightness(picture, SCROLL_BOTTOM) > brightness(picture, SCROLL_TOP) + 40:
            fail("the scroll bar's knob is not at its bottom while the list shows its last rows")

        closed_and_ended(server, window, game, log)
    finally:
        stop_game_and_server(game, server)
    keep_shots(shots, kept)
    print("window controls page case: the inactive slider grey, the scroll bar's knob at the list's end it shows, "
          "the wheel scrolling the list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
