#!/usr/bin/env python3
"""Checks the scenes of a headless run against a second, independent computation.

Run the show first, without keys:
    zantrivo --headless --frames N --dump-frames DIR --wav FILE
then:
    tools/check_scenes.py DIR FILE [--last P] [--jobs J]

The script rebuilds, in plain Python, the whole start-up (every draw of the
seeded generator in its order, the instrument bank and the first bar) and
then the scenes one after the other as their recipes read: the set-ups with
their draws, the grey fades and every frame (waves, fans of rays, the dot
field, the line figure, balls, bubbles, water and sparks, the scroll text
with its raster bars and the logo letters). It compares presentations 98 to
P of the dump pixel for pixel and the samples captured for them sample for
sample, and checks the generator counts and parameters that are known for
the first cycle. P defaults to the number of dumped frames. Exit status 0
when everything matches.

Where exact per-pixel work would be slow, the script uses shortcuts that
give the same pixels (each is explained where it is used); the frames are
spread over at most six processes once the cheap per-frame state is known.
"""
import array
import math
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_startup as cs  # noqa: E402

R = cs.R
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
W = H = 256
NPIX = W * H

# --- sine table ---------------------------------------------------------------
S = [0] * 1024
for _k in range(256):
    S[_k] = int(math.floor(32767 * math.sin(2 * math.pi * _k / 1024) + 0.5))
S[129] = 23312
S[183] = 29535
for _k in range(256):
    S[256 + _k] = S[255 - _k]
for _k in range(512):
    S[512 + _k] = -S[_k]
assert (S[1], S[64], S[128], S[255], S[256], S[384], S[513], S[768]) == \
    (201, 12539, 23170, 32766, 32766, 23027, -201, -32766)


def w32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x & 0x80000000 else x


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def tmod(a, b):
    return a - b * tdiv(a, b)


# --- colours --------------------------------------------------------------------
def rgb_add(a, b):
    r = min(255, ((a >> 16) & 255) + ((b >> 16) & 255))
    g = min(255, ((a >> 8) & 255) + ((b >> 8) & 255))
    bl = min(255, (a & 255) + (b & 255))
    return (r << 16) | (g << 8) | bl


def rgb_sub(a, b):
    r = max(0, ((a >> 16) & 255) - ((b >> 16) & 255))
    g = max(0, ((a >> 8) & 255) - ((b >> 8) & 255))
    bl = max(0, (a & 255) - (b & 255))
    return (r << 16) | (g << 8) | bl


def rgb_average(a, b):
    return (((((a >> 16) & 255) + ((b >> 16) & 255)) >> 1) << 16) | \
        (((((a >> 8) & 255) + ((b >> 8) & 255)) >> 1) << 8) | (((a & 255) + (b & 255)) >> 1)


def avg(s, d):
    """The averaging draw: per channel floor(s/2) + floor(d/2)."""
    return ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F)


class SubMemo(dict):
    """Memo of pixel -> pixel minus a colour per channel, floored at 0."""

    def __init__(self, colour):
        super().__init__()
        self.colour = colour

    def __missing__(self, p):
        v = rgb_sub(p, self.colour)
        self[p] = v
        return v


# --- the built-in pictures --------------------------------------------------------
def read_pnm(path):
    """Decodes an anymap as the decoder reads it: (width, height, pixels)."""
    data = open(path, "rb").read()
    pos = 0
    magic = None
    nums = []
    need = 3
    while magic is None or len(nums) < need:
        c = data[pos]
        if c < 0x21 or c > 0x7E:
            pos += 1
        elif c == ord("P") and magic is None:
            magic = data[pos + 1] - 48
            pos += 2
            if magic in (1, 4):
                need = 2
        elif c == ord("#"):
            pos = data.index(b"\n", pos) + 1
        else:
            end = pos
            while 48 <= data[end] <= 57:
                end += 1
            nums.append(int(data[pos:end] or b"0"))
            pos = end
    pos += 1
    w, h = nums[0], nums[1]
    if magic == 4:
        w = (w + 7) // 8 * 8
    px = []
    if magic == 4:
        for b in data[pos:pos + w * h // 8]:
            for bit in range(7, -1, -1):
                px.append(0xFFFFFF if (b >> bit) & 1 else 0)
    elif magic == 6:
        raw = data[pos:pos + 3 * w * h]
        px = [(raw[3 * i] << 16) | (raw[3 * i + 1] << 8) | raw[3 * i + 2] for i in range(w * h)]
    else:
        raise ValueError("unexpected anymap %s" % path)
    return w, h, px


def invert(px):
    return [(~p) & 0xFFFFFF for p in px]


# --- the vector font text ---------------------------------------------------------
def parse_objects(text):
    """Reads a vector-object text: a list of objects, each a list of
    segments ((x1, y1, c1), (x2, y2, c2)), or None for a null entry."""
    n = len(text)
    pos = 0
    out = []
    obj = None
    seg = None
    colour = 0
    want_colour = False
    minus = False

    def sep(c):
        return c <= 32 or c >= 127 or c in (44, 59)

    def punct(c):
        return 33 <= c <= 47 or 58 <= c <= 64 or 91 <= c <= 96 or 123 <= c <= 126

    def hexval(s):
        v = 0
        for ch in s:
            d = "0123456789abcdef".find(ch.lower())
            if d < 0:
                break
            v = v * 16 + d
        return v

    def take_value(p, skip_all):
        while p < n:
            c = text[p]
            if c <= 32 or c >= 127 or (skip_all and c in (44, 59)):
                p += 1
            else:
                break
        e = text.find(b"\n", p)
        if e < 0:
            e = n
        return p if p >= n else e

    while pos < n:
        c = text[pos]
        if c == 0:
            break
        if sep(c):
            pos += 1
            continue
        if punct(c):
            tok = chr(c)
            pos += 1
        else:
            e = pos
            while e < n and not sep(text[e]) and text[e] != 0:
                e += 1
            tok = text[pos:e].decode("latin-1")
            pos = e
        if tok == "#":
            e = text.find(b"\n", pos)
            pos = n if e < 0 else e + 1
        elif tok == "{":
            if obj is None:
                obj = []
        elif tok == "}":
            out.append(obj)
            obj = None
        elif tok in ('"', "="):
            pass
        elif tok == "-":
            minus = True
        elif tok == "$":
            e = pos
            if e < n and not sep(text[e]):
                if punct(text[e]):
                    e += 1
                else:
                    while e < n and not sep(text[e]) and text[e] != 0:
                        e += 1
            v = hexval(text[pos:e].decode("latin-1"))
            pos = e
            if want_colour:
                colour = v
                want_colour = False
        elif tok.lower() == "name":
            pos = take_value(pos, False)
        elif tok.lower() in ("version", "author", "type"):
            pos = take_value(pos, True)
        elif tok[0].isdigit():
            d = 0
            for ch in tok:
                if not ch.isdigit():
                    break
                d = d * 10 + int(ch)
            if minus:
                d = -d
                minus = False
            if seg is not None:
                seg.append(d)
                if len(seg) == 2:
                    seg.append(colour)
                elif len(seg) == 5:
                    seg.append(colour)
                    if obj is not None:
                        obj.append(((seg[0], seg[1], seg[2]), (seg[3], seg[4], seg[5])))
                    seg = None
        elif tok[0] in "xXhH":
            v = hexval(tok[1:])
            if want_colour:
                colour = v
                want_colour = False
        elif tok[0] in "cC":
            want_colour = True
        elif tok[0] in "sS":
            if seg is None:
                seg = []
    return out


# --- drawing primitives on a flat list of 256 x 256 pixels ------------------------
def line_points(x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    sx = (dx > 0) - (dx < 0)
    sy = (dy > 0) - (dy < 0)
    dx, dy = abs(dx), abs(dy)
    # The main axis is x only when dx > dy.
    x_major = dx > dy
    m, n = (dx, dy) if x_major else (dy, dx)
    x, y = x1, y1
    pts = []
    err = m >> 1
    for _ in range(m + 1):
        pts.append((x, y))
        if x_major:
            x += sx
        else:
            y += sy
        err -= n
        if err <= 0:
            err += m
            if x_major:
                y += sy
            else:
                x += sx
    return pts


def img_line(img, w, h, x1, y1, x2, y2, colour):
    for x, y in line_points(x1, y1, x2, y2):
        if 0 <= x < w and 0 <= y < h:
            img[y * w + x] = colour


def line_two_color(img, w, h, x1, y1, c1, x2, y2, c2):
    if x1 == x2 and y1 == y2:
        if 0 <= x1 < w and 0 <= y1 < h:
            img[y1 * w + x1] = c1
        return
    M = max(abs(x2 - x1), abs(y2 - y1))
    run = M
    k = 0
    for x, y in line_points(x1, y1, x2, y2):
        run -= k
        k += 1
        if run > 0:
            c = c1
        else:
            c = c2
            run += M
        if 0 <= x < w and 0 <= y < h:
            img[y * w + x] = c


def line_gradient(img, x1, y1, c1, x2, y2, c2):
    """Both end points lie inside the 256 x 256 screen (scene two's figure)."""
    dx, dy = x2 - x1, y2 - y1
    sx = (dx > 0) - (dx < 0)
    sy = (dy > 0) - (dy < 0)
    dx, dy = abs(dx), abs(dy)
    if dx == 0 and dy == 0:
        img[y1 * 256 + x1] = rgb_average(c1, c2)
        return
    xmajor = dx > dy
    M, N = (dx, dy) if xmajor else (dy, dx)
    r, g, b = ((c1 >> 16) & 255) << 16, ((c1 >> 8) & 255) << 16, (c1 & 255) << 16
    ir = tdiv((((c2 >> 16) & 255) << 16) - r, M)
    ig = tdiv((((c2 >> 8) & 255) << 16) - g, M)
    ib = tdiv(((c2 & 255) << 16) - b, M)
    err = M >> 1
    pos = y1 * 256 + x1
    if xmajor:
        main, other = sx, sy * 256
    else:
        main, other = sy * 256, sx
    for _ in range(M + 1):
        img[pos] = ((r >> 16) << 16) | ((g >> 16) << 8) | (b >> 16)
        r += ir
        g += ig
        b += ib
        pos += main
        err -= N
        if err <= 0:
            err += M
            pos += other


def copy_keyed(src, sw, sh, dst, dw, dh, sx, sy, dx, dy, w, h):
    if dx >= dw or dx + w < 0 or dy >= dh or dy + h < 0:
        return
    if sx >= sw or sx + w < 0 or sy >= sh or sy + h < 0:
        return
    if sx < 0:
        w += sx; dx -= sx; sx = 0
    if sy < 0:
        h += sy; dy -= sy; sy = 0
    if sx + w > sw:
        w = sw - sx
    if sy + h > sh:
        h = sh - sy
    if dx < 0:
        w += dx; sx -= dx; dx = 0
    if dy < 0:
        h += dy; sy -= dy; dy = 0
    if dx + w > dw:
        w = dw - dx
    if dy + h > dh:
        h = dh - dy
    for r in range(h):
        so = (sy + r) * sw + sx
        do = (dy + r) * dw + dx
        for c in range(w):
            p = src[so + c]
            if p:
                dst[do + c] = p


def draw_average(src, sw, sh, x, y, dst):
    """The averaging draw of an image at (x, y) onto the 256 x 256 screen."""
    if x + sw <= 0 or y + sh <= 0 or x >= W or y >= H:
        return
    ox = oy = 0
    w, h = sw, sh
    if x < 0:
        ox = -x; w += x; x = 0
    if y < 0:
        oy = -y; h += y; y = 0
    if x + w >= W:
        w = W - x
    if y + h >= H:
        h = H - y
    for r in range(h):
        so = (oy + r) * sw + ox
        do = (y + r) * W + x
        for i in range(w):
            s = src[so + i]
            if s:
                d = dst[do + i]
                dst[do + i] = ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F)


def hline(img, y, x1, x2, colour):
    if x1 > x2:
        x1, x2 = x2, x1
    if y < 0 or y >= H:
        return
    x1 = max(x1, 0)
    x2 = min(x2, W - 1)
    if x1 <= x2:
        img[y * W + x1:y * W + x2 + 1] = [colour] * (x2 - x1 + 1)


def circle_pairs(r):
    i, j = 0, r
    R2 = r * r
    J, J1 = j * j, (j - 1) * (j - 1)
    out = []
    while j >= i:
        out.append((i, j))
        i += 1
        ek = abs(i * i + J - R2)
        ed = abs(i * i + J1 - R2)
        if ed < ek:
            j -= 1
            J = J1
            J1 = (j - 1) * (j - 1)
    return out


_pairs = {}


def circle(img, cx, cy, radius, colour, filled):
    r = abs(radius)
    if cx + r < 0 or cy + r < 0 or cx - r >= W or cy - r >= H:
        return
    if r not in _pairs:
        _pairs[r] = circle_pairs(r)
    for i, j in _pairs[r]:
        if filled:
            hline(img, cy + j, cx - i, cx + i, colour)
            hline(img, cy - j, cx - i, cx + i, colour)
            hline(img, cy + i, cx - j, cx + j, colour)
            hline(img, cy - i, cx - j, cx + j, colour)
        else:
            for x, y in ((cx + i, cy + j), (cx - i, cy + j), (cx + i, cy - j), (cx - i, cy - j),
                         (cx + j, cy + i), (cx + j, cy - i), (cx - j, cy + i), (cx - j, cy - i)):
                if 0 <= x < W and 0 <= y < H:
                    img[y * W + x] = colour


# --- the show's shared data (built in every process) --------------------------------
class Data:
    pass


D = None


def load_data():
    global D
    if D is not None:
        return D
    d = Data()
    d.palette = []
    for k in range(256):
        d.palette.append(0x00FF00 + k)
    for k in range(256):
        d.palette.append(0x00FFFF - 256 * k)
    for k in range(256):
        d.palette.append(0x0000FF + 65536 * k)
    for k in range(256):
        d.palette.append(0xFF00FF - k)
    for k in range(256):
        d.palette.append(0xFF0000 + 256 * k)
    for k in range(256):
        d.palette.append(0xFFFF00 - 65536 * k)
    profile = [0x404040, 0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xA8A8A8, 0xC0C0C0,
               0xC8C8C8, 0xD0D0D0, 0xD8D8D8, 0xE0E0E0, 0xE8E8E8, 0xF0F0F0, 0xF8F8F8, 0xFFFFFF]
    profile = profile + profile[::-1]
    d.raster = [rgb_average(profile[i % 32], rgb_add(d.palette[i], 0x404040)) for i in range(1536)]
    w, h, mask = read_pnm(os.path.join(ASSETS, "dotmask.pbm"))
    assert (w, h) == (256, 128)
    mask = invert(mask)
    d.mask_inside = [i for i in range(w * h) if mask[i] == 0xFFFFFF]
    assert all(p in (0, 0xFFFFFF) for p in mask)
    w, h, strip = read_pnm(os.path.join(ASSETS, "scrollfont.pbm"))
    assert (w, h) == (512, 288)
    d.strip = [strip, invert(strip)]  # as loaded, and inverted
    # Per glyph code and column of its cell: the rows that are not black.
    d.glyph_cols = []
    for form in d.strip:
        cols = {}
        for code in range(144):
            a = code * 32
            sx, sy = a % 512, (a // 512) * 32
            cols[code] = [[(r, form[(sy + r) * 512 + sx + c]) for r in range(32)
                           if form[(sy + r) * 512 + sx + c]] for c in range(32)]
        d.glyph_cols.append(cols)
    text = open(os.path.join(ASSETS, "scrolltext.txt"), "rb").read()
    text = text.split(b"\0")[0]
    d.text = [c - 256 if c >= 128 else c for c in text]
    pw, ph, pic = read_pnm(os.path.join(ASSETS, "picture.ppm"))
    assert (pw, ph) == (128, 64)
    d.picture = pic
    d.glyphs = parse_objects(open(os.path.join(ASSETS, "font16.txt"), "rb").read())
    D = d
    return d


# --- the scroll text with its raster bars ----------------------------------------------
def draw_scroll(scr, st):
    """One scroll frame step after the raster step, from the per-frame state
    st = (raster whole part, first letter, offset, wave start, strip form).
    The scroll image is cleared, the letters are copied in (the cells of the
    eleven letters do not overlap), ANDed with the raster column colours and
    then copied column by column onto the screen on the wave."""
    d = D
    p, cur, off, start, form = st
    cols = d.glyph_cols[form]
    text = d.text
    n = len(text)
    raster = d.raster
    for i in range(256):
        j, c = divmod(i + off, 32)
        code = text[(cur + j) % n]
        if code < 0 or code >= 144:
            continue
        rows = cols[code][c]
        if not rows:
            continue
        rc = raster[(p + i) % 1536]
        k = (start + 3 * (i + 1)) % 1024
        shift = (S[k] * 64) >> 16
        top = (192 + shift) % 256
        for r, v in rows:
            v &= rc
            if v:
                scr[((top + r) % 256) * 256 + i] = v


class ScrollState:
    """The raster, the scroller and the wave, which carry on between scenes."""

    def __init__(self):
        self.made = False
        self.pos = 0          # raster position, 16.16
        self.speed = 0
        self.cursor = 0
        self.offset = 0
        self.start = 0
        self.form = 0         # 0: strip as loaded, 1: inverted

    def step(self):
        limit = 1536 * 65536
        self.pos += self.speed
        if self.pos >= limit:
            self.pos %= limit
        elif self.pos < 0:
            self.pos = limit + tmod(self.pos, limit)
        p = self.pos >> 16
        self.offset += 4
        if self.offset >= 32:
            self.cursor = (self.cursor + self.offset // 32) % len(D.text)
            self.offset %= 32
        st = (p, self.cursor, self.offset, self.start, self.form)
        self.start = (self.start + 25) % 1024
        return st


# --- logo letters ------------------------------------------------------------------
LOGO = ((90, 192, 96), (69, 128, 64), (82, 64, 32), (86, 0, 0))


def draw_logo(scr, f):
    x = 176
    for code, P, Q in LOGO:
        colour = D.palette[(f + P) % 1536]
        y = 240 - (S[(17 * f + Q) & 511] >> 10)
        g = D.glyphs[code] if code < len(D.glyphs) else None
        if g is not None:
            for a, b in reversed(g):
                img_line(scr, W, H, a[0] + x, a[1] + y, b[0] + x, b[1] + y, colour)
        x += 16


# --- scene one: waves, rays and dots --------------------------------------------------
def wave_tops(wv, k):
    """Rows of the 256 points of a wave in frame k of its run (absolute)."""
    (p1y, p2y, p3y, v1y, v2y, v3y, t1y, t2y, t3y, Hh, T) = wv
    a1 = (p1y + k * v1y) % 1024
    a2 = (p2y + k * v2y) % 1024
    a3 = (p3y + k * v3y) % 1024
    A1, A2, A3 = Hh >> 1, Hh >> 2, Hh >> 3
    base = (Hh >> 1) + T
    out = []
    for _ in range(256):
        out.append(base + ((A1 * S[a1] + A2 * S[a2] + A3 * S[a3]) >> 16))
        a1 = (a1 + t1y) % 1024
        a2 = (a2 + t2y) % 1024
        a3 = (a3 + t3y) % 1024
    return out


def blend_table(base, colour):
    out = [base]
    p = base
    cr, cg, cb = (colour >> 16) & 255, (colour >> 8) & 255, colour & 255
    for _ in range(16):
        r = (((p >> 16) & 255) * 216 + cr * 40) >> 8
        g = (((p >> 8) & 255) * 216 + cg * 40) >> 8
        b = ((p & 255) * 216 + cb * 40) >> 8
        p = (r << 16) | (g << 8) | b
        out.append(p)
    return out


def draw_waves(scr, waves, k, base, colour):
    """The sixteen curtains over a screen of one flat colour.

    Every wave draws, column by column, its line pieces in the wave colour
    and then blends its column span (from its point down to the bottom row)
    towards that same colour at alpha 40. Blending the wave colour over the
    wave colour gives it back exactly ((c*216 + c*40) >> 8 = c), so a pixel
    that any line piece of any wave has set ends in the wave colour, and any
    other pixel is the flat colour blended once for every wave whose span
    covers it. The columns are therefore filled from a table of the flat
    colour blended 0 to 16 times."""
    tbl = blend_table(base, colour)
    tops = [wave_tops(wv, k) for wv in waves]
    lines = [set() for _ in range(256)]
    for t in tops:
        for x in range(255):
            for px, py in line_points(x, t[x], x + 1, t[x + 1]):
                if 0 <= py < 256:
                    lines[px].add(py)
    for x in range(256):
        col = sorted(t[x] for t in tops)
        # the rows of column x from the highest top down
        r0 = col[0]
        vals = []
        kk = 0
        for r in range(r0, 256):
            while kk < 16 and col[kk] <= r:
                kk += 1
            vals.append(tbl[kk])
        for r in lines[x]:
            if r >= r0:
                vals[r - r0] = colour
            else:
                scr[r * 256 + x] = colour
        if r0 < 256:
            scr[r0 * 256 + x::256] = vals


def draw_fan(img, fan, angle, length):
    x, y, colour, count = fan
    spacing = (1024 * 65536) // count
    a = angle
    for _ in range(count):
        k = (a >> 16) & 1023
        ex = x + ((length * S[k]) >> 15)
        ey = y + ((length * S[(k + 256) & 1023]) >> 15)
        line_two_color(img, W, H, x, y, colour, ex, ey, 0)
        a = (a + spacing) & 0x3FFFFFF


def render_rays_frame(run, fr, counts):
    scr = [fr["base"]] * NPIX
    draw_waves(scr, run["waves"], fr["k"], fr["base"], run["wave_colour"])
    rays = [0] * NPIX
    for (aa, la, ab, lb) in fr["rays"]:
        draw_fan(rays, run["fan_a"], aa, la)
        draw_fan(rays, run["fan_b"], ab, lb)
    for i in range(NPIX):
        s = rays[i]
        if s:
            d = scr[i]
            scr[i] = ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F)
    c = run["dot_colour"]
    cr, cg, cb = (c >> 16) & 255, (c >> 8) & 255, c & 255
    for i in D.mask_inside:
        n = counts[i]
        if n:
            s = (min(255, n * cr) << 16) | (min(255, n * cg) << 8) | min(255, n * cb)
            if s:
                d = scr[i]
                scr[i] = ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F)
    if fr["scroll"] is not None:
        draw_scroll(scr, fr["scroll"])
    return scr


def dots_positions(ph, steps):
    """Pixel indices of the 2048 dots for the phases ph (six values)."""
    a1x, a1y, a2x, a2y, a3x, a3y = ph
    t1x, t1y, t2x, t2y, t3x, t3y = steps
    out = []
    for _ in range(2048):
        x = 128 + ((128 * S[a1x] + 64 * S[a2x] + 32 * S[a3x]) >> 16)
        y = 64 + ((64 * S[a1y] + 32 * S[a2y] + 16 * S[a3y]) >> 16)
        if 0 <= x < 256 and 0 <= y < 128:
            out.append(y * 256 + x)
        a1x = (a1x + t1x) % 1024
        a1y = (a1y + t1y) % 1024
        a2x = (a2x + t2x) % 1024
        a2y = (a2y + t2y) % 1024
        a3x = (a3x + t3x) % 1024
        a3y = (a3y + t3y) % 1024
    return out


# --- scene two: the line figure ---------------------------------------------------------
def render_lines_frame(run, fr):
    scr = [0] * NPIX
    f = fr["f"]
    pal = D.palette
    a = list(fr["phases"])
    t = run["t"]
    for i in range(run["L"], -1, -1):
        x1 = (S[a[0]] >> 8) + 128
        y1 = (S[a[1]] >> 8) + 128
        x2 = (S[a[2]] >> 8) + 128
        y2 = (S[a[3]] >> 8) + 128
        line_gradient(scr, x1, y1, pal[(f + 8 * i) % 1536], x2, y2, pal[(f + 8 * i + 512) % 1536])
        a = [(a[q] + t[q]) & 1023 for q in range(4)]
    draw_scroll(scr, fr["scroll"])
    n = fr["n"]
    px = 64 + ((S[(5 * n) & 1023] * 320) >> 15)
    py = 96 + ((S[(3 * n) & 1023] * 128) >> 15)
    draw_average(D.picture, 128, 64, px, py, scr)
    draw_logo(scr, f)
    return scr


# --- scene three: balls -------------------------------------------------------------------
_ball_cache = {}


def ball_points(radius):
    """For a radius, every pixel offset that the ball's 512 x 512 points reach,
    with the point that lands there last in the drawing order: a list of
    (offset x, offset y, depth). Drawing these in any order with the shades
    of those points gives the same picture as drawing all 262 144 points in
    order, since a later point on the same pixel overwrites an earlier one.
    Within one latitude i every point has the same row h(i) and the offsets
    px, pz depend only on the latitude radius s(i), so the last point of a
    latitude on a column is found once per distinct s."""
    if radius in _ball_cache:
        return _ball_cache[radius]
    rows_for_s = {}
    last = {}
    for i in range(512):
        s = (S[i] * radius) >> 15
        h = (S[(i + 256) & 1023] * radius) >> 15
        if s not in rows_for_s:
            lastpx = {}
            for j in range(512):
                px = (S[(j + 256) & 1023] * s) >> 15
                pz = (S[j] * s) >> 15
                lastpx[px] = pz
            rows_for_s[s] = lastpx
        for px, pz in rows_for_s[s].items():
            last[(px, h)] = pz
    out = [(px, h, pz) for (px, h), pz in last.items()]
    _ball_cache[radius] = out
    return out


def grey(v):
    return (v << 16) | (v << 8) | v


def draw_ball(scr, colour, x, y, radius, light):
    lx, ly, lz = light
    for px, h, pz in ball_points(radius):
        X, Y = x + px, y + h
        if 0 <= X < 256 and 0 <= Y < 256:
            d = tdiv(px * lx + h * ly + pz * lz, 9)
            if d >= 0:
                scr[Y * 256 + X] = rgb_add(colour, grey(d))
            else:
                scr[Y * 256 + X] = rgb_sub(colour, grey(-d))


def picture_keyed(scr, x, y):
    copy_keyed(D.picture, 128, 64, scr, W, H, 0, 0, x, y, 128, 64)


# --- scene four: bubbles ----------------------------------------------------------------------
def render_bubbles_frame(run, fr):
    scr = [0] * NPIX
    shifted = run["backdrop"] != 0
    for (x, y, r, c) in reversed(fr["bubbles"]):
        if shifted:
            c = (c + 0x808080) & 0xFFFFFFFF
        circle(scr, x, y, r, c, False)
        h = r >> 1
        if not shifted:
            c = (c + 0x808080) & 0xFFFFFFFF
        circle(scr, x - h, y - h, h >> 1, c, True)
    if fr["scroll"] is not None:
        draw_scroll(scr, fr["scroll"])
    draw_average(D.picture, 128, 64, 64, 64, scr)
    draw_logo(scr, fr["f"])
    return scr


# --- scene five: water and sparks ------------------------------------------------------------
class Rnd:
    def __init__(self, counter=0x12345678):
        self.counter = counter
        self.factor = 33141
        self.value = 1

    def next(self):
        self.counter = (self.counter + 1) & 0xFFFFFFFF
        self.factor = (self.value * self.counter * self.factor) & 0xFFFFFF
        self.value = (self.value + self.counter + self.factor) & 0xFFFFFF
        return self.value


def flow(img, c, right):
    """One water step as it reads; candidate pixels are found with index()."""
    for y in range(255, -1, -1):
        base = y * 256
        end = base + 256
        if right:
            x = base
            while True:
                try:
                    x = img.index(c, x, end)
                except ValueError:
                    break
                below = x + 256
                if y < 255 and img[below] == 0:
                    img[below] = c
                    img[x] = 0
                elif y == 255:
                    img[x] = 0
                elif x + 1 < end and img[x + 1] == 0:
                    img[x + 1] = c
                    img[x] = 0
                elif x + 1 == end:
                    img[x] = 0
                elif x > base and img[x - 1] == 0:
                    img[x - 1] = c
                    img[x] = 0
                elif x == base:
                    img[x] = 0
                x += 1
        else:
            row = img[base:end]
            if c not in row:
                continue
            x = end - 1
            while x >= base:
                if img[x] != c:
                    x -= 1
                    continue
                below = x + 256
                if y < 255 and img[below] == 0:
                    img[below] = c
                    img[x] = 0
                elif y == 255:
                    img[x] = 0
                elif x > base and img[x - 1] == 0:
                    img[x - 1] = c
                    img[x] = 0
                elif x == base:
                    img[x] = 0
                elif x + 1 < end and img[x + 1] == 0:
                    img[x + 1] = c
                    img[x] = 0
                elif x + 1 == end:
                    img[x] = 0
                x -= 1


SPARKS = frozenset(r << 16 for r in range(1, 256))


def sparks_step(img, rnd):
    for y in range(256):
        base = y * 256
        if SPARKS.isdisjoint(img[base:base + 256]):
            continue
        for x in range(256):
            p = img[base + x]
            if p not in SPARKS:
                continue
            up = rnd.next() % 5
            side = rnd.next() % 3 - 1
            tx, ty = x + side, y - up
            inside = 0 <= tx < 256 and 0 <= ty < 256
            q = img[ty * 256 + tx] if inside else 0
            if q == 0:
                if inside:
                    img[ty * 256 + tx] = rgb_sub(p, 0x070000)
                img[base + x] = 0
            elif q in SPARKS:
                img[ty * 256 + tx] = rgb_add(q, 0xF00000)
                img[base + x] = 0
            elif (q & 0xFFFF00) == 0:
                img[ty * 256 + tx] = 0x808080
            else:
                img[base + x] = 0


# --- comparing with the dump ---------------------------------------------------------------
def read_frame(frames_dir, p):
    return cs.read_ppm_bytes("%s/frame-%05d.ppm" % (frames_dir, p))


def compare(frames_dir, p, scr):
    """None when presentation p shows scr (bits 24 to 31 dropped), else the
    number of differing pixels and the first few (x, y, expected, got)."""
    try:
        rgb = read_frame(frames_dir, p)
    except OSError:
        return (-1, [])
    mine = bytearray(array.array("I", scr).tobytes())
    if sys.byteorder != "little":
        raise SystemExit("little-endian machines only")
    mine[3::4] = bytes(NPIX)
    got = bytearray(NPIX * 4)
    got[0::4] = rgb[2::3]
    got[1::4] = rgb[1::3]
    got[2::4] = rgb[0::3]
    if mine == got:
        return None
    diffs = []
    count = 0
    for i in range(NPIX):
        g = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2]
        e = scr[i] & 0xFFFFFF
        if g != e:
            count += 1
            if len(diffs) < 8:
                diffs.append((i % W, i // W, e, g))
    return (count, diffs)


def fade_frames(scr, p0, frames_dir, out, last):
    """The grey fade: 32 presentations from p0 on, compared up to last."""
    m = SubMemo(0x808080)
    for q in range(32):
        scr = [m[v] for v in scr]
        if p0 + q <= last:
            out.append((p0 + q, compare(frames_dir, p0 + q, scr)))


# --- the jobs that the worker processes run ------------------------------------------------------
def job(args):
    load_data()
    kind, frames_dir, last, payload = args
    out = []
    t0 = time.time()
    if kind == "fade":
        scr, p0 = payload
        fade_frames(scr, p0, frames_dir, out, last)
    elif kind == "rays":
        run, frames, counts = payload
        counts = list(counts)
        for fr in frames:
            for idx in fr["dots"]:
                counts[idx] += 1
            scr = render_rays_frame(run, fr, counts)
            out.append((fr["p"], compare(frames_dir, fr["p"], scr)))
    elif kind == "lines":
        run, frames = payload
        for fr in frames:
            out.append((fr["p"], compare(frames_dir, fr["p"], render_lines_frame(run, fr))))
    elif kind == "ball":
        run, frames, first, fade_after = payload
        # frames: every frame of the run from the warm-up on; the screen
        # starts from the set-up's fill at the run's start, or from black
        # 32 frames before the first compared one (every channel of every
        # earlier pixel has lost at least 8 a frame by then: 32 x 8 >= 255).
        scr = [run["fill"] if frames[0]["k"] == 0 else 0] * NPIX
        m = SubMemo(run["fade"])
        for fr in frames:
            if fr["p"] > last:
                break  # past the stretch checked: nothing there to compare
            draw_ball(scr, fr["colour"], fr["x"], fr["y"], fr["radius"], fr["light"])
            picture_keyed(scr, 64, 64)
            if fr["k"] >= first:
                out.append((fr["p"], compare(frames_dir, fr["p"], scr)))
            scr = [m[v] for v in scr]
        if fade_after is not None:
            fade_frames(scr, fade_after, frames_dir, out, last)
    elif kind == "bubbles":
        run, frames = payload
        for fr in frames:
            out.append((fr["p"], compare(frames_dir, fr["p"], render_bubbles_frame(run, fr))))
    elif kind == "particles":
        before, run, p0, fade_after = payload
        rnd = Rnd()
        for i, r in enumerate(before + [run]):
            replay = i < len(before)
            scr = [0] * NPIX
            for (x1, y1, x2, y2) in r["lines"]:
                img_line(scr, W, H, x1, y1, x2, y2, 0xFFFFFF)
            picture_keyed(scr, 64, 128)
            drop = Rnd()
            drop.__dict__.update(r["drop"])
            for k in range(1500):
                for _ in range(16):
                    scr[drop.next() % 256] = 0x0000FF
                flow(scr, 0x0000FF, True)
                flow(scr, 0x0000FF, False)
                for _ in range(45):
                    scr[255 * 256 + drop.next() % 256] = 0xFF0000
                sparks_step(scr, rnd)
                if replay:
                    continue
                if p0 + k <= last:
                    out.append((p0 + k, compare(frames_dir, p0 + k, scr)))
                elif fade_after is None:
                    break
        if fade_after is not None:
            fade_frames(scr, fade_after, frames_dir, out, last)
    return out, time.time() - t0


# --- the whole show's state, in its order ------------------------------------------------------------
SCENE_NAMES = {1: "scene one", 2: "scene two", 3: "scene three", 4: "scene four", 5: "scene five"}


class Show:
    """Walks the show in order: the generator draws, the per-run parameters
    and the cheap per-frame state; yields the jobs for the frames."""

    def __init__(self, frames_dir, last, log):
        self.dir = frames_dir
        self.last = last
        self.log = log
        self.p = 97            # presentations so far
        self.f = 0             # the timer's frame counter
        self.updates = []      # (presentation after which a bar starts, bar)
        self.marks = {}
        self.params = {}
        self.sc = ScrollState()
        self.first = {k: True for k in range(1, 6)}
        self.backdrop = 0
        self.fade_colour = 0x010101
        self.bubbles = None
        self.chunk = 40
        self.particle_runs = []

    def mark(self, key):
        self.marks[key] = R.draws

    def next_bar(self, key):
        self.mark(key + (("bar",)))
        self.song = cs.next_bar(self.bank, self.song)
        self.updates.append((self.p, self.song))

    def startup(self):
        R.seed(1158689141)
        R.draws = 0
        R.r15()
        for _ in range(3):
            R.r30()
        self.bank = []
        for P in cs.build_bank():
            cs.fade(P)
            self.bank.append(P)
        self.mark(("bank end",))
        self.song = [0] * 44100
        self.next_bar((0, 0))
        self.screen_after = cs.draw(self.bank[-1])

    def fade_job(self):
        p0 = self.p + 1
        self.p += 32
        if p0 <= self.last and self.screen_after is not None:
            return ("fade", self.dir, self.last, (self.screen_after, p0))
        return None

    # scene one
    def scene_rays(self, cyc):
        key = (cyc, 1)
        self.mark(key + ("setup",))
        first = self.first[1]
        self.first[1] = False
        self.fade_colour = 0x505050
        sc = self.sc
        sc.made = True
        sc.form ^= 1
        if first:
            R.r15()   # the raster record's own speed draw
            R.r15()
            R.r15()
        else:
            R.r15()
        sc.speed = -131072
        if first:
            self.fans = []
            for _ in range(2):
                speed = (R.r15() & 0x7FFFF) + 0x8000
                length = R.r15() % 128 + 32
                R.r15()  # colour, overwritten by the variant
                self.fans.append({"angle": 0, "speed": speed, "length": length})
        for fan in self.fans:
            fan["count"] = (R.r30() % 10) + 8
            sp = (R.r30() & 0xFFFFF) + 0x10000
            fan["speed"] = sp * ((R.r30() & 2) - 1)
        if first:
            dots = {}
            dots["ph"] = [R.r15() % 1024, R.r15() % 1024]
            sp1 = [R.r15() % 8 + 3, R.r15() % 8 + 3]
            st1 = [R.r15() % 16 + 5, R.r15() % 16 + 6]
            ph2 = [R.r15() % 1024, R.r15() % 1024]
            sp2 = [R.r15() % 8 + 2, R.r15() % 8 + 2]
            st2 = [R.r15() % 16 + 6, R.r15() % 16 + 7]
            ph3 = [R.r15() % 1024, R.r15() % 1024]
            sp3 = [R.r15() % 4 + 1, R.r15() % 4 + 1]
            st3 = [R.r15() % 16 + 7, R.r15() % 16 + 8]
            # phases and steps in the order a1x, a1y, a2x, a2y, a3x, a3y
            dots["ph"] = dots["ph"] + ph2 + ph3
            dots["speed"] = sp1 + sp2 + sp3
            dots["step"] = st1 + st2 + st3
            self.dots = dots
        dots = self.dots
        dots["speed"] = [(v * m) % 1024 for v, m in zip(dots["speed"], (11, 11, 13, 13, 17, 17))]
        h = R.r30() % 24
        light = 7 <= h <= 17
        self.backdrop = 0x00A0FF if light else 0x000070
        dot_colour = 0x020408 if light else 0x080204
        ca, cb = (0xFFFF80, 0xFFFF00) if light else (0xFFC000, 0xFFA000)
        wave_colour = 0x0000E0 if light else 0x0040F0
        fy = 64 if light else 128

        def randomize():
            v = {}
            v["ph1"] = (R.r15() % 1024, R.r15() % 1024)
            v["sp1"] = (R.r15() % 16 + 3, R.r15() % 16 + 3)
            v["st1"] = (R.r15() % 8 + 3, R.r15() % 8 + 4)
            v["ph2"] = (R.r15() % 1024, R.r15() % 1024)
            v["sp2"] = (-(R.r15() % 8) - 2, -(R.r15() % 8) - 2)
            v["st2"] = (-(R.r15() % 16) - 4, -(R.r15() % 16) - 5)
            v["ph3"] = (R.r15() % 1024, R.r15() % 1024)
            v["sp3"] = (R.r15() % 4 + 1, R.r15() % 4 + 1)
            v["st3"] = (R.r15() % 32 + 5, R.r15() % 32 + 6)
            return v
        if first:
            for _ in range(16):
                randomize()   # created: randomized by the count of 16
                randomize()   # and again
                randomize()   # given 256 points: randomized again
        waves = [None] * 16
        signs = []
        for i in range(15, -1, -1):
            v = randomize()
            Hh = 4 * i + 64
            s = (R.r30() & 2) - 1
            signs.append(s)
            waves[i] = (v["ph1"][1], v["ph2"][1], v["ph3"][1],
                        (v["sp1"][1] * s) % 1024, (v["sp2"][1] * s) % 1024, (v["sp3"][1] * s) % 1024,
                        v["st1"][1] % 1024, v["st2"][1] % 1024, v["st3"][1] % 1024, Hh, 256 - Hh)
        self.params[key] = {"fan counts": (self.fans[0]["count"], self.fans[1]["count"]),
                            "fan speeds": (self.fans[0]["speed"], self.fans[1]["speed"]),
                            "h": h}
        self.next_bar(key)
        self.mark(key + ("frames",))
        jobs = [self.fade_job()]
        run = {"waves": waves, "wave_colour": wave_colour, "dot_colour": dot_colour,
               "fan_a": (128, fy, ca, self.fans[0]["count"]),
               "fan_b": (128, fy, cb, self.fans[1]["count"])}
        counts = [0] * (256 * 128)
        frames = []
        history = []   # per frame: (angle a, length a, angle b, length b)
        fa, fb = self.fans
        ph = list(dots["ph"])
        for k in range(1000):
            n = 1000 - k
            f = self.f
            fa["angle"] = (fa["angle"] + fa["speed"]) & 0x3FFFFFF
            fb["angle"] = (fb["angle"] + fb["speed"]) & 0x3FFFFFF
            if n & 0xF8:
                history = []
            history.append((fa["angle"], fa["length"], fb["angle"], fb["length"]))
            fa["length"] = 256 - (S[(15 * f) % 512] >> 7)
            fb["length"] = 128 - (S[(21 * f) % 512] >> 8)
            ph = [(a + s) % 1024 for a, s in zip(ph, dots["speed"])]
            self.p += 1
            self.f += 1
            st = sc.step()
            if self.p > self.last:
                continue
            pos = dots_positions(ph, dots["step"])
            fr = {"p": self.p, "k": k, "f": f, "n": n, "base": 0 if k == 0 else self.backdrop,
                  "rays": list(history), "dots": pos, "scroll": st}
            frames.append(fr)
            if len(frames) == self.chunk:
                jobs.append(("rays", self.dir, self.last, (run, frames, array.array("i", counts))))
                for fr2 in frames:
                    for idx in fr2["dots"]:
                        counts[idx] += 1
                frames = []
        if frames:
            jobs.append(("rays", self.dir, self.last, (run, frames, array.array("i", counts))))
        dots["ph"] = ph
        self.screen_after = [self.backdrop] * NPIX
        return jobs

    # scene two
    def scene_lines(self, cyc):
        key = (cyc, 2)
        self.mark(key + ("setup",))
        self.fade_colour = ((R.r15() & 0x1F) + 0x20) * 0x010101
        p, s, t = [], [], []
        for _ in range(4):
            p.append(R.r15() & 1023)
            s.append((R.r15() & 7) + 1)
            t.append((R.r15() & 7) + 3)
        L = (R.r15() & 0xFF) + 64
        R.r15()
        R.r15()
        sc = self.sc
        sc.form ^= 1
        sc.speed = -65536
        R.r15()
        self.mark(key + ("own end",))
        self.params[key] = {"fade": self.fade_colour, "p": tuple(p), "s": tuple(s), "t": tuple(t), "L": L}
        self.next_bar(key)
        jobs = [self.fade_job()]
        run = {"t": t, "L": L}
        frames = []
        for k in range(750):
            n = 750 - k
            self.p += 1
            st = sc.step()
            if self.p <= self.last:
                frames.append({"p": self.p, "f": self.f, "n": n, "phases": tuple(p), "scroll": st})
            p = [(p[q] + s[q]) & 1023 for q in range(4)]
            self.f += 1
            if len(frames) == self.chunk:
                jobs.append(("lines", self.dir, self.last, (run, frames)))
                frames = []
        if frames:
            jobs.append(("lines", self.dir, self.last, (run, frames)))
        self.screen_after = [self.backdrop] * NPIX
        return jobs

    # scene three
    def scene_ball(self, cyc):
        key = (cyc, 3)
        self.mark(key + ("setup",))
        fill = R.r30() & 0x1F1F1F
        self.fade_colour = ((R.r15() & 0xF) + 8) * 0x010101
        if self.first[3]:
            self.first[3] = False
            for _ in range(6):
                R.r30()
            self.light = (10, 10, 10)
        self.mark(key + ("own end",))
        self.params[key] = {"fill": fill, "fade": self.fade_colour, "light": self.light}
        self.next_bar(key)
        run = {"fill": fill, "fade": self.fade_colour}
        frames = []
        p0 = self.p + 1
        for k in range(750):
            n = 750 - k
            colour = R.r30() & 0x7F7F7F
            x = R.r30() % 256
            y = R.r30() % 256
            radius = (R.r30() % 256) // 2
            self.p += 1
            frames.append({"p": self.p, "k": k, "colour": colour, "x": x, "y": y,
                           "radius": radius, "light": self.light})
            self.light = ((S[(5 * n) & 1023] * 10) >> 15, (S[(3 * n) & 1023] * 10) >> 15,
                          (S[(7 * n) & 1023] * 10) >> 15)
            self.f += 1
        jobs = []
        size = 125
        for a in range(0, 750, size):
            if p0 + a > self.last:
                break
            warm = max(0, a - 32)
            jobs.append(("ball", self.dir, self.last, (run, frames[warm:a + size], a, None)))
        # The screen after the run depends only on its last 32 frames
        # (see the ball job); the next scene's grey fade re-runs them.
        self.ball_tail = (run, frames[750 - 32:])
        self.screen_after = None
        return jobs

    # scene four
    def scene_bubbles(self, cyc):
        key = (cyc, 4)
        self.mark(key + ("setup",))
        self.fade_colour = ((R.r15() & 0x1F) + 0x20) * 0x010101
        if self.bubbles is None:
            self.bubbles = []
            for _ in range(120):
                x = R.r30() % 256
                y = R.r30() % 256
                r = R.r30() % 2 + 2
                c = (R.r30() & 0x7F7F7F) + 0x808080
                self.bubbles.append([x, y, r, c])
        sc = self.sc
        sc.speed = -65536
        self.mark(key + ("own end",))
        self.next_bar(key)
        # the grey fade darkens the last ball frame
        p_fade = self.p + 1
        self.p += 32
        jobs = []
        if p_fade <= self.last and self.ball_tail is not None:
            run, tail = self.ball_tail
            jobs.append(("ball", self.dir, self.last, (run, tail, 750, p_fade)))
        bub = self.bubbles
        frames = []
        run = {"backdrop": self.backdrop}

        def respawn(b):
            b[0] = R.r30() % 256
            b[1] = 256 + b[2]
            b[2] = R.r30() % 2 + 2
        for k in range(750):
            st = sc.step()
            for bi in range(119, -1, -1):
                b = bub[bi]
                b[0] += R.r30() % 3 - 1
                b[1] -= 5 + R.r30() % 5
                if b[1] < -b[2] or b[2] > 16:
                    respawn(b)
                bx, by, br = b[0], b[1], b[2]
                for oi in range(119, -1, -1):
                    if oi == bi:
                        continue
                    o = bub[oi]
                    dx, dy, rr = bx - o[0], by - o[1], br + o[2]
                    if rr * rr >= dx * dx + dy * dy:
                        o[2] += br // 2
                        respawn(b)
                        break
            self.p += 1
            if self.p <= self.last:
                frames.append({"p": self.p, "f": self.f, "scroll": st,
                               "bubbles": [tuple(b) for b in bub]})
            self.f += 1
            if len(frames) == self.chunk:
                jobs.append(("bubbles", self.dir, self.last, (run, frames)))
                frames = []
        if frames:
            jobs.append(("bubbles", self.dir, self.last, (run, frames)))
        self.screen_after = None
        return jobs

    # scene five
    def scene_particles(self, cyc):
        key = (cyc, 5)
        self.mark(key + ("setup",))
        if self.first[5]:
            self.first[5] = False
            self.rnd = Rnd()
            self.drop = Rnd(0x6789ABCD)
        lines = []
        for _ in range(6):
            y2 = R.r30() % 224
            x2 = R.r30() % 256
            y1 = R.r30() % 224
            x1 = R.r30() % 256
            lines.append((x1, y1, x2, y2))
        self.fade_colour = ((R.r15() & 0x3F) + 0x20) * 0x010101
        self.backdrop = 0
        self.mark(key + ("own end",))
        self.params[key] = {"lines": lines}
        self.next_bar(key)
        p0 = self.p + 1
        self.p += 1500
        self.f += 1500
        run = {"lines": lines, "drop": dict(self.drop.__dict__)}
        for _ in range(1500 * 61):
            self.drop.next()
        # The module's own generator draws two values per visited spark, so
        # its state after a run depends on the pixels: a later run replays
        # the earlier ones first.
        fade_after = self.p + 1 if self.p + 1 <= self.last else None
        jobs = []
        if p0 <= self.last:
            jobs.append(("particles", self.dir, self.last, (list(self.particle_runs), run, p0, fade_after)))
        self.particle_runs.append(run)
        self.screen_after = None
        return jobs


def expect_table():
    return [
        (("bank end",), 230958),
        ((1, 1, "setup"), 230990),
        ((1, 1, "bar"), 232215),
        ((1, 1, "frames"), 232247),
        ((1, 2, "setup"), 232247),
        ((1, 2, "own end"), 232247 + 17),
        ((1, 3, "setup"), 232293),
        ((1, 3, "own end"), 232293 + 15),
        ((1, 4, "setup"), 238339),
        ((1, 4, "own end"), 238339 + 961),
        ((1, 5, "setup"), 614408),
        ((1, 5, "own end"), 614408 + 49),
        ((2, 1, "frames"), 614854),
        ((2, 3, "own end"), None),
        ((2, 5, "setup"), 995419),
    ]


PARAMS = {
    (1, 1): {"fan counts": (10, 9), "fan speeds": (-728963, 355154), "h": "dark"},
    (1, 2): {"fade": 0x3C3C3C, "p": (266, 130, 534, 831), "s": (7, 5, 2, 3), "t": (10, 6, 9, 7), "L": 153},
    (1, 3): {"fill": 0x0C1F09, "fade": 0x0D0D0D, "light": (10, 10, 10)},
    (2, 3): {"fill": 0x170419, "light": (0, 0, 0)},
    (1, 5): {"lines": [(115, 174, 59, 107), (39, 164, 9, 92), (69, 137, 84, 1),
                       (250, 204, 246, 39), (246, 192, 16, 97), (238, 222, 130, 132)]},
}


def main(argv):
    args = []
    last = None
    jobs_n = 6
    i = 1
    while i < len(argv):
        a = argv[i]
        if a == "--last":
            last = int(argv[i + 1]); i += 2
        elif a == "--jobs":
            jobs_n = max(1, min(6, int(argv[i + 1]))); i += 2
        elif a.startswith("--"):
            print(__doc__); return 2
        else:
            args.append(a); i += 1
    if len(args) != 2:
        print(__doc__)
        return 2
    frames_dir, wav_path = args
    if last is None:
        last = 97
        while os.path.exists("%s/frame-%05d.ppm" % (frames_dir, last + 1)):
            last += 1
    if last < 98:
        print("nothing to check: the dump ends at presentation %d" % last)
        return 2
    t0 = time.time()
    load_data()
    ok = True
    show = Show(frames_dir, last, print)
    print("start-up: instrument bank and first bar ...", flush=True)
    show.startup()
    print("  done in %.1f s; rand15 draws at the end of the bank: %d" % (time.time() - t0, show.marks[("bank end",)]),
          flush=True)

    pool = multiprocessing.Pool(jobs_n)
    pending = []   # (first presentation, async result)

    def submit(js):
        for j in js:
            if j is None:
                continue
            pending.append(pool.apply_async(job, (j,)))

    cyc = 1
    order = [show.scene_rays, show.scene_lines, show.scene_ball, show.scene_bubbles, show.scene_particles]
    scene = 0
    while show.p < last:
        submit(order[scene](cyc))
        print("  %s of cycle %d walked (%.1f s)" % (SCENE_NAMES[scene + 1], cyc, time.time() - t0), flush=True)
        scene += 1
        if scene == 5:
            scene = 0
            cyc += 1
    print("state of %d presentations walked in %.1f s; %d jobs in %d processes"
          % (show.p, time.time() - t0, len(pending), jobs_n), flush=True)

    # known answers
    for key, want in expect_table():
        if want is None or key not in show.marks:
            continue
        got = show.marks[key]
        good = got == want
        ok = ok and good
        print("  rand15 draws at %-28s %7d %s" % (" ".join(str(x) for x in key) + ":", got,
                                                   "" if good else "(expected %d)" % want))
    for key, want in PARAMS.items():
        if key not in show.params:
            continue
        got = dict(show.params[key])
        if "h" in got:
            got["h"] = "light" if 7 <= got["h"] <= 17 else "dark"
        for name, w in want.items():
            good = got[name] == w
            ok = ok and good
            shown = lambda v: "0x%06X" % v if name in ("fill", "fade") else str(v)  # noqa: E731
            print("  cycle %d %s %s: %s %s" % (key[0], SCENE_NAMES[key[1]], name, shown(got[name]),
                                              "" if good else "(expected %s)" % shown(w)))

    # sound
    samples = cs.read_wav(wav_path)
    bad_sound = None
    ups = show.updates
    for p in range(98, last + 1):
        bar, after = None, None
        for (q, b) in ups:
            if q < p:
                bar, after = b, q
        pos = (p - 1 - after) * 882
        got = samples[(p - 1) * 882:p * 882]
        if len(got) < 882:
            bad_sound = (p, "the capture ends at sample %d" % len(samples))
            break
        for j in range(882):
            e = cs.to16(bar[(pos + j) % 44100])
            if got[j] != e:
                bad_sound = (p, "sample %d (presentation %d, %d into it): expected %d, got %d"
                             % ((p - 1) * 882 + j, p, j, e, got[j]))
                break
        if bad_sound:
            break
    if bad_sound:
        ok = False
        print("FAIL sound: %s" % bad_sound[1])
    else:
        print("sound of presentations 98 .. %d: all %d samples match" % (last, (last - 97) * 882))

    results = {}
    done = 0
    total = last - 97
    next_report = time.time() + 10
    for r in pending:
        out, dt = r.get()
        for p, res in out:
            results[p] = res
        done += len(out)
        if time.time() >= next_report:
            next_report = time.time() + 10
            bad = sum(1 for v in results.values() if v is not None)
            print("  %d / %d presentations compared, %d differ (%.0f s)" % (done, total, bad, time.time() - t0),
                  flush=True)
    pool.close()
    pool.join()
    first_bad = None
    bad_by_scene = {}
    for p in range(98, last + 1):
        res = results.get(p, "missing")
        if res is None:
            continue
        ok = False
        bad_by_scene.setdefault(scene_of(p).rsplit(" frame ", 1)[0], []).append(p)
        if first_bad is None:
            first_bad = (p, res)
    if first_bad:
        p, res = first_bad
        if res == "missing":
            print("FAIL: presentation %d was not rebuilt" % p)
        elif res[0] < 0:
            print("FAIL: presentation %d: no dump file" % p)
        else:
            print("FAIL: first differing presentation %d (%s): %d pixels differ" % (p, scene_of(p), res[0]))
            for x, y, e, g in res[1]:
                print("    (%d, %d): expected 0x%06X, got 0x%06X" % (x, y, e, g))
        for name, ps in bad_by_scene.items():
            print("  %s: %d presentations differ, first %d, last %d" % (name, len(ps), ps[0], ps[-1]))
    else:
        print("presentations 98 .. %d: all match" % last)
    print("%s in %.0f s" % ("OK" if ok else "FAILED", time.time() - t0))
    return 0 if ok else 1


def scene_of(p):
    spans = [(32, "fade before scene one"), (1000, "scene one"), (32, "fade before scene two"),
             (750, "scene two"), (750, "scene three"), (32, "fade before scene four"),
             (750, "scene four"), (1500, "scene five")]
    q = p - 98
    cyc = 1
    while True:
        for n, name in spans:
            if q < n:
                return "cycle %d %s frame %d" % (cyc, name, q + 1)
            q -= n
        cyc += 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
