#!/usr/bin/env python3
"""check_docs.py MAN.txt README.md BIN: the rendered manual page lists every
option of BIN --help, every key of README's "Keys" table and of BIN --help,
the sections a manual page of a program needs, and BIN's version in its
footer; and --help says what BIN does: every option that takes a value
takes it after an equals sign too, and every refusal it states is made (one
line, status 2), as the manual page and README state them."""
import os
import re
import subprocess
import sys
import tempfile

man_path, readme_path, binary = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
man = open(man_path).read()
readme = open(readme_path).read()
problems = []


def section(text, name):
    """The body of a manual page section: from its heading to the next one."""
    m = re.search(rf"^{name}\n(.*?)(?=^[A-Z][A-Z ]+\n|\Z)", text, re.S | re.M)
    return m.group(1) if m else ""


for name in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EXIT STATUS", "FILES", "EXAMPLES"]:
    if not section(man, name):
        problems.append(f"no {name} section")

helped = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
options = sorted(set(re.findall(r"^  (--[a-z-]+)", helped, re.M)))
if len(options) < 10:
    problems.append(f"--help lists only {options}")
described = section(man, "OPTIONS")
synopsis = section(man, "SYNOPSIS")
for option in options:
    # Each option heads its own entry in OPTIONS and shows in the synopsis.
    if not re.search(rf"^       {re.escape(option)}\b", described, re.M):
        problems.append(f"option {option} is not described under OPTIONS")
    if option not in synopsis:
        problems.append(f"option {option} is not in the SYNOPSIS")

table = readme.split("## Keys", 1)[1].split("\n## ", 1)[0]
keys = []
for row in re.findall(r"^\| ([^|]+?) \|", table, re.M):
    if row in ("Key", "---"):
        continue
    keys += [k.strip() for k in re.split(r" / |, ", row)]
if len(keys) < 15:
    problems.append(f"README's key table gave only {keys}")
listed = section(man, "KEYS")
heads = [re.split(r"\s{2,}", line.strip())[0] for line in listed.splitlines() if re.match(r"^       \S", line)]
named = {k.strip() for head in heads for k in head.split(", ")}
for key in keys:
    if key not in named:
        problems.append(f"key {key} of README is not under KEYS")

# The keys --help lists (the table's), each under KEYS too.
help_keys = helped.split("\nkeys:\n", 1)[1] if "\nkeys:\n" in helped else ""
for line in help_keys.splitlines():
    if not re.match(r"^  \S", line):
        continue  # an entry's second line
    head = re.split(r"\s{2,}", line.strip())[0]
    for key in head.split(", "):
        if key not in named:
            problems.append(f"key {key} of --help is not under KEYS")
        if key not in keys:
            problems.append(f"key {key} of --help is not in README's key table")

# A value for each option that takes one, as a run would give it.
SAMPLE = {"--frames": "5", "--start": "2", "--start-scene": "2", "--dump-frames": "d", "--keys": "1:a",
          "--wav": "w.wav", "--pointer": "1,1", "--record": "x.mp4", "--screenshot-at": "3",
          "--screenshot-dir": "s", "--scale": "2", "--window-id": "0x1", "--record-size": "720p"}
# A refusal narrowed by words after its options ("--record-size with
# --record of the sound alone") is made with these values instead.
NARROWED = {"of the sound alone": {"--record": "x.flac"}}
with tempfile.TemporaryDirectory() as scratch:
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}

    def run(*args):
        return subprocess.run([binary, *args], capture_output=True, text=True, cwd=scratch, env=env, timeout=120)

    # --option=VALUE is --option VALUE for every option that takes one.
    for option in re.findall(r"^  (--[a-z-]+) [A-Z]", helped, re.M):
        if option not in SAMPLE:
            problems.append(f"no sample value for {option}, which takes one")
            continue
        r = run(f"{option}={SAMPLE[option]}", "--help")
        if r.returncode != 0 or r.stdout != helped:
            problems.append(f"{option}={SAMPLE[option]} is not taken: status {r.returncode}, {r.stderr.strip()}")

    # "Options that cannot apply are refused with status 2: A with B or C,
    # D without E, ...": each one is, in one line that names A first.
    flat = " ".join(helped.split())
    m = re.search(r"Options that cannot apply are refused with status 2: (.*?)\.(?: |$)", flat)
    clauses = m.group(1).split(", ") if m else []
    if len(clauses) < 4:
        problems.append(f"--help states only these refusals: {clauses}")
    for clause in clauses:
        m = re.fullmatch(r"(--[a-z-]+) (with|without) (--[a-z-]+(?: or --[a-z-]+)*)(?: ([a-z][a-z ]*))?", clause)
        if not m or (m.group(4) and m.group(4) not in NARROWED):
            problems.append(f"--help's refusal '{clause}' is not 'OPTION with|without OPTION or ...'")
            continue
        option, kind, others = m.group(1), m.group(2), m.group(3).split(" or ")
        values = {**SAMPLE, **NARROWED.get(m.group(4), {})}
        with_value = lambda name: [name] + ([values[name]] if name in values else [])
        runs = [with_value(option) + with_value(o) for o in others] if kind == "with" else [with_value(option)]
        for args in runs:
            r = run(*args, "--frames", "1")
            lines = r.stderr.splitlines()
            if r.returncode != 2 or len(lines) != 1 or not lines[0].startswith(f"zantrivo: {option} "):
                problems.append(f"'{' '.join(args)}' is not refused as --help says: status {r.returncode}, "
                                f"said {r.stderr.strip()!r}")
    flat_man = " ".join(man.replace("\u2010", "-").split())
    flat_readme = " ".join(readme.replace("`", "").split())
    for clause in clauses:
        if clause not in flat_man:
            problems.append(f"the manual page does not state the refusal '{clause}'")
        if clause not in flat_readme:
            problems.append(f"README does not state the refusal '{clause}'")

# The key names --keys takes, as --help gives them, each in the manual
# page's --keys entry too.
flat_help = " ".join(helped.split())
m = re.search(r"--keys SPEC .*?KEY is one character, (.*?), pressed", flat_help)
key_names = re.split(r", | or ", m.group(1)) if m else []
if len(key_names) < 5:
    problems.append(f"--help's --keys names only {key_names}")
keys_entry = " ".join(re.search(r"^       --keys SPEC\n(.*?)^       --", described, re.S | re.M).group(1).split()) \
    if re.search(r"^       --keys SPEC\n", described, re.M) else ""
# The names are listed in the entry's parenthesis: "(one character, ...)".
m = re.search(r"\(one character, (.*?)\)", keys_entry)
listed_names = re.split(r", or the seeking keys |,? or |, | and ", m.group(1)) if m else []
for name in key_names:
    if name not in [n.strip() for n in listed_names]:
        problems.append(f"the manual page's --keys does not name the key '{name}'")

statuses = section(man, "EXIT STATUS")
for status in ["0", "1", "2", "129", "130", "131", "143"]:
    if not re.search(rf"^       (\d+, )*{status}\b", statuses, re.M):
        problems.append(f"exit status {status} is not under EXIT STATUS")

version = subprocess.run([binary, "--version"], capture_output=True, text=True, check=True).stdout.split()[1]
footer = man.rstrip().splitlines()[-1]
if f"zantrivo {version}" not in footer:
    problems.append(f"the footer '{footer.strip()}' does not name version {version}")

for p in problems:
    print(f"check_docs: {p}")
sys.exit(1 if problems else 0)
