#!/bin/bash
# The show's own rendering beside what a viewer could run instead: one full
# cycle recorded to H.264, decoded by ffmpeg in software on one thread,
# against a headless render of the same presentations. Both figures are CPU
# time (user + kernel) of the whole process, the best of three runs.
# Usage: bench/decode_ratio.sh [build/zantrivo]
set -eu
bin=${1:-build/zantrivo}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Start-up and one full cycle, as --record takes by default: from the scene
# table (tools/show_numbers.cpp, beside the program).
eval "$("${SHOW_NUMBERS:-$(dirname "$bin")/tools/show_numbers}")"
frames=$record
"$bin" --record "$work/cycle.mp4" --quiet >/dev/null
# cpu COMMAND...: CPU seconds of one run
cpu() {
  python3 - "$@" <<'PY'
import os, sys
pid = os.spawnvp(os.P_NOWAIT, sys.argv[1], sys.argv[1:])
_, status, ru = os.wait4(pid, 0)
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.exit("%s failed" % sys.argv[1])
print("%.4f" % (ru.ru_utime + ru.ru_stime))
PY
}
best() { sort -g | head -n1; }
decode=$(for _ in 1 2 3; do cpu ffmpeg -v error -threads 1 -i "$work/cycle.mp4" -f null -; done | best)
render=$(for _ in 1 2 3; do cpu "$bin" --headless --frames "$frames"; done | best)
awk -v d="$decode" -v r="$render" -v f="$frames" 'BEGIN {
  printf "decoding %d frames of H.264 with ffmpeg, one thread: %.0f ms of CPU\n", f, d * 1000
  printf "rendering them headless (start-up included):        %.0f ms of CPU\n", r * 1000
  printf "render / decode: %.2f (goal: at most 0.50)\n", r / d }'
