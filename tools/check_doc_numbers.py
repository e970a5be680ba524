#!/usr/bin/env python3
"""Checks that the numbers the documentation states about the show's
scenes are the ones its scene table gives.

    tools/check_doc_numbers.py SHOW_NUMBERS [ROOT]

SHOW_NUMBERS is the build's tools/show_numbers (where the scenes fall:
start-up, cycle, recording length, each scene's first and last frame);
ROOT the source tree (default .). Each row of STATED is a file, a pattern
whose groups are the numbers it states, and what they must be. Every
pattern must be found (a reworded sentence gets its row rewritten, not
lost), and every place it is found must agree. Prints one line per
disagreement and exits 1, or prints what it checked.
"""
import pathlib
import re
import subprocess
import sys


def numbers(program):
    out = subprocess.run([program], capture_output=True, text=True, check=True).stdout
    n = {k: int(v) for k, v in (line.split("=", 1) for line in out.split())}
    n["starts"] = tuple(n["scene%d_first" % k] for k in range(1, n["scenes"] + 1))
    n["frames"] = tuple(n["scene%d_last" % k] - n["scene%d_first" % k] + 1 for k in range(1, n["scenes"] + 1))
    n["two_cycles"] = n["startup"] + 2 * n["cycle"]
    return n


def seconds(frames, digits=0):
    """A length in frames as the documents state it in seconds at 50 a second."""
    return "%.*f" % (digits, frames / 50)


def each(*values):
    return tuple(str(v) for v in values)


# (file, pattern, what its groups must be: a function of the numbers giving
# one tuple, or a set of the tuples allowed)
STATED = [
    ("README.md", r"\*\*Rays\*\* \((\d+) frames, (\d+) s in a window",
     lambda n: each(n["frames"][0], seconds(n["frames"][0]))),
    ("README.md", r"\*\*Lines\*\* \((\d+) frames\)", lambda n: each(n["frames"][1])),
    ("README.md", r"\*\*Balls\*\* \((\d+) frames\)", lambda n: each(n["frames"][2])),
    ("README.md", r"\*\*Bubbles\*\* \((\d+) frames\)", lambda n: each(n["frames"][3])),
    ("README.md", r"\*\*Water and sparks\*\* \((\d+) frames\)", lambda n: each(n["frames"][4])),
    ("README.md", r"scene N \(1 to (\d+)\) of the first cycle", lambda n: each(n["scenes"])),
    ("README.md", r"after its grey fade: (\d+), (\d+), (\d+), (\d+) or (\d+) \|", lambda n: each(*n["starts"])),
    ("README.md", r"--start (\d+) --frames \d+ --wav tail\.wav", lambda n: each(n["scene5_first"])),
    ("README.md", r"all (\d+) frames of scene one", lambda n: each(n["frames"][0])),
    ("README.md", r"scene one\s+lasts its (\d+) s", lambda n: each(seconds(n["frames"][0]))),
    ("README.md", r"full cycle of\s+the five scenes \((\d+) frames, ([\d.]+) s\)",
     lambda n: each(n["record"], seconds(n["record"], 1))),
    ("README.md", r"`frames=(\d+)` the text is", lambda n: each(n["two_cycles"])),
    ("README.md", r"--headless --frames (\d+) --dump-frames DIR --wav FILE`,\s+`tools/check_startup\.py",
     lambda n: each(n["startup"])),
    ("README.md", r"waveform frames \(presentations 2 to (\d+)\)", lambda n: each(n["startup"])),
    ("README.md", r"compares presentations (\d+) to P", lambda n: each(n["startup"] + 1)),
    ("README.md", r"two cycles \(N = (\d+)\)", lambda n: each(n["two_cycles"])),
    ("dist/zantrivo.6", r"full cycle of the five scenes \((\d+) frames, ([\d.]+)\\~s\)",
     lambda n: each(n["record"], seconds(n["record"], 1))),
    ("dist/zantrivo.6", r"\((\d+) to (\d+)\) of the first cycle: (\d+), (\d+), (\d+), (\d+) or (\d+)\.",
     lambda n: each(1, n["scenes"], *n["starts"])),
    # The benchmarks run the start-up alone, and with one cycle, and seek
    # to the end of that cycle.
    ("bench/README.md", r"--frames (\d+)", lambda n: {each(n["startup"]), each(n["record"])}),
    ("bench/README.md", r"--start (\d+)", lambda n: {each(n["record"])}),
    ("bench/README.md", r"until presentation (\d+)", lambda n: each(n["record"])),
]


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    n = numbers(argv[1])
    root = pathlib.Path(argv[2] if len(argv) == 3 else ".")
    problems, found = [], 0
    for name, pattern, want in STATED:
        text = (root / name).read_text()
        allowed = want(n)
        allowed = allowed if isinstance(allowed, set) else {allowed}
        matches = list(re.finditer(pattern, text))
        if not matches:
            problems.append(f"{name}: nothing matches /{pattern}/: reworded? its row in STATED must follow")
        for m in matches:
            found += 1
            if m.groups() not in allowed:
                line = text.count("\n", 0, m.start()) + 1
                shown = " or ".join(", ".join(a) for a in sorted(allowed))
                problems.append(f"{name}:{line}: states {', '.join(m.groups())}, the scene table gives {shown}")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"doc numbers: {found} statements in {len({s[0] for s in STATED})} files agree with the scene table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
