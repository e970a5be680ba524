#!/bin/bash
# CPU use of a screensaver run: the show drawn with --root into the root
# window of an Xvfb screen (WxH, 1920x1080 by default, as xscreensaver
# gives a mode the whole screen), over scenes two to five of the first
# cycle (paced at 50 frames a second). The span begins and ends at
# presentations the show marks (--screenshot-at); prints the percentage of
# one core, alone on a line.
#   bench/saver_cpu.sh [build/zantrivo] [WxH]
set -u
bin=${1:-build/zantrivo}
size=${2:-1920x1080}
if [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 xvfb-run -a -s "-noreset -screen 0 ${size}x24" bash "$0" "$@"
fi
here=$(dirname "$0")
numbers=$("${SHOW_NUMBERS:-$here/../build/tools/show_numbers}") && eval "$numbers" || { echo "no show_numbers" >&2; exit 1; }
tmp=$(mktemp -d)
from=$scene2_first to=$((scene5_last - 1))
SDL_AUDIODRIVER=dummy "$bin" --root --frames "$((scene5_last + 50))" --screenshot-at "$from,$to" --screenshot-dir "$tmp" \
  >/dev/null 2>"$tmp/err" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
marked() { [ -e "$tmp/zantrivo-$(printf %05d "$1").png" ]; }
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }  # utime + stime, in ticks
until marked "$from"; do
  kill -0 $pid 2>/dev/null || { echo "the show ended: $(cat "$tmp/err")" >&2; exit 1; }
  sleep 0.05  # between looks at the show's mark
done
c0=$(cpu) t0=$(date +%s%N)
until marked "$to"; do
  kill -0 $pid 2>/dev/null || { echo "the show ended: $(cat "$tmp/err")" >&2; exit 1; }
  sleep 0.05  # between looks at the show's mark
done
c1=$(cpu) t1=$(date +%s%N)
awk -v c=$((c1 - c0)) -v k="$(getconf CLK_TCK)" -v a="$t0" -v b="$t1" 'BEGIN {printf "%.2f\n", 100 * c / k / ((b - a) / 1e9)}'
