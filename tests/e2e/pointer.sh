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
  "$bin" --mute --keys 1:p & pid=$!
  wait_window || fail "no window"
  sleep 3
  import -window "$wid" "$tmp/shot$px.png" || fail "screenshot"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
  convert "$tmp/d$px/$last" "$tmp/want$px.png"
  diff=$(compare -metric AE "$tmp/shot$px.png" "$tmp/want$px.png" null: 2>&1)
  [ "$diff" = "0" ] || fail "pointer at $px,$py: the window differs in $diff pixels"
done
# One run, the cursor moved while the show plays: the arrow goes along.
# The scene under it moves, so only the arrow's own pixels are compared:
# the shot is masked by the arrow's shape (its black is transparent).
arrow="$(dirname "$0")/../../assets/pointer.ppm"
convert "$arrow" -fill white +opaque black "$tmp/arrow_mask.png"
"$bin" --mute & pid=$!
wait_window || fail "no window"
sleep 2
for at in "60 50" "150 20"; do
  read -r px py <<<"$at"
  "$XCTL" warp $((384 + px)) $((256 + py))
  sleep 1
  import -window "$wid" "$tmp/live$px.png" || fail "screenshot"
  convert "$tmp/live$px.png" -crop "16x16+$px+$py" +repage "$tmp/arrow_mask.png" \
    -compose multiply -composite "$tmp/live_crop$px.png"
  diff=$(compare -metric AE "$tmp/live_crop$px.png" "$arrow" null: 2>&1)
  [ "$diff" = "0" ] || fail "moved to $px,$py: the arrow is not there ($diff pixels differ)"
done
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
cp "$tmp/live150.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-pointer.png" 2>/dev/null
echo "pointer: ok"
