#!/usr/bin/env python3
"""Writes the five built-in pictures of assets/ as Netpbm files:

  startup.pbm     P4 128 x 64   the show's name, shown at start-up
  dotmask.pbm     P4 256 x 128  tall lettering that the dot field fills
  scrollfont.pbm  P4 512 x 288  16 x 9 cells of 32 x 32, cell n = code n
  picture.ppm     P6 128 x 64   the colour logo, on black
  pointer.ppm     P6 16 x 16    the mouse arrow, tip on (0, 0), on black

Needs python3, ImageMagick's `convert` and the DejaVu fonts of Debian's
fonts-dejavu-core (DejaVuSans-Bold.ttf). Run it from anywhere; it writes
next to itself, ../assets/. The build never runs it: its output is
committed.

The show's decoder reads a SET bit of a P4 file as white. The start-up
picture and the dot mask are inverted after decoding, so their lettering
is written as clear bits; the scroll font is used as decoded, so each of
its cells is set (a white square) with the character cut out as clear
bits. Letters are drawn at four times their size and reduced by area, so
the threshold sees real coverage and thin strokes keep their pixels.
"""
import colorsys
import os
import subprocess

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SCALE = 4
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def render(text, pointsize, width, height):
    """Coverage 0..255 of white text on black, rows of bytes, the text's
    origin at the canvas centre (gravity centre of ImageMagick)."""
    # -annotate reads "%" and "\" as escapes, and a leading "@" as a file name.
    safe = text.replace("\\", "\\\\").replace("%", "%%")
    if safe.startswith("@"):
        safe = "\\" + safe
    raw = subprocess.run(
        ["convert", "-size", f"{width}x{height}", "xc:black", "-fill", "white", "-font", FONT,
         "-pointsize", str(pointsize), "-gravity", "center", "-annotate", "+0+0", safe,
         "-depth", "8", "gray:-"],
        check=True, capture_output=True).stdout
    assert len(raw) == width * height, (text, len(raw))
    return [list(raw[y * width:(y + 1) * width]) for y in range(height)]


def bbox(cov, level=1):
    rows = [y for y, r in enumerate(cov) if max(r) >= level]
    cols = [x for x in range(len(cov[0])) if any(r[x] >= level for r in cov)]
    if not rows:
        return None
    return cols[0], rows[0], cols[-1] + 1, rows[-1] + 1


def fit(cov, box, x0, y0, w, h):
    """Resamples the box (x1, y1, x2, y2) of a coverage map to w x h
    samples placed at (x0, y0) of a new map the size of `cov`."""
    x1, y1, x2, y2 = box
    out = [[0] * len(cov[0]) for _ in cov]
    for y in range(h):
        sy = y1 + (y + 0.5) * (y2 - y1) / h
        for x in range(w):
            sx = x1 + (x + 0.5) * (x2 - x1) / w
            out[y0 + y][x0 + x] = cov[int(sy)][int(sx)]
    return out


def reduce(cov, factor=SCALE):
    """Area average of factor x factor blocks."""
    h, w = len(cov) // factor, len(cov[0]) // factor
    n = factor * factor
    return [[sum(cov[y * factor + j][x * factor + i] for j in range(factor) for i in range(factor)) // n
             for x in range(w)] for y in range(h)]


def lettering_coverage(text, width, height, box, pointsize):
    """Coverage 0..255 of `text` stretched to fill `box` = (x, y, w, h) of
    a width x height picture."""
    big_w, big_h = width * SCALE * 4, height * SCALE * 2
    cov = render(text, pointsize * SCALE, big_w, big_h)
    bx, by, bw, bh = (v * SCALE for v in box)
    canvas = fit(cov, bbox(cov), bx, by, bw, bh)
    canvas = [row[:width * SCALE] for row in canvas[:height * SCALE]]
    return reduce(canvas)


def lettering(text, width, height, box, pointsize, threshold=110):
    """The same as a 0/1 map."""
    return [[1 if v >= threshold else 0 for v in row]
            for row in lettering_coverage(text, width, height, box, pointsize)]


def write_pbm(name, comment, ink_set):
    """ink_set: rows of 0/1, 1 written as a set bit (white to the show)."""
    h, w = len(ink_set), len(ink_set[0])
    data = bytearray()
    for row in ink_set:
        for x in range(0, w, 8):
            byte = 0
            for bit in range(8):
                byte = byte << 1 | (1 if row[x + bit] else 0)
            data.append(byte)
    with open(os.path.join(ASSETS, name), "wb") as f:
        f.write(b"P4\n# " + comment.encode() + b"\n" + f"{w} {h}\n".encode() + bytes(data))


def write_ppm(name, comment, pixels):
    h, w = len(pixels), len(pixels[0])
    data = bytearray()
    for row in pixels:
        for r, g, b in row:
            data += bytes((r, g, b))
    with open(os.path.join(ASSETS, name), "wb") as f:
        f.write(b"P6\n# " + comment.encode() + b"\n" + f"{w} {h}\n255\n".encode() + bytes(data))


def word_in_columns(word, width, height, top, letter_h, span, gap):
    """0/1 map of a word whose letters each fill a column of their own, as
    wide as the letter is in the font, so the gaps between them stay open;
    vertical strokes, thinned by the squeeze, are widened by a pixel."""
    natural = []
    for ch in word:
        x1, _, x2, _ = bbox(render(ch, 200, 400, 400))
        natural.append(x2 - x1)
    room = span - gap * (len(word) - 1)
    widths = [round(n * room / sum(natural)) for n in natural]
    ink = [[0] * width for _ in range(height)]
    x = (width - (sum(widths) + gap * (len(word) - 1))) // 2
    for ch, letter_w in zip(word, widths):
        glyph = lettering(ch, width, height, (x, top, letter_w, letter_h), 60)
        for yy in range(height):
            for xx in range(width):
                if glyph[yy][xx] or (xx > x and glyph[yy][xx - 1]):
                    ink[yy][xx] = 1
        x += letter_w + gap
    return ink


def startup_picture():
    # The name between two bars; clear bits are the lettering.
    ink = word_in_columns("ZANTRIVO", 128, 64, 14, 36, 118, 3)
    for y in (5, 6, 57, 58):
        for x in range(4, 124):
            ink[y][x] = 1
    return [[0 if v else 1 for v in row] for row in ink]


def dot_mask():
    # Tall, heavy letters over most of the area: the dot field shows only
    # inside them. The dots reach columns 16 to 239 and rows 8 to 119, so
    # the word stays within those.
    ink = word_in_columns("ZANTRIVO", 256, 128, 10, 108, 220, 4)
    return [[0 if v else 1 for v in row] for row in ink]


def scroll_font():
    cell = 32
    big = cell * SCALE
    pointsize = 32 * SCALE
    # Every glyph shares one baseline: place by the capital H, centre each
    # glyph horizontally by its own ink, squeeze only what is too wide.
    ref = render("H", pointsize, big * 2, big * 2)
    hx1, hy1, hx2, hy2 = bbox(ref)
    cap = hy2 - hy1
    top = (big - cap) // 2  # capitals centred in the cell
    max_w, max_h = 28 * SCALE, 30 * SCALE
    strip = [[1] * 512 for _ in range(288)]
    for code in range(33, 127):
        cov = render(chr(code), pointsize, big * 2, big * 2)
        b = bbox(cov)
        x1, y1, x2, y2 = b
        w = x2 - x1
        if w > max_w:
            w = max_w
        # Vertical placement from the shared baseline, clamped into the cell.
        oy = max(SCALE, y1 - hy1 + top)
        h = min(y2 - y1, max_h)
        # What would hang out of the cell is squeezed up into it by as much
        # as a quarter, so tails stay below the capitals' top line; the
        # rest (a low underscore) moves up.
        overflow = oy + h - (big - SCALE)
        if overflow > 0:
            squeeze = min(overflow, h // 4)
            h -= squeeze
            oy -= overflow - squeeze
        ox = (big - w) // 2
        canvas = [[0] * big for _ in range(big)]
        placed = fit(cov, b, 0, 0, w, h)
        for y in range(h):
            for x in range(w):
                canvas[oy + y][ox + x] = placed[y][x]
        small = reduce(canvas)
        cx, cy = (code % 16) * cell, (code // 16) * cell
        for y in range(cell):
            for x in range(cell):
                if small[y][x] >= 100:
                    strip[cy + y][cx + x] = 0
    return strip


def colour_picture():
    w, h = 128, 64
    cov = lettering_coverage("ZANTRIVO", w, h, (4, 14, 120, 30), 40)
    bar = [[0] * w for _ in range(h)]
    for y in range(50, 54):
        for x in range(8, 120):
            bar[y][x] = 255
    pixels = []
    for y in range(h):
        row = []
        for x in range(w):
            c = max(cov[y][x], bar[y][x])
            if c < 80:
                row.append((0, 0, 0))
                continue
            # Hue runs along the word; the top of each letter is lighter.
            hue = (x / w) * 0.85
            light = 1.0 - 0.45 * (y - 14) / 36 if y < 50 else 0.8
            r, g, b = colorsys.hsv_to_rgb(hue, 0.85, max(0.35, min(1.0, light)) * (0.55 + 0.45 * c / 255))
            # Never black inside the logo: black is transparent where it is drawn.
            row.append(tuple(max(8, int(v * 255)) for v in (r, g, b)))
        pixels.append(row)
    # A dark, non-black rim lets the letters stand out over bright scenes.
    out = [row[:] for row in pixels]
    for y in range(h):
        for x in range(w):
            if pixels[y][x] != (0, 0, 0):
                continue
            near = any(pixels[j][i] != (0, 0, 0) for j in range(max(0, y - 1), min(h, y + 2))
                       for i in range(max(0, x - 1), min(w, x + 2)))
            if near:
                out[y][x] = (16, 8, 40)
    return out


POINTER = [
    "O...............",
    "OO..............",
    "O#O.............",
    "O##O............",
    "O###O...........",
    "O####O..........",
    "O#####O.........",
    "O######O........",
    "O#######O.......",
    "O########O......",
    "O#####OOOOO.....",
    "O##O##O.........",
    "O#O.O##O........",
    "OO..O##O........",
    ".....O##O.......",
    "......OO........",
]


def pointer():
    colours = {".": (0, 0, 0), "O": (40, 40, 64), "#": (255, 255, 255)}
    return [[colours[c] for c in row] for row in POINTER]


def main():
    write_pbm("startup.pbm", "ZANTRIVO start-up lettering, clear bits", startup_picture())
    write_pbm("dotmask.pbm", "ZANTRIVO dot-field mask, clear bits", dot_mask())
    write_pbm("scrollfont.pbm", "ZANTRIVO scroll font, 32x32 cells for codes 0-143", scroll_font())
    write_ppm("picture.ppm", "ZANTRIVO colour logo on black", colour_picture())
    write_ppm("pointer.ppm", "ZANTRIVO mouse arrow", pointer())


if __name__ == "__main__":
    main()
