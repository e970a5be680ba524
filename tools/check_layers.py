#!/usr/bin/env python3
"""Checks who may include what across the platform layer's folders.

platform/ holds a folder per build (linux/, web/, windows/) and capture/,
the desktop's outputs. The show's modules and the files at the top of
platform/ are compiled by every build, so they may include none of those
folders; a build's folder may include its own and capture/ when it is a
desktop build. Prints one line per breach and exits 1, or prints a count.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
SHARED = ["show", "raster", "vector", "overlay", "effects", "audio", "assets"]
# A build folder and the build folders its files may include.
FOLDERS = {
    "capture": {"capture"},
    "linux": {"linux", "capture"},
    "windows": {"windows", "capture"},
    "web": {"web"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"platform/([a-z_]+)/', re.M)


def sources(folder):
    for p in sorted(folder.rglob("*")):
        if p.suffix in (".cpp", ".hpp", ".h", ".c") and p.is_file():
            yield p


def main():
    breaches, files = [], 0
    checked = [(p, set()) for d in SHARED for p in sources(ROOT / d)]
    checked += [(p, set()) for p in sorted((ROOT / "platform").glob("*.[ch]pp"))]
    for name, allowed in FOLDERS.items():
        checked += [(p, allowed) for p in sources(ROOT / "platform" / name)]
    for path, allowed in checked:
        files += 1
        text = path.read_text(errors="replace")
        for m in INCLUDE.finditer(text):
            if m.group(1) not in allowed:
                line = text.count("\n", 0, m.start()) + 1
                breaches.append(f"{path.relative_to(ROOT)}:{line}: includes platform/{m.group(1)}/, "
                                f"which this folder may not use")
    # Every folder below platform/ must be one the rules know.
    for d in sorted((ROOT / "platform").iterdir()):
        if d.is_dir() and d.name not in FOLDERS:
            breaches.append(f"platform/{d.name}/: a folder the layering rules do not know")
    for b in breaches:
        print(b)
    if breaches:
        return 1
    print(f"layers: {files} files, no include across the platform folders' bounds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
