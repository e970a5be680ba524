#!/usr/bin/env bash
# The show's own pointer follows the real cursor: with the cursor at two
# places in the window, the paused frame on screen equals the headless
# frame computed with the pointer at that place.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$here/pointer.sh" "$@"
fi
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"; exit 1; }

for at in "60 50" "150 20"; do
  read -r px py <<<"$at"
  "$bin" --headless --mute --keys 1:p --pointer "$px,$py" --dump-frames "$tmp/d$px" || fail "headless"
  last=$(ls "$tmp/d$px" | sort | tail -n 1)
  "$XCTL" warp $((384 + px)) $((256 + py))  # the window's client area starts at 384,256
  "$bin" --mute --keys 1:p & pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^ZANTRIVO$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window"
  sleep 3
  import -window "$wid" "$tmp/shot$px.png" || fail "screenshot"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
  convert "$tmp/d$px/$last" "$tmp/want$px.png"
  diff=$(compare -metric AE "$tmp/shot$px.png" "$tmp/want$px.png" null: 2>&1)
  [ "$diff" = "0" ] || fail "pointer at $px,$py: the window differs in $diff pixels"
done
# One run, the cursor moved while the show plays: the arrow goes along.
"$bin" --mute & pid=$!
sleep 2
wid=$(xdotool search --name '^ZANTRIVO$' 2>/dev/null | head -n1)
[ -n "$wid" ] || fail "no window"
for at in "60 50" "150 20"; do
  read -r px py <<<"$at"
  "$XCTL" warp $((384 + px)) $((256 + py))
  sleep 1
  import -window "$wid" "$tmp/live$px.png" || fail "screenshot"
  convert "$tmp/live$px.png" -crop "16x16+$px+$py" +repage "$tmp/live_crop$px.png"
  convert "$tmp/want$px.png" -crop "16x16+$px+$py" +repage "$tmp/want_crop$px.png"
  diff=$(compare -metric AE "$tmp/live_crop$px.png" "$tmp/want_crop$px.png" null: 2>&1)
  [ "$diff" = "0" ] || fail "moved to $px,$py: the arrow is not there ($diff pixels differ)"
done
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
cp "$tmp/live150.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-pointer.png" 2>/dev/null
rm -rf "$tmp"
echo "pointer: ok"
