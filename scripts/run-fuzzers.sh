#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a copy of its seed corpus
# (crashing inputs found once are kept there as regression cases). A crash,
# a hang, a sanitizer report or a target that was not built fails the run.
# Each target ends with one line of libFuzzer's final figures: executions,
# their rate, new inputs found, the corpus size and the peak memory.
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
  "$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$work" >"$work.log" 2>&1 || {
    tail -n 40 "$work.log"; echo "fuzz: $name FAILED"; exit 1; }
  # libFuzzer's final stats, as one line that can be quoted.
  stat() { sed -n "s/^stat::$1: *//p" "$work.log" | tail -n 1; }
  echo "fuzz: $name: $(stat number_of_executed_units) executions in ${seconds}s" \
    "($(stat average_exec_per_sec)/s), $(stat new_units_added) new inputs," \
    "a corpus of $(ls "$work" | wc -l) files at the end, peak RSS $(stat peak_rss_mb) MB"
  rm -rf "$work" "$work.log"
done
