#!/usr/bin/env bash
# Runs every fuzz target for a fixed number of executions on a copy of its
# seed corpus (crashing inputs found once are kept there as regression
# cases), as many targets at a time as there are cores (FUZZ_JOBS says
# otherwise). A crash, a hang, a sanitizer report or a target that was not
# built fails the run. Each target's output goes to a log of its own; at the
# end, in the targets' order, each says its one line of libFuzzer's final
# figures (executions, their rate, new inputs found, the corpus size and
# the peak memory), or the end of its log when it failed.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
# Executions per target: about 30 s each on the development machine. The
# length of a run is its work, not the clock. FUZZ_RUNS=N sets every one.
declare -A runs=([obj2d]=280000 [options]=730000 [pnm]=1400000 [sample]=180000)
default_runs=200000
sources=(tests/fuzz/*_fuzz.cpp)
[ ${#sources[@]} -gt 0 ] || { echo "fuzz: no targets in tests/fuzz" >&2; exit 1; }
names=()
for src in "${sources[@]}"; do
  name=$(basename "$src" _fuzz.cpp)
  t=build-fuzz/tests/fuzz/${name}_fuzz
  [ -x "$t" ] || { echo "fuzz: target $name was not built ($t)" >&2; exit 1; }
  names+=("$name")
done
jobs=${FUZZ_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le ${#names[@]} ] || jobs=${#names[@]}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One target: its libFuzzer output in $logs/NAME.log, what to print in
# $logs/NAME.out, its status in $logs/NAME.status.
fuzz_one() {
  local name=$1 n=${FUZZ_RUNS:-${runs[$1]:-$default_runs}}
  local t=build-fuzz/tests/fuzz/${name}_fuzz work log=$logs/$1.log out=$logs/$1.out status=0 start=$SECONDS
  work=$(mktemp -d "$logs/$name.corpus.XXXXXX")
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  echo "fuzz: $name for $n runs" >"$out"
  # -timeout: an input that takes seconds is a hang, and fails the run.
  "$t" -runs="$n" -timeout=10 -print_final_stats=1 "$work" >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    { tail -n 40 "$log"; echo "fuzz: $name FAILED"; } >>"$out"
  else
    # libFuzzer's final stats, as one line that can be quoted.
    stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
    echo "fuzz: $name: $(stat number_of_executed_units) executions in $((SECONDS - start))s" \
      "($(stat average_exec_per_sec)/s), $(stat new_units_added) new inputs," \
      "a corpus of $(ls "$work" | wc -l) files at the end, peak RSS $(stat peak_rss_mb) MB" >>"$out"
  fi
  echo $status >"$logs/$name.status"
}

echo "fuzz: ${#names[@]} targets, $jobs at a time"
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$name" &
done
wait
failed=0
for name in "${names[@]}"; do
  cat "$logs/$name.out"
  [ "$(cat "$logs/$name.status" 2>/dev/null)" = 0 ] || failed=1
done
[ $failed -eq 0 ] || { echo "fuzz: a target failed" >&2; exit 1; }
