#!/usr/bin/env bash
# In a window, presentations come at most at the show's target rate, even
# where the show itself does not pace (the start-up's waveforms, scene
# one, the grey fades): 400 presentations take 8 s at 50 a second.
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
# The first presentation does not wait: 399 periods of 20 ms at least.
paced=$(took --frames 400)
[ "$paced" -ge 7980 ] || fail "400 presentations took $paced ms: faster than 50 a second"
[ "$paced" -le 14000 ] || fail "400 presentations took $paced ms"
# The bounds below leave room for a sanitizer build on a loaded machine.
unpaced=$(took --frames 400 --unpaced)
[ "$unpaced" -lt 6000 ] || fail "--unpaced: 400 presentations took $unpaced ms"
# Headless, nothing waits.
t0=$(date +%s%N); "$bin" --headless --frames 400 || fail "headless: status $?"; t1=$(date +%s%N)
headless=$(( (t1 - t0) / 1000000 ))
[ "$headless" -lt 6000 ] || fail "headless: 400 presentations took $headless ms"
echo "pacing: ok (400 presentations: $paced ms paced, $unpaced ms unpaced, $headless ms headless)"
