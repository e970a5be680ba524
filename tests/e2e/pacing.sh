#!/usr/bin/env bash
# In a window, presentations come at most at the show's target rate, even
# where the show itself does not pace (the start-up's waveforms, scene
# one, the grey fades): 400 presentations take 8 s at 50 a second, and
# the show waits for nothing but its slots. --unpaced presents as fast as
# the show runs: it never waits. Headless runs are never paced (the golden
# digests show they are unchanged). The waits are the sleeps the show asks
# the system for, as strace sees them: a loaded machine makes a run
# longer, never shorter, and changes none of them.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"

# traced ARGS...: a run of the show; sets took (its milliseconds), slept
# (how many sleeps it asked for) and asked (their milliseconds in all).
traced() {
  local t0 t1
  t0=$(date +%s%N)
  strace -f -qq -e trace=nanosleep,clock_nanosleep -o "$tmp/trace" "$bin" "$@" 2>"$tmp/err" ||
    fail "$*: status $?, said: $(cat "$tmp/err")"
  t1=$(date +%s%N)
  took=$(( (t1 - t0) / 1000000 ))
  read -r slept asked < <(awk '/nanosleep\(/ {
      s = $0; sub(/.*tv_sec=/, "", s); n = $0; sub(/.*tv_nsec=/, "", n)
      count++; ms += (s + 0) * 1000 + (n + 0) / 1000000 }
    END { printf "%d %d\n", count, ms }' "$tmp/trace")
}
# The first presentation does not wait: 399 periods of 20 ms at least,
# and no more waiting than that.
traced --mute --frames 400
[ "$took" -ge 7980 ] || fail "400 presentations took $took ms: faster than 50 a second"
[ "$slept" -ge 1 ] && [ "$slept" -le 399 ] && [ "$asked" -le 7980 ] ||
  fail "400 presentations: $slept sleeps of $asked ms in all, wanted at most 399 of 7980 ms"
paced="$took ms, $slept sleeps of $asked ms"
traced --mute --frames 400 --unpaced
[ "$slept" -eq 0 ] || fail "--unpaced: $slept sleeps of $asked ms"
unpaced="$took ms"
# Headless, nothing waits.
traced --headless --frames 400
[ "$slept" -eq 0 ] || fail "headless: $slept sleeps of $asked ms"
echo "pacing: ok (400 presentations: $paced paced, $unpaced unpaced, $took ms headless)"
