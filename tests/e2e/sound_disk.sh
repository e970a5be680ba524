#!/usr/bin/env bash
# Sound in a real window under Xvfb, through SDL's disk audio driver: the
# device hears the start-up noise and then the bars in the order of the
# scenes, each from its first sample and never mixed within one device
# buffer, and every sample the device played equal to the headless
# capture's bar at that place (scene two's bar over many whole loops);
# the --wav capture is what the device callback produced; closing
# the window and Escape leave a complete WAV header.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
tools="$here/../../tools"
. "$here/common.bash"
window_check "$0" "$@"
export SDL_AUDIODRIVER=disk

wav_complete() {
  local f=$1 size
  size=$(stat -c %s "$f")
  [ "$(od -An -tu4 -j4 -N4 "$f" | tr -d ' ')" -eq $((size - 8)) ] &&
    [ "$(od -An -tu4 -j40 -N4 "$f" | tr -d ' ')" -eq $((size - 44)) ]
}

# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

# 1. Through scene one and scene two into scene three: the noise, then
#    bars 2, 3 and 4 (about 17 seconds: scenes two on are paced).
"$bin" --headless --frames $((scene3_first + 88)) --wav "$tmp/ref.wav" || fail "headless reference run"
SDL_DISKAUDIOFILE="$tmp/device.raw" "$bin" --frames $((scene3_first + 38)) --wav "$tmp/real.wav" 2>"$tmp/err"; rc=$?
[ $rc -eq 0 ] || { cat "$tmp/err"; fail "window run: status $rc"; }
wav_complete "$tmp/real.wav" || fail "frame limit: WAV header incomplete"
python3 "$tools/check_bar_order.py" "$tmp/ref.wav" "$tmp/real.wav" "$tmp/device.raw" | tee "$tmp/order.log"
grep -q "^OK" "$tmp/order.log" || fail "the bars were not heard in order"
grep -q "heard: noise.*bar 2, bar 3, bar 4$" "$tmp/order.log" || fail "not every bar was heard"
# Scene two's bar loops for its fifteen paced seconds (longer on a slow
# machine): whole, sample for sample, twice or more.
grep -Eq "^bar 3: [0-9]+ samples from its first, ([2-9]|[1-9][0-9]+) whole loops" "$tmp/order.log" ||
  fail "scene two's bar was not heard whole, again and again"
sox -t raw -r 44100 -e signed -b 16 -c 1 "$tmp/device.raw" -n stats 2>&1 | grep -E "RMS lev dB|Pk lev dB|Length s"

# 2. Closing the window, and Escape: the capture is complete either way.
# Each once the device has played (written) sound: the capture has it too.
SDL_DISKAUDIOFILE="$tmp/close.raw" "$bin" --wav "$tmp/close.wav" 2>/dev/null & pid=$!
wait_window || fail "no window"
wait_for 300 test -s "$tmp/close.raw" || fail "close: the device played nothing"
"$XCTL" close "$wid"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 0 ] || fail "close: status $rc"
pid=""
wav_complete "$tmp/close.wav" || fail "close: WAV header incomplete"
[ "$(stat -c %s "$tmp/close.wav")" -gt 44 ] || fail "close: nothing captured"

SDL_DISKAUDIOFILE="$tmp/esc.raw" "$bin" --wav "$tmp/esc.wav" 2>/dev/null & pid=$!
wait_window || fail "no window"
wait_for 300 test -s "$tmp/esc.raw" || fail "Escape: the device played nothing"
escape_ends "sound"
wav_complete "$tmp/esc.wav" || fail "Escape: WAV header incomplete"
echo "sound_disk: ok"
