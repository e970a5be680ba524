#!/usr/bin/env python3
"""check_docs.py MAN.txt README.md BIN: the rendered manual page lists every
option of BIN --help, every key of README's "Keys" table, the sections a
manual page of a program needs, and BIN's version in its footer."""
import re
import subprocess
import sys

man_path, readme_path, binary = sys.argv[1:4]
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
