#!/usr/bin/env bash
# The real window shows exactly the frame the headless run computes: pause
# both at the same frame and compare a screenshot with the dumped frame.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"

# Paused from the second frame of the first scene on; headless, the pause
# with no key left ends the run, so its last dump is that frame.
keys=1:p
"$bin" --headless --mute --keys "$keys" --dump-frames "$tmp/d" || fail "headless run"
last=$(ls "$tmp/d" | sort | tail -n 1)

"$XCTL" warp 0 0  # keep the pointer off the window, as headless
"$bin" --no-osd --mute --keys "$keys" & pid=$!
wait_window || fail "no window"
convert "$tmp/d/$last" "$tmp/want.png"
# Until the pause, the window shows other frames.
wait_for 300 shot_is "$tmp/want.png" ||
  fail "the window differs from $last in $(compare -metric AE "$tmp/shot.png" "$tmp/want.png" null: 2>&1) pixels"
stop_show
echo "window_pixels: ok ($last)"
