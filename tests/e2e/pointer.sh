#!/usr/bin/env bash
# The show's own pointer follows the real cursor: with the cursor at two
# places in the window, the paused frame on screen equals the headless
# frame computed with the pointer at that place.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"

for at in "60 50" "150 20"; do
  read -r px py <<<"$at"
  "$bin" --headless --mute --keys 1:p --pointer "$px,$py" --dump-frames "$tmp/d$px" || fail "headless"
  last=$(ls "$tmp/d$px" | sort | tail -n 1)
  "$XCTL" warp $((384 + px)) $((256 + py))  # the window's client area starts at 384,256
  convert "$tmp/d$px/$last" "$tmp/want$px.png"
  "$bin" --no-osd --mute --keys 1:p & pid=$!
  wait_window || fail "no window"
  # Until the pause, the window shows other frames.
  wait_for 300 shot_is "$tmp/want$px.png" ||
    fail "pointer at $px,$py: the window differs in $(compare -metric AE "$tmp/shot.png" "$tmp/want$px.png" null: 2>&1) pixels"
  stop_show
done
# One run, the cursor moved while the show plays: the arrow goes along.
# The scene under it moves, so only the arrow's own pixels are compared:
# the shot is masked by the arrow's shape (its black is transparent).
arrow="$(dirname "$0")/../../assets/pointer.ppm"
convert "$arrow" -fill white +opaque black "$tmp/arrow_mask.png"
# arrow_at X Y: with the cursor put at X,Y in the window, the arrow is there.
arrow_at() {
  "$XCTL" warp $((384 + $1)) $((256 + $2)) && import -window "$wid" "$tmp/live$1.png" 2>/dev/null &&
    convert "$tmp/live$1.png" -crop "16x16+$1+$2" +repage "$tmp/arrow_mask.png" \
      -compose multiply -composite "$tmp/live_crop$1.png" &&
    same_image "$tmp/live_crop$1.png" "$arrow"
}
"$bin" --no-osd --mute & pid=$!
wait_window || fail "no window"
for at in "60 50" "150 20"; do
  read -r px py <<<"$at"
  wait_for 300 arrow_at "$px" "$py" ||
    fail "moved to $px,$py: the arrow is not there ($(compare -metric AE "$tmp/live_crop$px.png" "$arrow" null: 2>&1) pixels differ)"
done
stop_show
cp "$tmp/live150.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-pointer.png" 2>/dev/null
echo "pointer: ok"
