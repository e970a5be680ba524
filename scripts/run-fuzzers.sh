#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a copy of its seed corpus
# (crashing inputs found once are kept there as regression cases). A crash,
# a hang, a sanitizer report or a target that was not built fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
shopt -s nullglob
sources=(tests/fuzz/*_fuzz.cpp)
[ ${#sources[@]} -gt 0 ] || { echo "fuzz: no targets in tests/fuzz" >&2; exit 1; }
for src in "${sources[@]}"; do
  name=$(basename "$src" _fuzz.cpp)
  t=build-fuzz/tests/fuzz/${name}_fuzz
  [ -x "$t" ] || { echo "fuzz: target $name was not built ($t)" >&2; exit 1; }
  work=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  echo "fuzz: $name for ${seconds}s"
  # -timeout: an input that takes seconds is a hang, and fails the run.
  "$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=0 "$work" >"$work.log" 2>&1 || {
    tail -n 40 "$work.log"; echo "fuzz: $name FAILED"; exit 1; }
  tail -n 1 "$work.log"
  rm -rf "$work" "$work.log"
done
