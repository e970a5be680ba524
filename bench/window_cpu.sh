#!/bin/bash
# CPU use of the show in a real window under Xvfb, read from /proc: over
# scenes two to five of the first cycle (paced at 50 frames a second), and
# then paused. Usage: bench/window_cpu.sh [build/zantrivo] [seconds paused]
set -u
bin=${1:-build/zantrivo}
pause_s=${2:-30}
if [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$@"
fi
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }  # utime + stime, in ticks
"$bin" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
# Scene two starts after the start-up and the 1000 unpaced frames of scene
# one; its grey fade makes the picture dark for a moment. Scenes two to four
# last 15 s each and scene five 30 s: 75 s in all.
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name '^ZANTRIVO$' 2>/dev/null | head -n1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window" >&2; exit 1; }
start_ms=$(date +%s%3N)
# Scene one is unpaced: wait until frames come at the paced rate, i.e. until
# the CPU use of the last half second drops, then allow a further second.
prev=$(cpu)
while :; do
  sleep 0.5
  now=$(cpu)
  [ $((now - prev)) -lt $((ticks / 4)) ] && break
  prev=$now
  [ $(( $(date +%s%3N) - start_ms )) -gt 20000 ] && { echo "scene one did not end" >&2; exit 1; }
done
sleep 1
c0=$(cpu); t0=$(date +%s%3N)
sleep 72
c1=$(cpu); t1=$(date +%s%3N)
echo "scenes two to five: $(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v k=$ticks 'BEGIN{printf "%.2f", 100 * c / k / (t / 1000)}') % of one core over $(( (t1 - t0) / 1000 )) s"
xdotool key --window "$wid" p
sleep 1
c0=$(cpu); t0=$(date +%s%3N)
sleep "$pause_s"
c1=$(cpu); t1=$(date +%s%3N)
echo "paused: $(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v k=$ticks 'BEGIN{printf "%.2f", 100 * c / k / (t / 1000)}') % of one core over $(( (t1 - t0) / 1000 )) s"
