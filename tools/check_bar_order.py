#!/usr/bin/env python3
"""Checks that a real run played the start-up noise and then the bars in order.

    tools/check_bar_order.py REFERENCE.wav CAPTURE.wav [DEVICE.raw]

REFERENCE.wav is a headless capture of the same show (same keys, more
frames than the real run), where every bar starts at a known presentation:
the second bar at presentation 98, then one at the start of every scene
(scene lengths with their grey fades: 1032, 782, 750, 782, 1500). CAPTURE.wav
is the --wav capture of a run in a real window, DEVICE.raw optionally what
SDL's disk audio driver wrote for that run (signed 16-bit mono).

The capture must read: the noise loop from its first sample, then each bar
from its first sample, looping, in the order of the scenes; at most one
stretch of something else may come before the second bar: the first bar,
which plays only while scene one is set up after the start-up, for as long
as that takes the machine (looping whole if it takes more than a loop).
Every change of sound must fall on a boundary of the device's buffers, so
no buffer ever mixes two bars, and at least one bar must be heard whole,
each of its 44 100 samples equal to the reference's. Prints what it found
(how much of each bar, in whole loops); status 0 when it holds.
"""
import array
import struct
import sys

L = 44100
SCENES = [1032, 782, 750, 782, 1500]


def read_wav(path):
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", path
    assert struct.unpack("<I", data[4:8])[0] == len(data) - 8, path + ": RIFF size"
    assert struct.unpack("<HHIIHH", data[20:36]) == (1, 1, 44100, 88200, 2, 16), path + ": format"
    n = struct.unpack("<I", data[40:44])[0]
    assert data[36:40] == b"data" and n == len(data) - 44, path + ": data size"
    return list(struct.unpack("<%dh" % (n // 2), data[44:]))


def reference_bars(ref):
    """The start-up noise and the bars 2, 3, ... as the headless run played them."""
    bars = [ref[:L]]
    start, scene = 97, 0
    while (start + 50) * 882 <= len(ref):
        bars.append(ref[start * 882:start * 882 + L])
        start += SCENES[scene % 5]
        scene += 1
    return bars


def find(samples, needle, start):
    """Where NEEDLE next begins in SAMPLES at START or after, or -1."""
    hay, pin = array.array("h", samples).tobytes(), array.array("h", needle).tobytes()
    at = hay.find(pin, 2 * start)
    while at >= 0 and at % 2:
        at = hay.find(pin, at + 1)
    return at // 2 if at >= 0 else -1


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
    cur, phase, p = 0, 0, 0
    order, switches, foreign = [0], [], 0
    # Silence before the device first had something to play.
    while p < len(cap) and cap[p] == 0 and bars[0][0] != 0:
        p += 1
    lead = p
    runs = [[0, lead, None]]  # each bar heard: which, first sample, end
    while p < len(cap):
        if cap[p] == bars[cur][phase % L]:
            p += 1
            phase += 1
            continue
        nxt = cur + 1
        probe = cap[p:p + 256]
        if nxt < len(bars) and probe == bars[nxt][:len(probe)]:
            switches.append(p)
            cur, phase = nxt, 0
            order.append(cur)
            runs[-1][2] = p
            runs.append([cur, p, None])
            continue
        # Something that is not the next bar: allowed once, before bar 2, as
        # one bar looping.
        if cur == 0 and foreign == 0:
            q = find(cap, bars[1][:256], p)
            if q > p and cap[p + L:q] == cap[p:q - L]:
                print("a stretch of %d samples at %d before the second bar (the first bar)" % (q - p, p))
                switches.append(p)
                foreign, p = q - p, q
                switches.append(q)
                cur, phase = 1, 0
                order.append(1)
                runs[-1][2] = switches[-2]
                runs.append([1, q, None])
                continue
        print("FAIL: at sample %d the capture is neither bar %d at its sample %d nor the start of the next bar"
              % (p, cur + 1, phase % L))
        ok = False
        break
    names = ["noise"] + ["bar %d" % (k + 1) for k in range(1, len(bars))]
    print("%d samples, %d of silence first; heard: %s" % (len(cap), lead, ", ".join(names[k] for k in order)))
    # Every sample above matched the headless bar at its place; say how
    # much of each bar that was, counted from its first sample.
    runs[-1][2] = p
    whole = 0
    for k, start, end in runs:
        n = end - start
        if k > 0:
            whole = max(whole, n // L)
        print("%s: %d samples from its first, %d whole loops, equal to the headless capture's" % (names[k], n, n // L))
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
    if len(order) < 3:
        print("FAIL: fewer than two bars were heard")
        ok = False
    print("OK" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
