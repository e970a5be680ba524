#!/usr/bin/env bash
# The show's own pointer follows the real cursor at --scale 2 and in
# fullscreen, bare and under openbox: with the cursor on a picture pixel,
# the arrow is drawn there, scaled like the picture. The scene under it
# moves, so only the arrow's own pixels are compared (its black is
# transparent), as in pointer.sh.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
XVFB_SCREEN=1280x1024x24 window_check "$0" "$@"
screen_w=1280 screen_h=1024

arrow="$(dirname "$0")/../../assets/pointer.ppm"
for s in 2 4; do
  convert "$arrow" -sample "${s}00%" "$tmp/arrow$s.png"
  convert "$tmp/arrow$s.png" -fill white +opaque black "$tmp/mask$s.png"
done

# arrow_at SCALE X Y: the window shows the arrow, SCALE times its size,
# with its top-left corner at window pixel X,Y.
arrow_at() {
  local side=$(( 16 * $1 ))
  find_window && import -window "$wid" "$tmp/live.png" 2>/dev/null || return 1
  convert "$tmp/live.png" -crop "${side}x$side+$2+$3" +repage "$tmp/mask$1.png" \
    -compose multiply -composite "$tmp/crop.png" && same_image "$tmp/crop.png" "$tmp/arrow$1.png"
}
# cursor_on SCALE LEFT PX PY DX DY: with the cursor at DX,DY within the
# block of picture pixel PX,PY (the picture at LEFT,0 in the window), the
# arrow is drawn there. The cursor is put there on every try, from where
# the window is now: a window manager may move either as the window
# changes (openbox moves the cursor on F11).
cursor_on() {
  local s=$1 left=$2 px=$3 py=$4 dx=$5 dy=$6 x y
  find_window && read -r x y _ < <(geometry "$wid" 2>/dev/null) || return 1
  "$XCTL" warp $(( x + left + s * px + dx )) $(( y + s * py + dy )) && arrow_at "$s" $(( left + s * px )) $(( s * py ))
}

for wm in none openbox; do
  start_wm "$wm" || fail "$wm did not start"
  "$XCTL" warp 0 0
  "$bin" --no-osd --mute --scale 2 & pid=$!
  wait_window || fail "$wm: no window"
  wait_for 300 is_window 512 || fail "$wm: not a 512 x 512 window $(say_geometry)"
  # Anywhere inside a picture pixel's 2 x 2 block stands for that pixel.
  for at in "60 50 1 1" "150 20 0 1"; do
    read -r px py dx dy <<<"$at"
    wait_for 300 cursor_on 2 0 $px $py $dx $dy || fail "$wm: scale 2, cursor on $px,$py: the arrow is not there"
  done
  press F11
  wait_for 300 is_full || fail "$wm: F11 is not fullscreen $(say_geometry)"
  # Fullscreen: the picture four times its size at 128,0.
  for at in "60 50 3 2" "200 180 0 3"; do
    read -r px py dx dy <<<"$at"
    wait_for 300 cursor_on 4 128 $px $py $dx $dy || fail "$wm: fullscreen, cursor on $px,$py: the arrow is not there"
  done
  cp "$tmp/live.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-pointer-fullscreen-$wm.png" 2>/dev/null
  escape_ends "$wm"
  stop_wm
done
echo "view_pointer: ok"
