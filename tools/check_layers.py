#!/usr/bin/env python3
"""Checks who may include whom, folder by folder, and that no modules
include each other round a cycle.

Each folder of the program has a row in FOLDERS: the folders (or single
modules of a folder) its files may include besides its own. A module is a
header with its source (the same path but for the suffix); it depends on
the modules its two files include,
and no module may depend on itself through others. Prints one line per
breach and exits 1, or prints what it checked.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()

# Lowest first. The show's libraries, then the interfaces the show calls,
# the show, the run, the outputs, the backends by library, the OS below
# them and the entries that put it all together.
FOLDERS = {
    "assets": set(),
    "raster": set(),
    "vector": {"raster"},
    "effects": {"raster"},
    # What the show calls: the backend contract, display, keyboard, pointer,
    # frame timer, and what the run provides (run.hpp).
    "platform": {"raster"},
    "overlay": {"raster", "platform"},
    "audio": {"raster", "vector", "platform"},
    "show": {"assets", "raster", "vector", "effects", "overlay", "audio", "platform"},
    # The operating system's services, each an interface here and an
    # implementation per system below.
    "os": set(),
    "os/posix": {"os"},
    "os/win32": {"os"},
    "os/web": {"os"},
    # The run: start, presentations, scripted keys, seeking, pacing, the
    # sinks; its options.
    "run": {"platform", "os", "raster"},
    # What a run writes: frame dumps, WAV, screenshots, the video, digests.
    "outputs": {"run", "os", "os/web", "platform", "raster"},
    # A backend sees of the run only its options and what it may call back.
    "backends": {"run/options", "run/backend_host", "platform", "os", "raster", "assets"},
    "backends/sdl": {"backends", "run/options", "run/backend_host", "platform", "os", "raster", "assets"},
    "backends/win32": {"backends", "run/options", "run/backend_host", "platform", "os", "raster", "assets"},
    "backends/web": {"backends", "run/options", "run/backend_host", "platform", "os", "os/web", "raster",
                     "assets"},
    "app": {"run", "outputs", "backends", "platform", "os", "os/posix", "os/web", "show", "raster"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_0-9/]+)\.(?:hpp|h)"', re.M)
SUFFIXES = (".cpp", ".hpp", ".h", ".c")


def files():
    for name in FOLDERS:
        for p in sorted((ROOT / name).glob("*")):
            if p.suffix in SUFFIXES and p.is_file():
                yield name, p


def main():
    breaches, modules = [], {}
    count = 0
    for folder, path in files():
        count += 1
        rel = path.relative_to(ROOT)
        module = str(rel.with_suffix(""))
        deps = modules.setdefault(module, {})
        text = path.read_text(errors="replace")
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            line = text.count("\n", 0, m.start()) + 1
            where = target.rsplit("/", 1)[0] if "/" in target else ""
            if where not in FOLDERS:
                continue  # a test's or a tool's own header
            if where != folder and where not in FOLDERS[folder] and target not in FOLDERS[folder]:
                breaches.append(f"{rel}:{line}: includes {target}, from {where}/, which {folder}/ may not use")
            if target != module:
                deps.setdefault(target, f"{rel}:{line}")
    # Every folder that holds sources must have its row.
    for d in sorted(ROOT.glob("*/")) + sorted(ROOT.glob("*/*/")):
        name = str(d.relative_to(ROOT))
        if name.split("/")[0] in FOLDERS and name not in FOLDERS and any(
                p.suffix in SUFFIXES for p in d.glob("*")):
            breaches.append(f"{name}/: a folder the layering rules do not know")
    breaches += cycles(modules)
    for b in breaches:
        print(b)
    if breaches:
        return 1
    print(f"layers: {count} files in {len(modules)} modules, every include within its folder's rules, no cycle")
    return 0


def cycles(modules):
    """One line per cycle found by a depth-first walk: the modules in order
    and where the include that closes it is."""
    found, state = [], {}
    for start in sorted(modules):
        if state.get(start):
            continue
        stack = [(start, iter(sorted(modules.get(start, {}))))]
        path = [start]
        state[start] = 1
        while stack:
            node, it = stack[-1]
            nxt = next(it, None)
            if nxt is None:
                state[node] = 2
                stack.pop()
                path.pop()
                continue
            if nxt not in modules:
                continue
            if state.get(nxt) == 1:
                ring = path[path.index(nxt):] + [nxt]
                found.append("cycle: " + " -> ".join(ring) + f" (closed at {modules[node][nxt]})")
            elif not state.get(nxt):
                state[nxt] = 1
                path.append(nxt)
                stack.append((nxt, iter(sorted(modules.get(nxt, {})))))
    return found


if __name__ == "__main__":
    sys.exit(main())
