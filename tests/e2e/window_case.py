#!/usr/bin/env python3
"""Plays the game in a real window: an X server of its own (Xvfb), real X key and pointer events
(xdotool) sent to `kavrenta --video sdl`, the window's pixels read back from the X server (ImageMagick's
import). The main menu's F10 screenshot must show what the window shows; the window is made smaller
and a new game is started by clicks on the stretched picture; the truck is driven with the keys, Right held for a while; the game is saved from the in-game
menu and the window closed as a window manager closes it. A display with an OpenGL older than 3.3
is refused with the reason. The session, recorded with --record, must
replay headless to a byte-identical save and the same end, and without its Right presses the truck
must end to the left of where Right took it.

    window_case.py KAVRENTA DATA WORK_DIR [SHOTS_DIR]

Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import argparse
import ctypes
import os
import re
import shutil
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

SKIP = 77
# What a window case needs: an X server, xdotool and ImageMagick.
WINDOW_TOOLS = ("Xvfb", "xdotool", "import", "convert")
STEP_SECONDS = 90  # the longest wait for one step of the game (a debug build on a software renderer)


def fail(message, log=None):
    sys.stderr.write("window case: %s\n" % message)
    if log is not None:
        sys.stderr.write("--- the game's log ---\n%s\n" % log.text())
    sys.exit(1)


class x_server:
    """An Xvfb of its own on a free display number, 1024 x 768 at 24 bits unless `screen` says otherwise."""

    def __init__(self, screen="1024x768x24"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.stop()
            fail("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class game_log:
    """The game's log, read as it comes."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.reader.start()

    def _read(self, stream):
        for line in iter(stream.readline, ""):
            with self.lock:
                self.lines.append(line)

    def text(self):
        with self.lock:
            return "".join(self.lines)

    def wait_for(self, pattern, what):
        deadline = time.time() + STEP_SECONDS
        while time.time() < deadline:
            found = re.search(pattern, self.text())
            if found:
                return found
            time.sleep(0.2)
        fail("waited in vain for %s" % what, self)


def run(command, env):
    return subprocess.run(command, env=env, check=True, capture_output=True).stdout


def shell_values(output):
    """The NAME=value lines of an `xdotool ... --shell` answer as a dict of integers."""
    return {name: int(value) for name, value in (line.split("=", 1) for line in output.decode().split())}


def move_pointer(window, at, env):
    """Moves the pointer to `at` (x, y) of `window` as a hand does, so that the game sees it arrive there,
    and returns once the X server has it there. xdotool's --sync waits for the pointer to move, so a move
    to where it already stands would wait out xdotool's own limit of about 15 seconds and show the game
    no motion: from there the pointer first steps a pixel aside."""
    pointer = shell_values(run(["xdotool", "getmouselocation", "--shell"], env))
    origin = shell_values(run(["xdotool", "getwindowgeometry", "--shell", window], env))
    if (pointer["X"] - origin["X"], pointer["Y"] - origin["Y"]) == tuple(at):
        aside = at[0] - 1 if at[0] > 0 else at[0] + 1
        run(["xdotool", "mousemove", "--sync", "--window", window, str(aside), str(at[1])], env)
    run(["xdotool", "mousemove", "--sync", "--window", window, str(at[0]), str(at[1])], env)


def window_rgb(env, window, path):
    """The window's pixels as the X server holds them, kept as a PNG at `path`: (width, height, bytes).
    The PNG is compressed lightly: it is read back at once, and its pixels are the same at any level."""
    run(["import", "-window", window, "-define", "png:compression-level=1", "PNG24:" + path], env)
    return png_rgb(path)


def png_rgb(path):
    """The picture's size and its pixels, 8-bit RGB, read in one pass as a PPM."""
    picture = run(["convert", path, "-depth", "8", "PPM:-"], os.environ)
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", picture)
    if not header:
        fail("%s did not convert to an 8-bit PPM" % path)
    return int(header.group(1)), int(header.group(2)), picture[header.end():]


def close_as_a_window_manager_does(display, window):
    """Sends the window WM_DELETE_WINDOW, the request a window manager's close button makes."""

    class client_message(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class x_event(ctypes.Union):
        _fields_ = [("message", client_message), ("pad", ctypes.c_long * 24)]

    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot open the display %s" % display)
    event = x_event()
    event.message.type = 33  # ClientMessage
    event.message.window = int(window)
    event.message.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    xlib.XFlush(connection)
    xlib.XCloseDisplay(connection)


def region_alike(first, second, box):
    """The share of pixels within `box` (left, top, right, bottom, in pixels of the 1024 x 768 frame, scaled
    to the pictures' size; every second row and column) whose channels all lie within 24 of the other
    picture's."""
    width, height, a = first
    other_width, other_height, b = second
    if (width, height) != (other_width, other_height):
        return 0.0
    left, top, right, bottom = (box[0] * width // 1024, box[1] * height // 768, box[2] * width // 1024,
                                box[3] * height // 768)
    count = alike = 0
    for y in range(top, bottom, 2):
        for x in range(left, right, 2):
            i = (y * width + x) * 3
            count += 1
            if abs(a[i] - b[i]) <= 24 and abs(a[i + 1] - b[i + 1]) <= 24 and abs(a[i + 2] - b[i + 2]) <= 24:
                alike += 1
    return alike / max(count, 1)


# The main menu's panel of buttons, its top button, and the in-game menus' top rows: the parts of the menus
# that stand over the sky, which holds still while the scene below it moves.
MENU_PANEL = (372, 208, 652, 508)
TOP_BUTTON = (372, 208, 652, 248)
GAME_MENU_TOP = (372, 170, 652, 250)


def settled_picture(env, window, path, what, log, box, unlike=None, size=None):
    """Reads the window until `box` holds still (two reads in a row alike there: the menus' backgrounds
    may move) and, with `unlike`, shows another picture there than that one, and with `size` the window is
    that big: the game has drawn what the last step asked for, however long the machine took. Gives the
    picture."""
    deadline = time.time() + STEP_SECONDS
    last = None
    while time.time() < deadline:
        now = window_rgb(env, window, path)
        if (last is not None and region_alike(now, last, box) >= 0.995 and
                (unlike is None or region_alike(now, unlike, box) < 0.9) and (size is None or now[:2] == size)):
            return now
        last = now
        time.sleep(0.2)
    fail("the window never showed %s" % what, log)


def share_alike(first, second, tolerance=24):
    """The share of pixels whose channels all lie within `tolerance` of the other picture's."""
    width, height, a = first
    other_width, other_height, b = second
    if (width, height) != (other_width, other_height):
        fail("the pictures differ in size: %dx%d and %dx%d" % (width, height, other_width, other_height))
    alike = 0
    for i in range(0, len(a), 3):
        if abs(a[i] - b[i]) <= tolerance and abs(a[i + 1] - b[i + 1]) <= tolerance and abs(a[i + 2] - b[i + 2]) <= tolerance:
            alike += 1
    return alike / (width * height)


def block_alike(first, second, block=16, tolerance=24):
    """The share of `block` x `block` squares whose mean colours lie within `tolerance`: the same picture,
    though the menu's background (which moves with the clock) has moved on by a few frames."""
    width, height, a = first
    other_width, other_height, b = second
    if (width, height) != (other_width, other_height):
        fail("the pictures differ in size: %dx%d and %dx%d" % (width, height, other_width, other_height))
    alike = count = 0
    for top in range(0, height - block + 1, block):
        for left in range(0, width - block + 1, block):
            sums = [0, 0, 0, 0, 0, 0]
            for y in range(top, top + block, 4):
                row = (y * width + left) * 3
                for i in range(row, row + block * 3, 12):
                    sums[0] += a[i]
                    sums[1] += a[i + 1]
                    sums[2] += a[i + 2]
                    sums[3] += b[i]
                    sums[4] += b[i + 1]
                    sums[5] += b[i + 2]
            samples = (block // 4) * (block // 4)
            count += 1
            if all(abs(sums[c] - sums[c + 3]) <= tolerance * samples for c in range(3)):
                alike += 1
    return alike / max(count, 1)


def ended_at(log_text):
    found = re.search(r"ended at (-?\d+) (-?\d+) (-?\d+)", log_text)
    return tuple(int(v) for v in found.groups()) if found else None


def fresh_home(home, config):
    """Makes `home` afresh, its game's config.cfg holding `config`."""
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, "Kavrenta"))
    with open(os.path.join(home, "Kavrenta", "config.cfg"), "w") as out:
        out.write(config)


def ended_as_quit(game, log, what, end, home, kept, forbidden):
    """Waits for `game` to end after `what` and fails unless it ended as "quit" does: status 0, the host's
    last line naming `end`, no log line holding a word of `forbidden`, and the settings file in `home`
    holding every text of `kept`. Gives the log's text."""
    try:
        status = game.wait(STEP_SECONDS)
    except subprocess.TimeoutExpired:
        fail("%s did not end the game" % what, log)
    log.reader.join(10)
    text = log.text()
    if status != 0:
        fail("%s ended the game with status %d" % (what, status), log)
    if "the run ended: %s" % end not in text:
        fail("the host's last line does not say \"%s\"" % end, log)
    for line in text.splitlines():
        if any(word in line for word in forbidden):
            fail("%s left this in the log: %s" % (what, line), log)
    with open(os.path.join(home, "Kavrenta", "config.cfg")) as kept_file:
        settings = kept_file.read()
    if any(setting not in settings for setting in kept):
        fail("%s did not keep the settings:\n%s" % (what, settings), log)
    return text


def stop_game_and_server(game, server):
    """Ends `game` if a failed check left it running, then its X server."""
    if game.poll() is None:
        game.kill()
        game.wait()
    server.stop()


def windowed_game_env(display):
    """The environment of a game in a window on `display`. The desktop bus and the X and GL libraries that
    SDL loads keep a few blocks to the end, out of our reach: a windowed run is not checked for leaks (the
    headless replays are)."""
    leaks_off = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    return dict(os.environ, DISPLAY=display, ASAN_OPTIONS=leaks_off)


def missing_tool(case, tools):
    """Says which of `tools` is missing, the case skipped; False when all are there."""
    for tool in tools:
        if not shutil.which(tool):
            print("%s: %s is missing: skipped" % (case, tool))
            return True
    return False


def start_case(case, extra=(), shots=True, tools=WINDOW_TOOLS):
    """The command line of a window case: KAVRENTA DATA WORK_DIR, then the case's `extra` arguments and,
    where it keeps `shots`, [SHOTS_DIR] (None when not given); the work folder is emptied. The case ends
    as skipped when one of `tools` is missing."""
    names = ["kavrenta", "data", "work", *extra]
    parser = argparse.ArgumentParser(description=case)
    for name in names:
        parser.add_argument(name)
    if shots:
        parser.add_argument("shots", nargs="?", help="where the screenshots looked at are kept")
        names.append("shots")
    arguments = parser.parse_args()
    if missing_tool(case, tools):
        sys.exit(SKIP)
    shutil.rmtree(arguments.work, ignore_errors=True)
    return [getattr(arguments, name) for name in names]


def windowed_game(command, server):
    """Starts `command` (the host and its arguments) in a window on `server`: the game and its log."""
    game = subprocess.Popen(command, env=windowed_game_env(server.display), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    return game, game_log(game.stderr)


def drive_off(key, hold):
    """Starts the engine ("e"), shifts into first gear ("a") and holds Up: the truck is rolling after a second."""
    key("e")
    time.sleep(0.5)
    key("a")
    time.sleep(0.5)
    hold("Up", True)
    time.sleep(1)


def save_as_e2e(key, click, home, log, env, window, work):
    """Saves the running game as "e2e" through the in-game menu: "Save game", the name line, "e2e" and
    Enter, the clicks at their places in the 1024 x 768 layout, each once the window shows what it
    clicks. The save's path once it is written."""
    driving = window_rgb(env, window, os.path.join(work, "stopped_window.png"))
    key("Escape")
    game_menu = settled_picture(env, window, os.path.join(work, "game_menu_window.png"), "the in-game menu", log,
                                GAME_MENU_TOP, unlike=driving)
    click(512, 240)
    settled_picture(env, window, os.path.join(work, "save_menu_window.png"), "the save menu", log, GAME_MENU_TOP,
                    unlike=game_menu)
    click(512, 560)
    key("e", "2", "e", "Return")
    save = os.path.join(home, "Kavrenta", "saves", "e2e.sav")
    deadline = time.time() + STEP_SECONDS
    while not os.path.exists(save) and time.time() < deadline:
        time.sleep(0.2)
    if not os.path.exists(save):
        fail("the game was not saved", log)
    return save


def close_and_wait(server, window, game, log):
    """Closes the window as a window manager does and waits for the game to end: its status and log."""
    close_as_a_window_manager_does(server.display, window)
    try:
        status = game.wait(STEP_SECONDS)
    except subprocess.TimeoutExpired:
        fail("closing the window did not end the game", log)
    game.stderr.close()
    log.reader.join(10)
    return status, log.text()


def replay(kavrenta, data, home, config, script, frames):
    """Plays `script` headless for `frames` frames in a fresh home holding `config`; the log."""
    fresh_home(home, config)
    done = subprocess.run([kavrenta, "--video", "headless", "--frames", str(frames), "--input", script, "--data",
                           data, "--home", home, "-default_controls"], capture_output=True, text=True)
    if done.returncode != 0:
        fail("the headless replay failed (%d):\n%s" % (done.returncode, done.stderr))
    return done.stderr


def main():
    kavrenta, data, work, shots = start_case("window case")
    home = os.path.join(work, "window_home")
    config = 'set r_mode "1024x768x32x0"\n'
    fresh_home(home, config)
    session = os.path.join(work, "session.inp")

    server = x_server()
    env = dict(os.environ, DISPLAY=server.display)
    game_env = windowed_game_env(server.display)
    game = None
    try:
        # A display whose OpenGL is too old for the painter (Mesa told to offer 3.0): the window asked for
        # is refused with the reason, and nothing starts.
        old_gl = subprocess.run([kavrenta, "--video", "sdl", "--frames", "2", "--data", data, "--home",
                                 os.path.join(work, "old_gl_home")], env=dict(game_env, MESA_GL_VERSION_OVERRIDE="3.0"),
                                capture_output=True, text=True)
        if old_gl.returncode == 0:
            print("window case: this OpenGL does not take Mesa's version override; the old-OpenGL case is not run")
        elif old_gl.returncode != 1 or "--video sdl: the window has no OpenGL 3.3 core context" not in old_gl.stderr:
            fail("an OpenGL older than 3.3 was not refused with its reason (%d):\n%s" % (old_gl.returncode,
                                                                                        old_gl.stderr))
        game = subprocess.Popen([kavrenta, "--video", "sdl", "--record", session, "--data", data, "--home", home,
                                 "-default_controls"], env=game_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        log = game_log(game.stderr)
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kavrenta$"], env).split()[0].decode()
        geometry = run(["xdotool", "getwindowgeometry", window], env).decode()
        if "1024x768" not in geometry:
            fail("the window is not 1024 x 768 as \"r_mode\" asks:\n" + geometry, log)

        def key(*names):
            run(["xdotool", "key", "--delay", "80"] + list(names), env)

        def hold(name, down):
            run(["xdotool", "keydown" if down else "keyup", name], env)

        shown_size = [1024, 768]

        def click(x, y):
            """Clicks the point (x, y) of the 1024 x 768 frame where the window shows it now."""
            x = x * shown_size[0] // 1024
            y = y * shown_size[1] // 768
            run(["xdotool", "mousemove", "--window", window, str(x), str(y)], env)
            time.sleep(0.3)
            run(["xdotool", "click", "1"], env)

        # The main menu is up once its "New game" button is drawn green in the window and its fade is over:
        # the buttons hold still (the scene behind them moves with the clock).
        deadline = time.time() + STEP_SECONDS
        while True:
            width, height, pixels = settled_picture(env, window, os.path.join(work, "menu_window.png"),
                                                    "the main menu at rest", log, TOP_BUTTON)
            at = (220 * width + 400) * 3
            if pixels[at + 1] > pixels[at] + 20:
                break
            if time.time() > deadline:
                fail("the main menu never showed in the window", log)
        # F10 writes the frame it was pressed in; the window, read back once the file is written, shows the
        # same picture: the menu alike pixel for pixel, the scene behind it moved on by as many frames as
        # the machine took, alike square by square.
        key("F10")
        shot = os.path.join(home, "Kavrenta", "screenshots", "aa_00000.png")
        log.wait_for(r"screen shot: /screenshots/aa_00000\.png", "the F10 screenshot to be written")
        shown = window_rgb(env, window, os.path.join(work, "menu_window.png"))
        captured = png_rgb(shot)
        alike = block_alike(captured, shown)
        menu_alike = region_alike(captured, shown, MENU_PANEL)
        if alike < 0.97 or menu_alike < 0.97:
            fail("the F10 screenshot and the window differ: %.1f%% of the squares alike, %.1f%% of the menu's "
                 "pixels" % (alike * 100, menu_alike * 100), log)

        # The player makes the window smaller: the picture is stretched to it, the pointer still finds the
        # buttons, and the game goes on.
        run(["xdotool", "windowsize", window, "800", "600"], env)
        shown_size[:] = [800, 600]
        menu = settled_picture(env, window, os.path.join(work, "small_window.png"), "the menu at 800 x 600", log,
                               TOP_BUTTON, size=(800, 600))
        # "New game", then "Start" in the new game window once it is shown.
        click(512, 227)
        settled_picture(env, window, os.path.join(work, "new_game_window.png"), "the new game window", log,
                        TOP_BUTTON, unlike=menu)
        click(690, 624)
        log.wait_for(r"<car_player_e> the drive starts", "the truck's drive to start")
        drive_off(key, hold)
        hold("Right", True)
        time.sleep(3)
        window_rgb(env, window, os.path.join(work, "turning_window.png"))
        hold("Right", False)
        hold("Up", False)
        time.sleep(1)
        save = save_as_e2e(key, click, home, log, env, window, work)
        status, text = close_and_wait(server, window, game, log)
        if status != 0:
            fail("the game ended with status %d" % status, log)
        frames = re.search(r"kavrenta: (\d+) frames;[^\n]*the run ended: the window was closed", text)
        if not frames:
            fail("the game did not end by the window's closing", log)
        # Closed as "quit" ends the game: the settings written back, the game's own among them.
        with open(os.path.join(home, "Kavrenta", "config.cfg")) as kept:
            settings = kept.read()
        if 'set r_mode "1024x768x32x0"' not in settings or "set g_traffic " not in settings:
            fail("closing the window did not keep the settings:\n" + settings, log)
        placed = re.search(r"placed at (-?\d+) (-?\d+) (-?\d+)", text)
        turned = ended_at(text)
        if not placed or not turned:
            fail("the log does not say where the truck started and ended", log)
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        server.stop()
    if shots:
        os.makedirs(shots, exist_ok=True)
        for name in ("menu_window.png", "turning_window.png"):
            shutil.copy(os.path.join(work, name), os.path.join(shots, name))

    # The session replayed headless: the same save, byte for byte, and the same end; beside it (the case
    # holds the machine alone, and each replay has a home of its own) the session without its Right presses.
    count = int(frames.group(1))
    straight_script = os.path.join(work, "straight.inp")
    with open(session) as source, open(straight_script, "w") as out:
        out.writelines(line for line in source if not re.search(r'(press|release) "right"', line))
    with ThreadPoolExecutor(max_workers=2) as pool:
        replays = [pool.submit(replay, kavrenta, data, os.path.join(work, name + "_home"), config, script, count)
                   for name, script in (("replay", session), ("straight", straight_script))]
    replayed = replays[0].result()
    with open(save, "rb") as a, open(os.path.join(work, "replay_home", "Kavrenta", "saves", "e2e.sav"), "rb") as b:
        if a.read() != b.read():
            fail("the replayed session saved a different game")
    if ended_at(replayed) != turned:
        fail("the replay ended the truck at %s, the window at %s" % (ended_at(replayed), turned))
    # Without its Right presses the truck ends to the left of where Right took it.
    straight = ended_at(replays[1].result())
    start = tuple(int(v) for v in placed.groups())
    ahead = (straight[0] - start[0], straight[2] - start[2])
    went = (turned[0] - start[0], turned[2] - start[2])
    # Y up, forward along -Z: the right of a heading (x, z) on the ground is (-z, x).
    rightwards = went[0] * -ahead[1] + went[1] * ahead[0]
    if abs(ahead[0]) + abs(ahead[1]) < 500 or rightwards <= 0:
        fail("Right did not turn the truck right: from %s straight on to %s, with Right to %s" %
             (start, straight, turned))
    print("window case: F10 and the window %.1f%% alike; %d frames; straight on to %s, with Right to %s" %
          (alike * 100, count, straight, turned))
    return 0


if __name__ == "__main__":
    sys.exit(main())
