#!/usr/bin/env python3
"""Checks that a run's frame dump and WAV file give a golden digest list.

    golden_check.py GOLDEN.sha256 DUMP_DIR WAV_FILE -- COMMAND...

Starts COMMAND (the program with --dump-frames DUMP_DIR --wav WAV_FILE and
its other options), hashes every frame as it is completed (the RGB bytes
of the PPM, as the golden lists hold them) and removes it, so the dump of
two whole cycles never takes more than a few frames of room; then the WAV
file. Compares with GOLDEN.sha256: the first presentation that differs, or
a count, the sound and the list's own digest. Status 0 when all agree.
"""
import hashlib
import os
import subprocess
import sys
import time


def ppm_pixels(path):
    data = open(path, "rb").read()
    # "P6", width, height and maximum, each line of comment skipped, then
    # one byte of white space and the RGB bytes.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        if end == len(data):
            raise ValueError(path + ": not a whole PPM file")
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6", path
    return data[at + 1:]


def main(argv):
    if len(argv) < 6 or argv[4] != "--":
        print(__doc__)
        return 2
    golden, dump, wav, command = argv[1], argv[2], argv[3], argv[5:]
    lines = [l.split() for l in open(golden) if not l.startswith("#")]
    want = {k: v for k, v in lines}
    frames = [want[str(p)] for p in range(1, len(want) + 1) if str(p) in want]
    os.makedirs(dump, exist_ok=True)
    # Frames left by an earlier run would pass for this one's.
    for f in os.listdir(dump):
        if f.startswith("frame-") and f.endswith(".ppm"):
            os.remove(os.path.join(dump, f))
    proc = subprocess.Popen(command)
    got, n = [], 1
    name = lambda k: os.path.join(dump, "frame-%05d.ppm" % k)
    while True:
        done = proc.poll() is not None
        # A frame is whole once the next one has been started, or the run is over.
        if os.path.exists(name(n)) and (done or os.path.exists(name(n + 1))):
            got.append(hashlib.sha256(ppm_pixels(name(n))).hexdigest())
            os.remove(name(n))
            if got[-1] != (frames[n - 1] if n <= len(frames) else None):
                proc.kill()
                print("FAIL: presentation %d differs (%s, golden %s)" % (n, got[-1], frames[n - 1] if n <= len(frames) else "none"))
                return 1
            n += 1
            continue
        if done:
            break
        time.sleep(0.001)
    if proc.returncode != 0:
        print("FAIL: the run ended with status %d" % proc.returncode)
        return 1
    if len(got) != len(frames):
        print("FAIL: %d presentations, golden %d" % (len(got), len(frames)))
        return 1
    sound = hashlib.sha256(open(wav, "rb").read()).hexdigest()
    if sound != want["wav"]:
        print("FAIL: the sound differs (%s, golden %s)" % (sound, want["wav"]))
        return 1
    listed = hashlib.sha256("".join(got + [sound]).encode()).hexdigest()
    if listed != want["all"]:
        print("FAIL: the list's digest differs")
        return 1
    print("%s: %d presentations and the sound as golden" % (os.path.basename(golden), len(got)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
