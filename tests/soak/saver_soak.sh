#!/usr/bin/env bash
# The long run of a screensaver: the show drawn into a window of the
# screen's size (as xscreensaver gives it) for the start-up and
# 1 + SOAK_CYCLES cycles (default 2: about five minutes at 50 frames a
# second); its resident memory, sampled from the end of the first cycle
# on, may grow by less than 1 MiB. The run's length is counted in
# presentations (--frames), and the samples begin and end at presentations
# the show itself marks (--screenshot-at), so a slow machine only takes
# longer. Prints the samples' figures, and the CPU the run took meanwhile.
set -u
bin=$1
. "$(dirname "$0")/../e2e/common.bash"
window_check "$0" "$@"
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"
cycles=${SOAK_CYCLES:-2}
from=$(( startup + cycle ))            # the first cycle is over: every scene has run once
to=$(( startup + (1 + cycles) * cycle ))
frames=$(( to + 50 ))
limit_kib=1024

"$XCTL" window 1024 768 >"$tmp/host" & host_pid=$!
trap '[ "$BASHPID" = "$e2e_main_shell" ] && { stop_show; kill "$host_pid" 2>/dev/null; rm -rf "$tmp"; }' EXIT
wait_for 300 test -s "$tmp/host" || fail "no host window"
"$bin" --window-id "$(cat "$tmp/host")" --frames "$frames" --screenshot-at "$from,$to" --screenshot-dir "$tmp/s" \
  2>"$tmp/err" & pid=$!
marked() { [ -e "$tmp/s/zantrivo-$(printf %05d "$1").png" ]; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null; }
# Ten times what the show takes at 50 frames a second: a loaded machine
# only makes it slower.
wait_for $(( 10 * (frames / 50) )) marked "$from" || fail "presentation $from never came ($(kill -0 "$pid" 2>/dev/null && echo running || echo gone): $(cat "$tmp/err"))"
first=$(rss_kib) low=$first high=$first samples=1
t0=$(date +%s%N) c0=$(cpu_ticks)
until=$(( SECONDS + 10 * (frames / 50) ))
while ! marked "$to"; do
  kill -0 "$pid" 2>/dev/null || fail "the show ended before presentation $to: $(cat "$tmp/err")"
  [ "$SECONDS" -lt "$until" ] || fail "presentation $to never came"
  sleep 1  # between samples: deliberate pacing, the end is the show's mark
  now=$(rss_kib)
  [ -n "$now" ] || continue
  samples=$((samples + 1))
  [ "$now" -lt "$low" ] && low=$now
  [ "$now" -gt "$high" ] && high=$now
done
last=$(rss_kib)
t1=$(date +%s%N) c1=$(cpu_ticks)
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 0 ] || fail "status $rc after --frames $frames: $(cat "$tmp/err")"
[ ! -s "$tmp/err" ] || fail "said: $(cat "$tmp/err")"
seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f", (b - a) / 1e9}')
cpu=$(awk -v c=$((c1 - c0)) -v k="$(getconf CLK_TCK)" -v a="$t0" -v b="$t1" 'BEGIN {printf "%.2f", 100 * c / k / ((b - a) / 1e9)}')
echo "saver_soak: presentations $from to $to ($cycles cycles, ${seconds} s): RSS $first KiB at the start, $low to $high KiB in $samples samples, $last KiB at the end; CPU $cpu % of one core"
[ $(( high - first )) -lt $limit_kib ] || fail "the resident memory grew by $(( high - first )) KiB (from $first to $high), $limit_kib allowed"
echo "saver_soak: ok"
