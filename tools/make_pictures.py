#!/usr/bin/env python3
"""Draws the sample game's pictures: the default font's glyph sheet, the UI panels, the road texture,
and the road surfaces, terrains, sky, prefab, scenery, sign and label textures the definitions under
defs/ name, each an 8-bit RGBA PNG beside the shader (".shd") or font that names it.

    tools/make_pictures.py [DATA_DIR]     (default: the repository's data/)

Everything is drawn here from simple shapes and the bitmap glyphs below, so the output is the same on
every run.
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Glyphs of the default font, 5 x 7 dots, one number a row, the high bit (16) the left column. A "g"
# in front lowers a glyph by two dots (the descenders of g, j, p, q and y).
GLYPHS = {
    "0": "0e 11 13 15 19 11 0e", "1": "04 0c 04 04 04 04 0e", "2": "0e 11 01 02 04 08 1f",
    "3": "1f 02 04 02 01 11 0e", "4": "02 06 0a 12 1f 02 02", "5": "1f 10 1e 01 01 11 0e",
    "6": "06 08 10 1e 11 11 0e", "7": "1f 01 02 04 08 08 08", "8": "0e 11 11 0e 11 11 0e",
    "9": "0e 11 11 0f 01 02 0c",
    "A": "0e 11 11 1f 11 11 11", "B": "1e 11 11 1e 11 11 1e", "C": "0e 11 10 10 10 11 0e",
    "D": "1c 12 11 11 11 12 1c", "E": "1f 10 10 1e 10 10 1f", "F": "1f 10 10 1e 10 10 10",
    "G": "0e 11 10 17 11 11 0f", "H": "11 11 11 1f 11 11 11", "I": "0e 04 04 04 04 04 0e",
    "J": "07 02 02 02 02 12 0c", "K": "11 12 14 18 14 12 11", "L": "10 10 10 10 10 10 1f",
    "M": "11 1b 15 15 11 11 11", "N": "11 11 19 15 13 11 11", "O": "0e 11 11 11 11 11 0e",
    "P": "1e 11 11 1e 10 10 10", "Q": "0e 11 11 11 15 12 0d", "R": "1e 11 11 1e 14 12 11",
    "S": "0f 10 10 0e 01 01 1e", "T": "1f 04 04 04 04 04 04", "U": "11 11 11 11 11 11 0e",
    "V": "11 11 11 11 11 0a 04", "W": "11 11 11 15 15 15 0a", "X": "11 11 0a 04 0a 11 11",
    "Y": "11 11 11 0a 04 04 04", "Z": "1f 01 02 04 08 10 1f",
    "a": "00 00 0e 01 0f 11 0f", "b": "10 10 16 19 11 11 1e", "c": "00 00 0e 10 10 11 0e",
    "d": "01 01 0d 13 11 11 0f", "e": "00 00 0e 11 1f 10 0e", "f": "06 09 08 1c 08 08 08",
    "g": "g 00 0f 11 11 0f 01 0e", "h": "10 10 16 19 11 11 11", "i": "04 00 0c 04 04 04 0e",
    "j": "g 02 00 06 02 02 12 0c", "k": "10 10 12 14 18 14 12", "l": "0c 04 04 04 04 04 0e",
    "m": "00 00 1a 15 15 11 11", "n": "00 00 16 19 11 11 11", "o": "00 00 0e 11 11 11 0e",
    "p": "g 00 1e 11 11 1e 10 10", "q": "g 00 0d 13 13 0f 01 01", "r": "00 00 16 19 10 10 10",
    "s": "00 00 0e 10 0e 01 1e", "t": "08 08 1c 08 08 09 06", "u": "00 00 11 11 11 13 0d",
    "v": "00 00 11 11 11 0a 04", "w": "00 00 11 11 15 15 0a", "x": "00 00 11 0a 04 0a 11",
    "y": "g 00 11 11 11 0f 01 0e", "z": "00 00 1f 02 04 08 1f",
    "!": "04 04 04 04 04 00 04", '"': "0a 0a 0a 00 00 00 00", "#": "0a 0a 1f 0a 1f 0a 0a",
    "$": "04 0f 14 0e 05 1e 04", "%": "18 19 02 04 08 13 03", "&": "0c 12 14 08 15 12 0d",
    "'": "04 04 08 00 00 00 00", "(": "02 04 08 08 08 04 02", ")": "08 04 02 02 02 04 08",
    "*": "00 04 15 0e 15 04 00", "+": "00 04 04 1f 04 04 00", ",": "00 00 00 00 0c 04 08",
    "-": "00 00 00 1f 00 00 00", ".": "00 00 00 00 00 0c 0c", "/": "00 01 02 04 08 10 00",
    ":": "00 0c 0c 00 0c 0c 00", ";": "00 0c 0c 00 0c 04 08", "<": "02 04 08 10 08 04 02",
    "=": "00 00 1f 00 1f 00 00", ">": "08 04 02 01 02 04 08", "?": "0e 11 01 02 04 00 04",
    "@": "0e 11 01 0d 15 15 0e", "[": "0e 08 08 08 08 08 0e", "\\": "00 10 08 04 02 01 00",
    "]": "0e 02 02 02 02 02 0e", "^": "04 0a 11 00 00 00 00", "_": "00 00 00 00 00 00 1f",
    "`": "08 04 02 00 00 00 00", "{": "02 04 04 08 04 04 02", "|": "04 04 04 04 04 04 04",
    "}": "08 04 04 02 04 04 08", "~": "00 00 08 15 02 00 00",
}


class Picture:
    """An RGBA picture, rows from the top."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(fill) for _ in range(width * height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour)

    def rect(self, left, top, width, height, colour):
        for y in range(top, top + height):
            for x in range(left, left + width):
                self.set(x, y, colour)

    def frame(self, thickness, colour):
        self.rect(0, 0, self.width, thickness, colour)
        self.rect(0, self.height - thickness, self.width, thickness, colour)
        self.rect(0, 0, thickness, self.height, colour)
        self.rect(self.width - thickness, 0, thickness, self.height, colour)

    def png(self):
        rows = b"".join(b"\0" + bytes(c for p in self.pixels[y * self.width:(y + 1) * self.width] for c in p)
                        for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))


def font_sheet(ascent, descent, advance):
    """The glyph sheet of a font: 16 x 16 cells, character c in column c % 16 and row c // 16, each cell
    twice the font's advance and line height, white dots on a clear ground. A dot is two pixels wide
    and three high, so the seven rows of a glyph stand on the base line about two thirds of a line high.
    The clear ground is white too: drawn smaller than the sheet, a stroke one dot wide is blended with
    the ground around it, and a black ground would darken it as well as thin it, until a narrow letter
    (an "l", a "v") fades into the panel behind it."""
    scale = 2
    dot_w, dot_h = 2, 3
    cell_w, cell_h = advance * scale, (ascent + descent) * scale
    sheet = Picture(16 * cell_w, 16 * cell_h, fill=(255, 255, 255, 0))
    white = (255, 255, 255, 255)
    for char, text in GLYPHS.items():
        words = text.split()
        lowered = words[0] == "g"
        rows = [int(w, 16) for w in (words[1:] if lowered else words)]
        code = ord(char)
        left = (code % 16) * cell_w + scale  # one font pixel of space on the left
        top = (code // 16) * cell_h + ascent * scale - 7 * dot_h + (2 * dot_h if lowered else 0)
        for row, bits in enumerate(rows):
            for column in range(5):
                if bits & (16 >> column):
                    sheet.rect(left + column * dot_w, top + row * dot_h, dot_w, dot_h, white)
    return sheet


def panel(width, height, top_colour, bottom_colour, border, border_colour):
    """A panel shading from one colour at the top to another at the bottom, inside a border."""
    picture = Picture(width, height)
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top_colour, bottom_colour))
        picture.rect(0, y, width, 1, colour)
    picture.frame(border, border_colour)
    return picture


def smooth_noise(width, height, cells, seed):
    """Soft blotches from -1 to 1 that repeat across the picture's edges (a value noise on a lattice of
    `cells` x `cells` that wraps round), so a surface tiled with it shows no seams."""
    values = []
    for _ in range(cells * cells):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        values.append(((seed >> 8) % 2001) / 1000.0 - 1.0)
    noise = []
    for y in range(height):
        fy = y * cells / height
        y0, ty = int(fy) % cells, fy - int(fy)
        ty = ty * ty * (3 - 2 * ty)
        for x in range(width):
            fx = x * cells / width
            x0, tx = int(fx) % cells, fx - int(fx)
            tx = tx * tx * (3 - 2 * tx)
            x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
            top = values[y0 * cells + x0] * (1 - tx) + values[y0 * cells + x1] * tx
            bottom = values[y1 * cells + x0] * (1 - tx) + values[y1 * cells + x1] * tx
            noise.append(top * (1 - ty) + bottom * ty)
    return noise


def ground(width, height, colour, spread, blotch, seed):
    """A ground surface that tiles without seams: a fine grain of +-spread over soft blotches of
    +-blotch, the same on every run."""
    picture = grain(width, height, colour, spread, seed)
    for index, n in enumerate(smooth_noise(width, height, 4, seed + 1)):
        picture.pixels[index] = [max(0, min(255, c + round(blotch * n))) for c in picture.pixels[index][:3]] + \
            [picture.pixels[index][3]]
    return picture


def road(width, height):
    """Asphalt with white edge lines and a dashed yellow centre line; it repeats along the road (v)."""
    picture = ground(width, height, (72, 72, 76), 4, 6, 12345)
    # The wheels' tracks are a little darker and smoother.
    for centre in (width * 0.3, width * 0.7):
        for x in range(int(centre - width * 0.07), int(centre + width * 0.07)):
            for y in range(height):
                p = picture.pixels[y * width + x]
                picture.pixels[y * width + x] = [max(0, c - 6) for c in p[:3]] + [255]
    white, yellow = (235, 235, 235, 255), (230, 190, 40, 255)
    picture.rect(3, 0, 3, height, white)
    picture.rect(width - 6, 0, 3, height, white)
    picture.rect(width // 2 - 1, 0, 2, height // 2, yellow)
    return picture


def grain(width, height, colour, spread, seed):
    """A plain colour with a fine random grain of +-spread, the same on every run."""
    picture = Picture(width, height)
    for y in range(height):
        for x in range(width):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            g = (seed >> 16) % (2 * spread + 1) - spread
            picture.set(x, y, tuple(max(0, min(255, c + g)) for c in colour[:3]) + (colour[3] if len(colour) > 3 else 255,))
    return picture


def slabs(width, height, colour, joint, size):
    """Paving: grained slabs of `size` pixels between darker joints, a little stained."""
    picture = ground(width, height, colour, 5, 6, 777)
    for k in range(0, width, size):
        picture.rect(k, 0, 1, height, joint)
    for k in range(0, height, size):
        picture.rect(0, k, width, 1, joint)
    return picture


# The colours of a palette's cells after the first (the order of CELLS in tools/model_mesh.py): glass,
# black, chrome, lamp, red, amber, dark, grey, wood, crate, dash, white, blue, tyre, gravel.
PALETTE_CELLS = [(60, 84, 108), (28, 28, 30), (196, 200, 206), (250, 246, 220), (200, 30, 24), (240, 150, 30),
                 (58, 60, 64), (140, 142, 146), (120, 84, 50), (196, 160, 110), (48, 50, 56), (236, 236, 232),
                 (40, 70, 170), (34, 34, 36), (150, 138, 112)]


def palette(own, seed, stripes=None):
    """The picture the generated models take their colours from: 4 x 4 cells of 16 pixels, the first in
    the surface's own colour (with stripes across it when `stripes` names their colour), the
    others the shared colours of PALETTE_CELLS; the tyre's cell has tread lugs, the gravel's stones."""
    picture = grain(64, 64, (0, 0, 0), 6, seed)
    for index, colour in enumerate([own] + PALETTE_CELLS):
        left, top = (index % 4) * 16, (index // 4) * 16
        for y in range(16):
            for x in range(16):
                g = picture.pixels[(top + y) * 64 + left + x][0]
                c = colour
                if index == 0 and stripes and (y // 2) % 3 == 0:
                    c = stripes
                elif index == 14 and y % 4 == 0:
                    c = (16, 16, 18)
                elif index == 15:
                    g = g * 3
                picture.set(left + x, top + y, tuple(max(0, min(255, v + g)) for v in c) + (255,))
    return picture


def facade(wall, glass):
    """A building's walls (tools/scenery_shapes.py): the upper half one bay of an upper storey, a window
    in its frame; the lower half one bay of the ground storey, a door and a window over a plinth."""
    picture = grain(64, 128, wall, 5, 61)
    frame, door, plinth = (236, 232, 224, 255), (110, 70, 44, 255), tuple(max(0, c - 40) for c in wall[:3]) + (255,)
    windows = [(18, 14, 28, 36), (36, 78, 22, 28)]
    for left, top, width, height in windows:
        picture.rect(left - 2, top - 2, width + 4, height + 4, frame)
        picture.rect(left, top, width, height, glass)
        picture.rect(left + width // 2 - 1, top, 2, height, frame)
        picture.rect(left, top + height // 2 - 1, width, 2, frame)
        picture.rect(left - 3, top + height + 2, width + 6, 2, plinth)
    picture.rect(6, 80, 20, 44, frame)
    picture.rect(8, 82, 16, 42, door)
    picture.rect(20, 102, 2, 3, (220, 200, 120, 255))
    picture.rect(0, 120, 64, 8, plinth)
    return picture


def blend(width, height, left, right, seed):
    """Where two surfaces meet: the left colour turning into the right one across the picture (u)."""
    picture = grain(width, height, (0, 0, 0), 4, seed)
    for y in range(height):
        for x in range(width):
            t = x / max(1, width - 1)
            g = picture.pixels[y * width + x][0]
            picture.set(x, y, tuple(max(0, min(255, round(a + (b - a) * t) + g)) for a, b in zip(left, right)) + (255,))
    return picture


def mown_edge(field, verge, share):
    """A terrain cell whose first `share` across (u from 0) is `verge` and the rest `field`: the two
    pictures of one size, each pixel taken from one of them whole."""
    picture = Picture(field.width, field.height)
    edge = round(share * field.width)
    for index, pixel in enumerate(field.pixels):
        picture.pixels[index] = list(verge.pixels[index] if index % field.width < edge else pixel)
    return picture


def disc(size, colour, edge):
    """A round spot fading to clear over its outer `edge` fraction (the sun, lamps, flares)."""
    picture = Picture(size, size)
    centre = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5 / (size / 2)
            alpha = 1.0 if d < 1 - edge else max(0.0, (1 - d) / edge)
            picture.set(x, y, colour[:3] + (round(colour[3] * alpha),))
    return picture


def smoothstep(low, high, x):
    t = min(max((x - low) / (high - low), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def beam(width, height, colour, peak):
    """A headlight beam laid on the ground: across from left to right, its far end at the top and the
    vehicle's front at the bottom. Narrow at the lamps, it widens and fades with the distance, its
    edges soft; `peak` is its strongest alpha (0..1)."""
    picture = Picture(width, height)
    for y in range(height):
        distance = 1 - (y + 0.5) / height
        reach = smoothstep(0.0, 0.06, distance) * (1 - smoothstep(0.55, 1.0, distance))
        half = 0.14 + 0.7 * distance
        for x in range(width):
            across = abs((x + 0.5) / width * 2 - 1)
            edge = min(max((half - across) / (0.4 * half), 0.0), 1.0)
            picture.set(x, y, colour + (round(255 * peak * reach * edge),))
    return picture


def windshield_drops(snow):
    """The windshield's 4 x 4 atlas of drop looks, a 32-pixel cell each, a 2 x 2 block of four variants for
    each stage of a drop's life on the glass (the rows from the top, v = 0): a new drop (columns 2-3,
    rows 2-3) and a settled one (columns 2-3, rows 0-1) round, one starting to run (columns 0-1, rows
    0-1), and a running streak (columns 0-1, rows 2-3): its head at the cell's top, where the glass's
    lower edge is, its trail behind it. Water is clear glass with a darker rim and a bright glint; snow
    is soft white flakes. Clear pixels are white with alpha 0, so the mipmaps do not darken the edges."""
    picture = Picture(128, 128, (255, 255, 255, 0))

    def blob(left, top, cx, cy, rx, ry, glint=True):
        for y in range(32):
            for x in range(32):
                d = (((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2) ** 0.5
                if d > 1.0:
                    continue
                if snow:
                    colour = (250, 250, 255, round(230 * min(1.0, (1.0 - d) * 3.0)))
                elif glint and ((x + 0.5 - cx) / rx + 0.35) ** 2 + ((y + 0.5 - cy) / ry + 0.35) ** 2 < 0.05:
                    colour = (255, 255, 255, 230)
                elif d > 0.75:
                    colour = (90, 104, 124, 170)
                else:
                    colour = (206, 220, 236, 80)
                old = picture.pixels[(top + y) * 128 + left + x]
                if colour[3] >= old[3] or old[0:3] == [255, 255, 255]:
                    picture.set(left + x, top + y, colour)

    for variant in range(4):
        dx, dy = 32 * (variant % 2), 32 * (variant // 2)
        size = 9 + variant % 3
        blob(64 + dx, 64 + dy, 16, 16, size, size - 1)  # new
        blob(64 + dx, dy, 16 + variant % 2, 16, size + 1, size)  # settled
        blob(dx, dy, 16, 14, size - 1, size + 3)  # starting to run
        # A streak: the head, and its trail narrowing behind it down the cell.
        blob(dx, 64 + dy, 16, 8, 6, 6)
        for k in range(10):
            blob(dx, 64 + dy, 16, 12 + 2 * k, max(1.5, 4.5 - 0.3 * k), 3, False)
    return picture


def face(size, skin, hair, shirt):
    """A driver's portrait: shoulders in the shirt's colour, the head, the hair, eyes and a mouth."""
    picture = Picture(size, size, (70, 90, 110, 255))
    u = size / 16.0
    for y in range(size):
        for x in range(size):
            dx, dy = (x + 0.5) / u - 8.0, (y + 0.5) / u
            if (dx / 6.5) ** 2 + ((dy - 17.0) / 5.0) ** 2 <= 1.0:
                picture.set(x, y, shirt + (255,))
            elif (dx / 4.0) ** 2 + ((dy - 7.5) / 5.0) ** 2 <= 1.0:
                picture.set(x, y, (hair if dy < 4.5 else skin) + (255,))
    eye = max(1, int(u))
    for ex in (6.2, 9.0):
        picture.rect(int(ex * u), int(7.0 * u), eye, eye, (30, 30, 40, 255))
    picture.rect(int(6.8 * u), int(10.0 * u), max(1, int(2.6 * u)), max(1, int(0.6 * u)), (150, 60, 60, 255))
    return picture


def dial(width, ticks, colour, sweep=180):
    """A gauge's dial: a ring swept `sweep` degrees about the straight-down direction, half to each side
    (the needle hangs down from its pivot at the middle of the swing), with `ticks` marks spread evenly
    along it. Up to a half turn the picture is the lower half of a circle with the pivot at the middle of
    its top edge; a wider sweep needs the whole circle, with the pivot at its centre."""
    import math
    centre = width / 2.0
    pivot = 0.0 if sweep <= 180 else centre
    height = width // 2 if sweep <= 180 else width
    half = math.radians(sweep) / 2.0
    picture = Picture(width, height)
    outer = centre - 1.0
    ring = 3.0 * width / 128
    for y in range(height):
        for x in range(width):
            dx, dy = x + 0.5 - centre, y + 0.5 - pivot
            r = math.hypot(dx, dy)
            if outer - ring <= r <= outer and abs(math.atan2(dx, dy)) <= half + 1e-9:
                picture.set(x, y, colour)
    for k in range(ticks):
        angle = -half + k * 2.0 * half / (ticks - 1)
        for step in range(10):
            r = outer - 3.0 - step
            x, y = int(centre + r * math.sin(angle)), int(pivot + r * math.cos(angle))
            if 0 <= x < width and 0 <= y < height:
                picture.rect(x - 1, y, 2, 2, colour)
    return picture


def scale_dial(width, sweep, labels, steps, colour, unit=()):
    """A gauge's dial with its scale, the way up a driver reads one: the ring of `dial` turned half a turn,
    so that the needle stands up from its pivot (at the middle of the bottom edge up to a half turn, at
    the centre for a wider sweep) and turns clockwise on the screen from its lowest reading, at the left
    end of the ring, over the top to its highest at the right end; a long mark and a number for each of
    `labels`, `steps` short marks between two numbers, and the lines of the `unit` where the needle
    swings least. The numbers stand upright, inside the ring, big enough to read where the HUD draws the
    dial a fifth of its size."""
    import math
    hanging = dial(width, 0, colour, sweep)
    centre = width / 2.0
    pivot = 0.0 if sweep <= 180 else centre
    half = math.radians(sweep) / 2.0
    dot = max(1, width // 64)
    outer = centre - 1.0 - 3.0 * width / 128
    marks = (len(labels) - 1) * steps
    for k in range(marks + 1):
        angle = half - k * 2.0 * half / marks
        length = 6 * dot if k % steps == 0 else 3 * dot
        for step in range(length):
            r = outer - step
            x, y = int(centre + r * math.sin(angle)), int(pivot + r * math.cos(angle))
            hanging.rect(x - dot // 2, y - dot // 2, dot, dot, colour)
    # Drawn hanging from the top edge, the ring and its marks are turned half a turn to stand up.
    picture = Picture(width, hanging.height)
    picture.pixels = hanging.pixels[::-1]
    glyph_height = 7 * dot
    for k, label in enumerate(labels):
        angle = half - k * 2.0 * half / (len(labels) - 1)
        r = outer - 6 * dot - 5 * dot
        text_width = 6 * dot * len(label) - dot
        x = width - (centre + r * math.sin(angle)) - text_width / 2.0
        y = picture.height - (pivot + r * math.cos(angle)) - glyph_height / 2.0
        y = max(dot, min(picture.height - glyph_height - dot, y))
        write_line(picture, label, int(x), int(y), dot, colour)
    small = max(1, dot * 3 // 4)
    for k, line in enumerate(unit):
        left = int(centre - (6 * small * len(line) - small) / 2.0)
        # A whole circle keeps its unit under the pivot, where the needle never swings; a half dial has
        # nothing under its pivot, so there the unit stands just over it, between the numbers at its ends.
        if sweep > 180:
            top = centre + 4 * dot + 9 * small * k
        else:
            top = picture.height - 3 * dot - 9 * small * (len(unit) - k)
        write_line(picture, line, left, int(top), small, colour)
    return picture


def clouds(size, colour, seed):
    """Soft white patches on a clear ground, repeating across the sky."""
    picture = Picture(size, size, colour[:3] + (0,))
    for _ in range(10):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        cx, cy = (seed >> 8) % size, (seed >> 16) % size
        radius = 5 + (seed >> 4) % 8
        for y in range(-radius, radius + 1):
            for x in range(-radius, radius + 1):
                d = (x * x + y * y) ** 0.5 / radius
                if d < 1:
                    px, py = (cx + x) % size, (cy + y) % size
                    old = picture.pixels[py * size + px][3]
                    picture.set(px, py, colour[:3] + (max(old, round(colour[3] * (1 - d))),))
    return picture


def hills(width, height, sky, hill):
    """The horizon: sky above a line of low hills (v runs down the picture)."""
    picture = Picture(width, height)
    for x in range(width):
        top = height * 3 // 4 - round(6 * abs(((x * 3) % width) / width - 0.5) * 2)
        picture.rect(x, 0, 1, top, sky)
        picture.rect(x, top, 1, height - top, hill)
    return picture


def board(width, height, ground, border, mark):
    """A sign or label: a coloured board inside a border with a plain mark in the middle."""
    picture = panel(width, height, ground, ground, 2, border)
    picture.rect(width // 4, height * 3 // 8, width // 2, height // 4, mark)
    return picture


def write_line(picture, line, left, top, dot, colour):
    """Writes one line of the glyphs above with its top left corner at (`left`, `top`), each dot `dot`
    pixels square."""
    for char in line:
        words = GLYPHS.get(char, "").split()
        lowered = bool(words) and words[0] == "g"
        rows = [int(w, 16) for w in (words[1:] if lowered else words)]
        for row, bits in enumerate(rows):
            for column in range(5):
                if bits & (16 >> column):
                    picture.rect(left + column * dot, top + (row + (2 if lowered else 0)) * dot, dot, dot, colour)
        left += 6 * dot


def lettering(picture, lines, dot, colour):
    """Writes `lines` on `picture` in the glyphs above, each dot `dot` pixels square, every line centred
    and the block of lines in the middle."""
    advance, line_height = 6 * dot, 9 * dot
    top = (picture.height - line_height * len(lines) + 2 * dot) // 2
    for line in lines:
        write_line(picture, line, (picture.width - advance * len(line) + dot) // 2, top, dot, colour)
        top += line_height


def name_board(width, height, ground, border, ink, lines):
    """A trader's board: its name in large letters on a coloured ground inside a border."""
    picture = panel(width, height, ground, ground, 3, border)
    lettering(picture, lines, 2, ink)
    return picture


# The sample traders' boards by their files' names: the name's lines, the board's ground and its ink.
TRADER_BOARDS = {
    "greywell_timber": (("Greywell", "Timber"), (120, 80, 40, 255), (240, 228, 200, 255)),
    "lumen_foods": (("Lumen", "Harbour"), (190, 56, 40, 255), (252, 244, 224, 255)),
    "tarsk_quarry": (("Tarsk", "Quarry"), (96, 96, 108, 255), (244, 204, 60, 255)),
}


def trader_board(lines, ground, ink):
    """A trader's board of the size the game's labels are."""
    return name_board(128, 64, ground, ink, ink, lines)


def arrow(size, ground, colour, direction):
    """A direction board's arrow: a shaft and a head pointing left, right or straight on (up)."""
    picture = Picture(size, size, ground)
    mid = size // 2
    for k in range(size // 4):
        if direction == "straight":
            picture.rect(mid - k, size // 4 + k, 2 * k + 1, 1, colour)
        elif direction == "left":
            picture.rect(size // 4 + k, mid - k, 1, 2 * k + 1, colour)
        else:
            picture.rect(size * 3 // 4 - k, mid - k, 1, 2 * k + 1, colour)
    if direction == "straight":
        picture.rect(mid - 2, size // 2, 5, size // 3, colour)
    else:
        left = size // 2 if direction == "left" else size // 6
        picture.rect(left, mid - 2, size // 3, 5, colour)
    return picture


def board_arrow(size, colour, direction):
    """A direction board's arrow: a broad head as tall as most of the plate and a thick shaft, filling
    the plate from side to side, so that which way it points still reads from afar, where the plate
    is a few pixels wide; pointing left, right or straight on (up)."""
    picture = Picture(size, size)
    mid = (size - 1) / 2
    base = size // 2  # where the head meets the shaft, counted from the tail
    for along in range(1, size - 1):
        if along < base:
            half = size * 5 / 32  # the shaft
        else:
            half = (size * 14 / 32) * (size - 1 - along) / (size - 1 - base)  # the head, narrowing to the tip
        for across in range(size):
            if abs(across - mid) > half:
                continue
            if direction == "right":
                picture.set(along, across, colour)
            elif direction == "left":
                picture.set(size - 1 - along, across, colour)
            else:
                picture.set(across, size - 1 - along, colour)
    return picture


def tread(width, height, colour, lug):
    """A tyre track: translucent dark lugs across the track repeating along it (v), clear between them,
    so the road shows through the mark."""
    picture = Picture(width, height)
    for y in range(height):
        on = (y // lug) % 2 == 0
        for x in range(width):
            edge = min(x, width - 1 - x) / (width / 2)
            alpha = colour[3] * min(1.0, edge * 4) * (1.0 if on else 0.45)
            picture.set(x, y, colour[:3] + (round(alpha),))
    return picture


# The police truck's own colour.
POLICE_BODY = (232, 234, 238)
# The stripes across a striped paint's own cell, darker than the cell so that the paint colour shows them.
STRIPES = (110, 110, 116)


def word_boards(width, row_height, rows, ground_colour, ink):
    """Boards with a word each, one board per row, in the default font's glyphs drawn twice their size."""
    picture = Picture(width, row_height * len(rows), ground_colour)
    for row, word in enumerate(rows):
        top = row * row_height
        picture.rect(0, top, width, 2, ink)
        picture.rect(0, top + row_height - 2, width, 2, ink)
        left = (width - len(word) * 12) // 2
        for k, char in enumerate(word):
            words = GLYPHS[char].split()
            for line, bits in enumerate(int(w, 16) for w in words):
                for column in range(5):
                    if bits & (16 >> column):
                        picture.rect(left + k * 12 + column * 2, top + (row_height - 14) // 2 + line * 2, 2, 2, ink)
    return picture


def read_font_metrics(path):
    metrics = {"ascent": 12, "descent": 4, "advance": 8}
    with open(path) as font:
        for line in font:
            words = line.split("//")[0].split()
            if len(words) == 2 and words[0] in metrics:
                metrics[words[0]] = int(words[1])
    return metrics


def write(data_dir, relative, picture, shader=True, clamped_v=False, additive=False):
    """Writes the picture and, with `shader`, the shader beside it naming its size; `clamped_v` has the
    shader draw the picture once from top to bottom instead of repeating it, so its top and bottom rows
    do not blend into each other where it ends; `additive` has it add its colour to what lies behind it
    (a glow, whose black adds nothing)."""
    path = os.path.join(data_dir, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(picture.png())
    if shader:
        with open(path[:-4] + ".shd", "w") as out:
            out.write("texture %d %d\n" % (picture.width, picture.height) + ("clamp_v\n" if clamped_v else "") +
                      ("additive\n" if additive else ""))


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    m = read_font_metrics(os.path.join(data_dir, "fonts", "default.font"))
    write(data_dir, "fonts/default.png", font_sheet(m["ascent"], m["descent"], m["advance"]), shader=False)
    # The big font's sheet holds the same glyphs: its cells are drawn at the big font's size.
    write(data_dir, "fonts/big.png", font_sheet(m["ascent"], m["descent"], m["advance"]), shader=False)
    write(data_dir, "fonts/sign.png", font_sheet(m["ascent"], m["descent"], m["advance"]), shader=False)
    write(data_dir, "ui/pics/console.png", panel(256, 96, (24, 32, 56, 230), (12, 16, 32, 230), 2, (96, 128, 184, 255)))
    write(data_dir, "ui/pics/panel.png", panel(256, 256, (60, 72, 96, 240), (30, 36, 52, 240), 3, (200, 160, 60, 255)))
    write(data_dir, "ui/pics/needle.png", panel(8, 64, (240, 60, 40, 255), (200, 40, 30, 255), 1, (255, 255, 255, 255)))
    # The bowl dials (prestige, condition, mouse steering) swing a third of a turn, their ends well below
    # the pivot, so that a needle at either end lies inside the bowl on its last mark.
    write(data_dir, "ui/pics/dial.png", dial(128, 6, (230, 230, 230, 220), 120))
    # The dashboard's dials with their scales: the speed (miles an hour) and the engine speed (hundreds
    # of revolutions a minute) swing two thirds of a turn, the fuel and the cruise speed half a turn.
    ink = (230, 230, 230, 230)
    write(data_dir, "ui/pics/dial_speed.png", scale_dial(256, 240, ["0", "20", "40", "60", "80"], 2, ink, ["MPH"]))
    write(data_dir, "ui/pics/dial_revs.png", scale_dial(256, 240, ["0", "10", "20", "30"], 5, ink, ["RPM", "x100"]))
    write(data_dir, "ui/pics/dial_fuel.png", scale_dial(256, 180, ["E", "1/2", "F"], 2, ink))
    write(data_dir, "ui/pics/dial_cruise.png", scale_dial(256, 180, ["0", "40", "80"], 4, ink, ["CRUISE"]))
    write(data_dir, "ui/pics/button.png", panel(128, 32, (70, 120, 70, 255), (40, 80, 40, 255), 2, (220, 230, 220, 255)))
    write(data_dir, "shaders/2d/uidefault.png", panel(16, 16, (255, 255, 255, 255), (224, 224, 224, 255), 1,
                                                    (255, 255, 255, 255)))
    write(data_dir, "textures/road.png", road(64, 128))

    # Road surfaces and the terrain beside them.
    write(data_dir, "shaders/road/asphalt.png", road(64, 128))
    write(data_dir, "shaders/road/gravel.png", ground(64, 64, (150, 138, 112), 22, 10, 4242))
    write(data_dir, "shaders/road/pavement.png", slabs(64, 64, (170, 168, 160), (120, 118, 112, 255), 16))
    write(data_dir, "shaders/road/concrete.png", slabs(64, 64, (176, 174, 166), (132, 130, 124, 255), 32))
    grass = ground(64, 64, (74, 128, 58), 12, 14, 99)
    write(data_dir, "shaders/terrain/grass.png", grass)
    write(data_dir, "shaders/terrain/sand.png", ground(64, 64, (206, 186, 132), 10, 10, 98))
    write(data_dir, "shaders/terrain/rock.png", ground(64, 64, (120, 116, 110), 18, 12, 97))
    # The mown verge of an open road, paler than the field beyond the road's wall.
    verge = ground(64, 64, (126, 156, 78), 8, 8, 95)
    write(data_dir, "shaders/terrain/verge.png", verge)
    write(data_dir, "shaders/trans/asphalt_grass.png", blend(64, 64, (72, 72, 76), (74, 128, 58), 11))
    write(data_dir, "shaders/trans/asphalt_sand.png", blend(64, 64, (72, 72, 76), (206, 186, 132), 12))
    write(data_dir, "shaders/trans/gravel_rock.png", blend(64, 64, (150, 138, 112), (120, 116, 110), 13))
    write(data_dir, "shaders/world/ground.png", ground(64, 64, (86, 124, 62), 10, 14, 96))
    # The 14 steps from one terrain to the next that road_segs.def names by pair ("tt").
    terrains = {"grass": (74, 128, 58), "sand": (206, 186, 132), "rock": (120, 116, 110)}
    for a, b in (("grass", "sand"), ("sand", "rock")):
        for step in range(1, 15):
            t = step / 15
            colour = tuple(round(x + (y - x) * t) for x, y in zip(terrains[a], terrains[b]))
            write(data_dir, "shaders/blend/%s_%s_%d.png" % (a, b, step), grain(16, 16, colour, 8, 90 + step))
    # From the field to the verge the mown edge is sharp: step k has the verge mown over the first k
    # fifteenths of the cell from its side towards the road, the field standing beyond.
    for step in range(1, 15):
        write(data_dir, "shaders/blend/grass_verge_%d.png" % step, mown_edge(grass, verge, step / 15))

    # Decals: a shadow and tyre tracks darken what they lie on, a headlight beam brightens it; each is
    # translucent, so the road shows through it. The beam is strong enough to show the road ahead at
    # night well beyond the lamps' own glow.
    write(data_dir, "shaders/decals/shadow.png", disc(64, (0, 0, 0, 150), 0.6))
    write(data_dir, "shaders/decals/lights.png", beam(64, 128, (255, 244, 214), 0.7))
    write(data_dir, "shaders/decals/track.png", tread(16, 32, (20, 20, 22, 130), 4))
    write(data_dir, "shaders/decals/track_grass.png", tread(16, 32, (70, 52, 30, 150), 4))
    # Weather: exhaust smoke, and the drops and flakes on the windshields.
    write(data_dir, "shaders/effects/smoke.png", disc(64, (90, 90, 94, 120), 0.9))
    write(data_dir, "shaders/effects/blobs.png", windshield_drops(False))
    write(data_dir, "shaders/effects/blobs_snow.png", windshield_drops(True))

    # The sky: the sizes are those its shader files name. The walls' pictures run once from their top to
    # their bottom edge, where the upper and lower walls meet: repeated, each edge would blend in the
    # picture's far end and draw a line round the sky.
    write(data_dir, "shaders/skies/up.png", panel(64, 64, (96, 150, 214, 255), (160, 200, 236, 255), 0, (0, 0, 0, 0)),
          clamped_v=True)
    write(data_dir, "shaders/skies/horizon_hills.png", hills(64, 64, (160, 200, 236, 255), (84, 112, 80, 255)),
          clamped_v=True)
    write(data_dir, "shaders/skies/horizon_plain.png", panel(64, 64, (160, 200, 236, 255), (200, 220, 236, 255), 0,
                                                          (0, 0, 0, 0)), clamped_v=True)
    write(data_dir, "shaders/skies/scll.png", clouds(64, (255, 255, 255, 200), 5))
    write(data_dir, "shaders/skies/sclh.png", clouds(64, (240, 244, 250, 140), 6))
    # The sun is a glow over the sky: its colour fades to black at dusk and dawn, which must add nothing.
    write(data_dir, "shaders/skies/sun.png", disc(64, (255, 244, 200, 255), 0.5), additive=True)

    # The vehicle makes' surfaces, by the name of the shader the make generator wrote. A paint's own cell
    # is as grey as the body's: the truck's paint colour tints it, so the cab shows the colour its record
    # holds, on the road as in the shop's view (which draws the body's cell); the stripes are a darker
    # shade of that colour.
    surfaces = {"body": (214, 214, 218), "glass": (70, 96, 120), "paint": (214, 214, 218), "paint_int": (150, 150, 154),
                "stripes": (214, 214, 218), "stripes_int": (150, 150, 154),
                "chrome": (190, 194, 200), "deck": (130, 110, 84), "tyre": (34, 34, 36)}
    # The glows of their lights: headlights and tail lights.
    glows = {"flare": (255, 244, 214, 255), "tail": (236, 36, 24, 255), "brake": (255, 40, 28, 255),
             "blinker": (255, 170, 30, 255)}
    makes = os.path.join(data_dir, "makes")
    for folder, _, files in sorted(os.walk(makes)):
        for name in sorted(files):
            stem = name[:-4]
            relative = os.path.relpath(os.path.join(folder, stem + ".png"), data_dir)
            if name.endswith(".shd") and stem in surfaces:
                own = POLICE_BODY if stem == "body" and "police" in folder else surfaces[stem]
                write(data_dir, relative, palette(own, len(stem), STRIPES if stem.startswith("stripes") else None),
                      shader=False)
            elif name.endswith(".shd") and stem in glows:
                write(data_dir, relative, disc(32, glows[stem], 0.9), shader=False)

    # The traffic's lamp and siren glows, the rain's streaks and the snow's flakes.
    for stem, colour in (("light", (255, 244, 214, 255)), ("blinker", (255, 170, 30, 255)),
                         ("brake", (236, 36, 24, 255)), ("s_red", (255, 40, 30, 255)), ("s_blue", (40, 90, 255, 255))):
        write(data_dir, "models/ai/flares/%s.png" % stem, disc(32, colour, 0.9), shader=False)
    write(data_dir, "shaders/effects/rain.png", panel(16, 64, (200, 212, 232, 150), (200, 212, 232, 150), 0, (0, 0, 0, 0)),
          shader=False)
    write(data_dir, "shaders/effects/snow.png", disc(32, (250, 252, 255, 255), 0.6), shader=False)

    # The AI cars' bodies and wheels: the body's own cell near white, as the paint colour the traffic draws
    # for each car tints it through the body's shader, which tools/make_ai_cars.py writes; the police
    # car's white is its livery.
    for name in ("estate", "hatch", "patrol", "scooter", "van"):
        colour = (230, 230, 235) if name == "patrol" else (236, 236, 232)
        write(data_dir, "models/ai/%s/body.png" % name, palette(colour, len(name)), shader=False)
    write(data_dir, "models/ai/wheel.png", palette((34, 34, 36), 3))

    # The driver of the animation layer.
    write(data_dir, "shaders/driver/face.png", grain(32, 32, (222, 180, 150), 6, 41))
    write(data_dir, "shaders/driver/jacket.png", grain(32, 32, (40, 70, 130), 8, 42))
    write(data_dir, "shaders/driver/raincoat.png", grain(32, 32, (230, 190, 30), 8, 43))

    # Prefabs and scenery.
    write(data_dir, "shaders/prefab/pole.png", grain(16, 64, (110, 112, 116), 6, 21))
    # The stations' and the docks' signs, one row each (tools/scenery_shapes.py SIGN_ROWS).
    write(data_dir, "shaders/prefab/signs.png", word_boards(128, 32, ["GAS", "SERVICE", "WEIGH", "DOCK", "TRUCKS"], (30, 80, 160, 255),
                                                          (250, 250, 250, 255)))
    write(data_dir, "shaders/prefab/lamp_red.png", disc(32, (230, 40, 30, 255), 0.3))
    write(data_dir, "shaders/prefab/lamp_yellow.png", disc(32, (240, 190, 30, 255), 0.3))
    write(data_dir, "shaders/prefab/lamp_green.png", disc(32, (40, 200, 80, 255), 0.3))
    write(data_dir, "shaders/scenery/metal.png", grain(32, 32, (150, 154, 160), 8, 31))
    write(data_dir, "shaders/scenery/roof.png", slabs(64, 64, (150, 64, 48), (110, 44, 34, 255), 8))
    write(data_dir, "shaders/scenery/walls.png", facade((214, 196, 164), (70, 96, 122, 255)))
    write(data_dir, "shaders/scenery/walls_night.png", facade((62, 58, 54), (250, 214, 120, 255)))
    write(data_dir, "shaders/scenery/bark.png", grain(16, 32, (96, 70, 46), 10, 32))
    write(data_dir, "shaders/scenery/leaves.png", grain(32, 32, (52, 104, 44), 16, 33))
    write(data_dir, "shaders/road/guardrail.png", slabs(32, 16, (176, 180, 186), (120, 124, 130, 255), 16))
    write(data_dir, "shaders/road/fence.png", slabs(32, 32, (140, 104, 64), (90, 66, 40, 255), 8))
    write(data_dir, "shaders/scenery/flare.png", disc(32, (255, 240, 200, 255), 0.8))
    write(data_dir, "shaders/scenery/light_pool.png", disc(64, (255, 230, 170, 190), 0.7))

    # The drivers' faces (the portrait and its small form), named by the drivers' "imgs".
    faces = {"face01": ((232, 190, 160), (120, 70, 30), (180, 60, 60)),
             "face02": ((200, 150, 110), (40, 30, 20), (60, 100, 170)),
             "face_aldo": ((220, 170, 130), (90, 90, 90), (70, 140, 70)),
             "face_hanne": ((240, 200, 175), (220, 190, 90), (150, 80, 160)),
             "face_mirek": ((180, 130, 95), (30, 25, 20), (200, 140, 40)),
             "face_tove": ((235, 195, 170), (170, 90, 40), (60, 150, 150)),
             "face_ulric": ((150, 105, 75), (20, 20, 20), (110, 110, 120)),
             "face_vera": ((225, 180, 150), (100, 50, 30), (200, 90, 120))}
    for name, (skin, hair, shirt) in faces.items():
        write(data_dir, "ui/faces/%s.png" % name, face(64, skin, hair, shirt))
        write(data_dir, "ui/faces/%s_small.png" % name, face(32, skin, hair, shirt))

    # The target marker at the job's destination and the yard of the menu scene.
    write(data_dir, "models/free_items/target/target.png", disc(32, (250, 200, 40, 230), 0.7))
    write(data_dir, "models/menu/yard.png", slabs(64, 64, (120, 118, 112), (90, 88, 84, 255), 16))

    # Direction boards, their road backgrounds and the traders' labels. A board is light inside a blue
    # border, so that its names in black and its dark arrows read from afar.
    for direction in ("left", "right", "straight"):
        write(data_dir, "shaders/signs/arrow_%s.png" % direction, board_arrow(32, (20, 20, 20, 255), direction))
    # The lane arrows painted on city roads: left, straight, straight or right, right.
    for name, directions in (("l", ("left",)), ("s", ("straight",)), ("sr", ("straight", "right")), ("r", ("right",))):
        picture = Picture(32, 32)
        for direction in directions:
            drawn = arrow(32, (0, 0, 0, 0), (240, 240, 240, 230), direction)
            picture.pixels = [p if p[3] else q for p, q in zip(drawn.pixels, picture.pixels)]
        write(data_dir, "shaders/signs/arrow_%s.png" % name, picture)
    # The plain white and the arrow head of the UI's bars and arrows.
    write(data_dir, "shaders/ui/white.png", Picture(8, 8, (255, 255, 255, 255)))
    write(data_dir, "shaders/ui/arrow.png", arrow(32, (0, 0, 0, 0), (255, 255, 255, 255), "straight"))
    write(data_dir, "shaders/signs/board.png", board(64, 32, (240, 240, 230, 255), (30, 90, 170, 255), (240, 240, 230, 255)))
    write(data_dir, "shaders/signs/road_national.png", board(32, 16, (220, 180, 30, 255), (20, 20, 20, 255),
                                                             (20, 20, 20, 255)))
    write(data_dir, "shaders/signs/road_highway.png", board(32, 16, (30, 120, 60, 255), (240, 240, 240, 255),
                                                            (240, 240, 240, 255)))
    write(data_dir, "shaders/labels/blank.png", board(64, 32, (230, 230, 230, 255), (60, 60, 60, 255), (230, 230, 230, 255)))
    # The traders' boards, over their docks' yards and wherever the game shows a trader: its name.
    for name, look in TRADER_BOARDS.items():
        write(data_dir, "shaders/labels/%s.png" % name, trader_board(*look))

    # The map editor: the start-position box, the background map and the icon pins.
    write(data_dir, "shaders/editor/startpos.png", panel(16, 16, (240, 200, 40, 200), (200, 150, 20, 200), 1,
                                                        (255, 255, 255, 255)))
    write(data_dir, "shaders/editor/bcgmap.png", grain(64, 64, (90, 110, 80), 10, 51))
    write(data_dir, "shaders/editor/ico_node_all.png", disc(16, (240, 240, 240, 255), 0.3))
    write(data_dir, "shaders/editor/ico_node_in.png", disc(16, (240, 90, 80, 255), 0.3))
    write(data_dir, "shaders/editor/ico_node_sel.png", disc(16, (100, 100, 255, 255), 0.3))
    write(data_dir, "shaders/editor/ico_node_sign.png", disc(16, (60, 200, 90, 255), 0.3))
    write(data_dir, "shaders/editor/ico_height_sel.png", disc(16, (255, 220, 40, 255), 0.3))


if __name__ == "__main__":
    main()
