#!/usr/bin/env bash
# In a window, presentations come at most at the show's target rate, even
# where the show itself does not pace (the start-up's waveforms, scene
# one, the grey fades): 250 presentations take 5 s at 50 a second.
# --unpaced presents as fast as the show runs. Headless runs are never
# paced (the golden digests show they are unchanged).
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"

took() {  # milliseconds of a run of the show's window
  local t0 t1
  t0=$(date +%s%N)
  "$bin" --mute "$@" 2>"$tmp/err" || fail "$*: status $?, said: $(cat "$tmp/err")"
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}
paced=$(took --frames 250)
# The first presentation does not wait: 249 periods of 20 ms at least.
[ "$paced" -ge 4980 ] || fail "250 presentations took $paced ms: faster than 50 a second"
[ "$paced" -le 9000 ] || fail "250 presentations took $paced ms"
unpaced=$(took --frames 250 --unpaced)
[ "$unpaced" -lt 3000 ] || fail "--unpaced: 250 presentations took $unpaced ms"
# Headless, nothing waits.
t0=$(date +%s%N); "$bin" --headless --frames 1200 || fail "headless: status $?"; t1=$(date +%s%N)
[ $(( (t1 - t0) / 1000000 )) -lt 3000 ] || fail "headless: 1200 presentations took $(( (t1 - t0) / 1000000 )) ms"
echo "pacing: ok (250 presentations: $paced ms paced, $unpaced ms unpaced)"
