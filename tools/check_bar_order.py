#!/usr/bin/env python3
"""Checks that a real run played the start-up noise and then the bars in order.

    tools/check_bar_order.py REFERENCE.wav CAPTURE.wav [DEVICE.raw]

REFERENCE.wav is a headless capture of the same show (same keys, more
frames than the real run), where every bar starts at a known presentation:
the second bar right after the start-up, then one at the start of every
scene, its grey fade included. Where those fall comes from the scene table
through build/tools/show_numbers (the environment's SHOW_NUMBERS names
another). CAPTURE.wav is the --wav capture of a run in a real window,
DEVICE.raw optionally what SDL's disk audio driver wrote for that run
(signed 16-bit mono).

The capture must read, from its first sound: the noise loop from its
first sample, then each bar from its first sample, looping, in the order
of the scenes. The first bar, which plays only between the end of start-up
and scene one's set-up (so for as long as that set-up takes: none of it in
the headless run), may come before the second bar, for any length; it is
recognised by its samples, composed here as the show composes it
(tools/check_startup.py), and only when the capture holds something other
than the second bar after the noise. Every change of sound must fall on a
boundary of the device's buffers, so no buffer ever mixes two bars, and at
least one bar must be heard whole, each of its 44 100 samples equal to the
reference's. Prints what it found (how much of each bar, in whole loops);
status 0 when it holds.
"""
import os
import struct
import subprocess
import sys

L = 44100
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_wav(path):
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", path
    assert struct.unpack("<I", data[4:8])[0] == len(data) - 8, path + ": RIFF size"
    assert struct.unpack("<HHIIHH", data[20:36]) == (1, 1, 44100, 88200, 2, 16), path + ": format"
    n = struct.unpack("<I", data[40:44])[0]
    assert data[36:40] == b"data" and n == len(data) - 44, path + ": data size"
    return list(struct.unpack("<%dh" % (n // 2), data[44:]))


def bar_starts():
    """The presentations after which the bars 2, 3, ... start: the end of
    the start-up, then the end of every scene, cycle after cycle."""
    program = os.environ.get("SHOW_NUMBERS") or os.path.join(ROOT, "build", "tools", "show_numbers")
    n = dict(line.split("=", 1) for line in subprocess.check_output([program], text=True).split())
    ends = [int(n["scene%d_last" % k]) for k in range(1, int(n["scenes"]) + 1)]
    yield int(n["startup"])
    cycles = 0
    while True:
        for end in ends:
            yield end + cycles
        cycles += int(n["cycle"])


def reference_bars(ref):
    """The start-up noise and the bars 2, 3, ... as the headless run played them."""
    bars = [ref[:L]]
    for start in bar_starts():
        if (start + 50) * 882 > len(ref):
            break
        bars.append(ref[start * 882:start * 882 + L])
    return bars


def first_bar():
    """The first bar, composed as the show does at the end of start-up
    (tools/check_startup.py: the seeded generator, the faded instrument
    bank, then four patterns), as 16-bit samples."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import check_startup as cs
    R = cs.R
    R.seed(1158689141)
    R.draws = 0
    R.r15()
    for _ in range(3):
        R.r30()
    bank = []
    for instrument in cs.build_bank():
        cs.fade(instrument)
        bank.append(instrument)
    return [cs.to16(v) for v in cs.compose_bars(bank, 1)[0]]


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__)
        return 2
    ref, cap = read_wav(argv[1]), read_wav(argv[2])
    ok = True
    if len(argv) == 4:
        raw = open(argv[3], "rb").read()
        dev = list(struct.unpack("<%dh" % (len(raw) // 2), raw[:len(raw) // 2 * 2]))
        # A device opened paused plays silence of SDL's own, which the
        # callback never produced: both are compared from their first sound.
        lead_dev = next((i for i, v in enumerate(dev) if v), len(dev))
        lead_cap = next((i for i, v in enumerate(cap) if v), len(cap))
        dev, capd = dev[lead_dev:], cap[lead_cap:]
        n = min(len(dev), len(capd))
        same = dev[:n] == capd[:n]
        print("device file: %d samples, capture: %d samples, the first %d %s" % (len(dev), len(cap), n, "identical" if same else "DIFFER"))
        ok = ok and same and n > 0

    bars = reference_bars(ref)
    # The first bar plays from the end of start-up to scene one's set-up,
    # which the headless run does at once: it is heard only in a window, for
    # as long as that set-up takes, and is composed here to be known.
    bars.insert(1, None)
    names = ["noise", "bar 1"] + ["bar %d" % (k + 1) for k in range(1, len(bars) - 1)]

    def bar(k):
        if bars[k] is None:
            bars[k] = first_bar()
        return bars[k]

    def starts(k, at):
        probe = cap[at:at + 256]
        return len(probe) > 0 and probe == bar(k)[:len(probe)]

    cur, phase, p = 0, 0, 0
    order, switches = [0], []
    # Silence before the device first had something to play.
    while p < len(cap) and cap[p] == 0 and bars[0][0] != 0:
        p += 1
    lead = p
    runs = [[0, lead, None]]  # each sound heard: which, first sample, end
    while p < len(cap):
        if cap[p] == bar(cur)[phase % L]:
            p += 1
            phase += 1
            continue
        # The next sound, from its first sample; the first bar may be
        # skipped. It may have begun a few samples back where its first
        # values happen to equal the old sound's.
        nexts = [k for k in ([2, 1] if cur == 0 else [cur + 1]) if k < len(bars)]
        back = max(runs[-1][1] + 1, p - 255)
        at = next(((k, s) for k in nexts for s in range(p, back - 1, -1) if starts(k, s)), None)
        if at:
            cur, s = at
            switches.append(s)
            phase = p - s
            order.append(cur)
            runs[-1][2] = s
            runs.append([cur, s, None])
            continue
        print("FAIL: at sample %d the capture is neither %s at its sample %d nor the start of %s"
              % (p, names[cur], phase % L, " or ".join(names[k] for k in nexts) or "another bar"))
        ok = False
        break
    print("%d samples, %d of silence first; heard: %s" % (len(cap), lead, ", ".join(names[k] for k in order)))
    # Every sample above matched the headless bar at its place; say how
    # much of each bar that was, counted from its first sample.
    runs[-1][2] = p
    whole = 0
    for k, start, end in runs:
        n = end - start
        if k > 1:
            whole = max(whole, n // L)
        print("%s: %d samples from its first, %d whole loops, equal to %s" % (
            names[k], n, n // L, "the bar as composed here" if k == 1 else "the headless capture's"))
    if ok and whole == 0:
        print("FAIL: no bar was heard whole")
        ok = False
    if switches:
        sizes = sorted({s % 1024 for s in switches})
        print("changes at samples %s (mod 1024: %s)" % (switches, sizes))
        from math import gcd
        g = 0
        for s in switches:
            g = gcd(g, s)
        print("greatest common divisor of the change positions: %d" % g)
        if g < 256:
            print("FAIL: a change of sound falls inside a device buffer")
            ok = False
    if len([k for k in order if k > 1]) < 2:
        print("FAIL: fewer than two bars were heard")
        ok = False
    print("OK" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
