#!/usr/bin/env python3
"""Checks a headless start-up against a second, independent computation.

Run the show first:
    zantrivo --headless --frames 97 --dump-frames DIR --wav FILE
then:
    tools/check_startup.py DIR FILE

This script rebuilds, in plain Python and step by step as the recipes read
(no shortcuts), the start-up noise, the seeded generator with its discarded
draws, the 96 instruments and their waveform pictures. It compares the
pictures with presentations 2 .. 97 of the dump, pixel for pixel, and the
first 97 x 882 captured samples with the start-up noise. With --bars it
also composes the first two bars and compares the capture after
presentation 97 with the second one (that holds only while no scene set-up
draws from the generator). Exit status 0 when everything matches.
"""
import math
import struct
import sys


# --- the shared generator -------------------------------------------------
class Rand:
    def __init__(self):
        self.state = 1
        self.draws = 0

    def seed(self, s):
        self.state = s & 0xFFFFFFFF

    def r15(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        self.draws += 1
        return (self.state >> 16) & 0x7FFF

    def r30(self):
        hi = self.r15()
        return (hi << 15) | self.r15()


R = Rand()


def w32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x & 0x80000000 else x


# --- sample buffers: count, capacity, values (capacity long) ---------------
class Buf:
    def __init__(self, count=0):
        self.cap = 32
        self.v = [0] * 32
        self.count = 0
        self.set_count(count)

    def set_count(self, n):
        if n > self.cap:
            keep = self.v[: self.count]
            self.v = keep + [0] * (n - len(keep))
            self.cap = n
        self.count = n

    def add(self, o):
        n = min(self.count, o.count)
        for i in range(n):
            self.v[i] = w32(self.v[i] + o.v[i])

    def shr(self, k):
        for i in range(self.count):
            self.v[i] >>= k

    def normalize(self, peak):
        vals = self.v[: self.count]
        m = max(abs(min(vals)), abs(max(vals)))
        f = (peak << 32) // m
        for i in range(self.count):
            self.v[i] = w32((self.v[i] * f) >> 32)


def ramp_values(n_elems, first, start, last, end):
    """The midpoint-line ramp, literally; returns {index: value}."""
    out = {}
    if first > last:
        first, last = last, first
    n = last - first
    d = abs(end - start)
    s = (end > start) - (end < start)
    v = start
    if n == 0:
        out[first] = start
        return out
    if n > d:
        e = n >> 1
        for i in range(first, last + 1):
            out[i] = v
            e -= d
            if e <= 0:
                e += n
                v += s
    else:
        e = d >> 1
        for i in range(first, last + 1):
            out[i] = v
            while e > 0:
                v += s
                e -= n
            e += d
    return out


_ramps = {}


def fade_ramp(count):
    if count not in _ramps:
        r = ramp_values(count, 0, 32767, count - 1, 0)
        _ramps[count] = [r[i] for i in range(count)]
    return _ramps[count]


def fade(b):
    r = fade_ramp(b.count)
    for i in range(b.count):
        b.v[i] = w32(b.v[i] * r[i]) >> 15


# --- generators -------------------------------------------------------------
THETA = 1.5707963705062866
PERIOD = [0] * 44100
for _i in range(11026):
    _b = int(32767 * math.sin(_i * THETA / 11025))
    PERIOD[_i] = _b
    PERIOD[22050 - _i] = _b
    PERIOD[22050 + _i] = -_b
    if _i >= 1:
        PERIOD[44100 - _i] = -_b

NOTES = [32, 34, 36, 39, 41, 44, 46, 49, 52, 55, 58, 62,
         65, 69, 73, 78, 82, 87, 93, 98, 104, 110, 117, 123,
         131, 139, 147, 156, 165, 175, 185, 196, 208, 220, 233, 247,
         262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494,
         523, 554, 587, 622, 659, 698, 740, 784, 831, 880, 932, 988,
         1046, 1109, 1174, 1244, 1318, 1397, 1480, 1568, 1661, 1760, 1864, 1975,
         2093, 2217, 2349, 2489, 2637, 2793, 2960, 3135, 3322, 3520, 3729, 3951,
         4186, 4434, 4698, 4978, 5274, 5587, 5920, 6272, 6645, 7040, 7458, 7902]


def note(k):
    return NOTES[k % 96]


def sine(b, f):
    for i in range(b.count):
        b.v[i] = PERIOD[(i * f) % 44100]


def square(b, f):
    P = (44100 * 32768) // f
    H = P // 2
    N = (b.count * 32768) // P
    s = 0
    for _ in range(N):
        a, m, e = s // 32768, (s + H) // 32768, (s + P) // 32768
        for i in range(a, m):
            b.v[i] = 32767
        b.v[m] = 0
        for i in range(m + 1, e - 1):
            b.v[i] = -32768
        b.v[max(m + 1, e - 1)] = 0
        s += P


def noise(b, r):
    v = R.r15() - 32768
    q = 22050
    for i in range(b.count - 1, -1, -1):
        q -= r
        if q < 0:
            q += 44100
            v = R.r15() - 32768
        b.v[i] = v


def fades(b, n):
    for _ in range(n):
        fade(b)


# --- the bank ----------------------------------------------------------------
def build_bank():
    """Yields (instrument buffer, group number) in bank order."""
    S = Buf(22050)
    marks = {}
    for k in range(0, 24):
        f = note(k)
        P = Buf(22050)
        sine(P, f); sine(S, 2 * f); S.shr(1); P.add(S); sine(S, 4 * f); S.shr(2); P.add(S)
        P.normalize(32000 - 1200 * k)
        yield P
    marks[1] = R.draws
    S.set_count(22050)
    for k in range(0, 12):
        f = note(k)
        P = Buf(22050)
        sine(P, f); fades(P, 8); noise(S, 16 * f); fades(S, 24); P.add(S)
        P.normalize(30000 - 200 * k)
        yield P
    marks[2] = R.draws
    for k in range(36, 48):
        f = note(k)
        P = Buf(22050)
        square(P, f); P.shr(2); fade(P)
        noise(S, f // 4); S.shr(4); fade(S); P.add(S)
        noise(S, f // 2); S.shr(2); fade(S); P.add(S)
        noise(S, 4 * f); fades(S, 4); P.add(S)
        noise(S, 8 * f); fades(S, 5); P.add(S)
        P.normalize(28000 - 400 * k); fades(P, 4)
        yield P
    marks[3] = R.draws
    S.set_count(11025)
    for k in range(84, 96):
        P = Buf(11025)
        square(P, note(k)); noise(S, 44100); P.add(S); noise(S, 22050); P.add(S); P.shr(2)
        P.normalize(8000 - 20 * k); fades(P, 4)
        yield P
    marks[4] = R.draws
    S.set_count(44100)
    for k in range(12, 24):
        f = note(k)
        P = Buf(44100)
        square(P, f); square(S, 2 * f); P.add(S); square(S, 4 * f); P.add(S)
        P.normalize(12000 - 500 * k)
        yield P
    S.set_count(88200)
    for k in range(24, 36):
        P = Buf(88200)
        sine(P, note(k))
        for o in (4, 7, -5, -8, -12):
            sine(S, note(k + o)); P.add(S)
        P.normalize(32000 - 400 * k)
        yield P
    S.set_count(44100)
    for k in range(36, 48):
        P = Buf(44100)
        square(P, note(k))
        for o in (5, 9, -3, -7, -12):
            square(S, note(k + o)); P.add(S)
        P.normalize(16000 - 300 * k)
        yield P
    build_bank.marks = marks


# --- the waveform picture -------------------------------------------------------
W = H = 256


def draw(B):
    img = [0x008000] * (W * H)
    half = H >> 1

    def vline(x, v, colour):
        y1, y2 = half, half + ((v * half) >> 15)
        if y1 > y2:
            y1, y2 = y2, y1
        for y in range(max(y1, 0), min(y2, H - 1) + 1):
            img[y * W + x] = colour

    N = B.count
    first, last = 0, N - 1
    stride = (N // W) * 65536 if N > W else (N * 65536) // W
    i, f, x = first, 0, 0
    while x < W and i <= last:
        vline(x, B.v[i], 0xFFFFFF)
        f += stride
        i += f >> 16
        f &= 0xFFFF
        x += 1
    vals = B.v[:N]
    hi = vals.index(max(vals))
    vline(hi * W // N, vals[hi], 0x00F0F0)
    lo = vals.index(min(vals))
    vline(lo * W // N, vals[lo], 0x00F0F0)
    return img


def read_ppm_bytes(path):
    """The R, G, B bytes of a W x H binary pixmap file."""
    data = open(path, "rb").read()
    # P6, a comment line, "W H", "255", then the pixels
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    assert fields[0] == b"P6" and int(fields[1]) == W and int(fields[2]) == H
    return data[pos:pos + W * H * 3]


def read_ppm(path):
    px = read_ppm_bytes(path)
    return [(px[3 * i] << 16) | (px[3 * i + 1] << 8) | px[3 * i + 2] for i in range(W * H)]


def read_wav(path):
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    riff, = struct.unpack("<I", data[4:8])
    assert riff == len(data) - 8, "RIFF size %d for a file of %d bytes" % (riff, len(data))
    fmt = struct.unpack("<HHIIHH", data[20:36])
    assert fmt == (1, 1, 44100, 88200, 2, 16), fmt
    assert data[36:40] == b"data"
    n, = struct.unpack("<I", data[40:44])
    assert n == len(data) - 44
    return list(struct.unpack("<%dh" % (n // 2), data[44:44 + n]))


# --- the composers ------------------------------------------------------------------
L_BAR = 44100


def _rotate(p, n):
    n %= L_BAR
    return p[L_BAR - n:] + p[:L_BAR - n]


def _add(p, inst):
    for i in range(min(L_BAR, inst.count)):
        p[i] = w32(p[i] + inst.v[i])
    return p


def _fade_list(p):
    r = fade_ramp(L_BAR)
    return [w32(x * r[i]) >> 15 for i, x in enumerate(p)]


def _level(p, m):
    return [w32(x * (4 - m)) >> 2 for x in p]


def pattern(bank):
    """One pattern as the music direction picks and composes it."""
    L = L_BAR
    r = R.r30() & 7
    p = [0] * L
    i = R.r15() % len(bank)
    bits = [R.r15() % 2 for _ in range(4)]
    o = bits[0] * (L >> 1) + bits[1] * (L >> 2) + bits[2] * (L >> 3) + bits[3] * (L >> 4)
    inst = bank[i]
    if r == 0:
        return _rotate(_add(p, inst), o)
    if r == 1:
        return _rotate(_fade_list(_add(p, inst)), o)
    m = R.r15() % 4
    if r == 2:
        d = 5 if m == 0 else (1 << m) - 1
        for _ in range(d):
            p = _rotate(_add(p, inst), L // (d + 1))
    else:
        d = 1 << m
        for _ in range(d):
            p = _add(p, inst)
            if r == 3:
                p = _fade_list(p)
            p = _rotate(p, L // d)
    return _rotate(_level(p, m), o)


def next_bar(bank, song):
    """The next bar: (old bar + four new patterns) / 4, truncating."""
    for _ in range(4):
        song = [w32(a + b) for a, b in zip(song, pattern(bank))]
    return [w32(int(x / 4) if x >= 0 else -((-x) // 4)) for x in song]


def compose_bars(bank, count):
    song = [0] * L_BAR
    bars = []
    for _ in range(count):
        song = next_bar(bank, song)
        bars.append(song)
    return bars


def digest(values, h=0xCBF29CE484222325):
    """FNV-1a over 32-bit words, as the bank test pins it."""
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def to16(x):
    x &= 0xFFFF
    return x - 0x10000 if x & 0x8000 else x


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        print(__doc__)
        return 2
    frames_dir, wav_path = args
    ok = True

    noise_img = [(R.r30() & 511) - 255 for _ in range(44100)]
    print("start-up noise: %d rand15 draws" % R.draws)
    samples = read_wav(wav_path)
    want = 97 * 882
    if len(samples) < want:
        print("FAIL: the capture holds %d samples, fewer than %d" % (len(samples), want))
        ok = False
    else:
        bad = [j for j in range(want) if samples[j] != noise_img[j % 44100]]
        print("samples 0 .. %d against the start-up noise: %s" % (want - 1, "match" if not bad else "%d differ, first at %d" % (len(bad), bad[0])))
        ok = ok and not bad

    R.seed(1158689141)
    R.draws = 0
    R.r15()
    for _ in range(3):
        R.r30()
    bank = []
    frames_bad = 0
    for n, P in enumerate(build_bank()):
        fade(P)
        bank.append(P)
        got = read_ppm("%s/frame-%05d.ppm" % (frames_dir, n + 2))
        mine = draw(P)
        if n + 2 in (2, 37, 50, 77, 97):
            print("presentation %d: picture digest 0x%016x" % (n + 2, digest(mine)))
        diff = sum(1 for a, b in zip(got, mine) if a != b)
        if diff:
            frames_bad += 1
            print("FAIL: presentation %d (instrument %d): %d pixels differ" % (n + 2, n, diff))
    marks = build_bank.marks
    print("rand15 draws from the seeding: group 2 %d, group 3 %d, group 4 %d, to the end of the bank %d"
          % (marks[2] - marks[1], marks[3] - marks[2], marks[4] - marks[3], R.draws))
    h = 0xCBF29CE484222325
    for p in bank:
        h = digest(p.v[:p.count], h)
    print("bank: %d instruments, %d samples, digest 0x%016x" % (len(bank), sum(p.count for p in bank), h))
    print("presentations 2 .. 97: %s" % ("all 96 match" if not frames_bad else "%d differ" % frames_bad))
    ok = ok and frames_bad == 0 and R.draws == 230958

    if "--bars" in argv:
        bars = compose_bars(bank, 2)
        start = 97 * 882
        # The second bar plays through scene one's fade and frames.
        got = samples[start:start + 882 * (32 + 1000)]
        want2 = [to16(bars[1][j % 44100]) for j in range(len(got))]
        print("second bar after presentation 97 (%d samples): %s" % (len(got), "match" if got == want2 else "differ"))
        ok = ok and got == want2
    print("OK" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
