#!/usr/bin/env bash
# The window's view, on a bare X server and under openbox: --scale 3 shows
# the paused headless frame scaled by 3 and snaps back to it; maximised
# (openbox) it shows it whole-pixel scaled and centred on black, nothing
# stale, and restored it is the 768 x 768 window again; a --scale too
# large for the screen is the largest that fits, with one warning; F11 and Alt+Enter go to desktop
# fullscreen (the picture integer-scaled, centred on black) and back to the
# centred window; --fullscreen starts there; F12 writes the presented
# frame as its PNG; the show's keys still work after all of them.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
XVFB_SCREEN=1280x1024x24 window_check "$0" "$@"
screen_w=1280 screen_h=1024

# Paused from the second frame of the first scene; headless, the pause with
# no key left ends the run, so its last dump is that frame.
"$bin" --headless --mute --keys 1:p --dump-frames "$tmp/d" || fail "headless run"
last=$(ls "$tmp/d" | sort | tail -n 1)
n=${last#frame-}; n=${n%.ppm}
convert "$tmp/d/$last" "$tmp/want1.png"
for s in 2 3; do convert "$tmp/d/$last" -sample "${s}00%" "$tmp/want$s.png"; done
# 1280 x 1024 holds the picture four times each way: 1024 x 1024 at 128,0.
convert "$tmp/d/$last" -sample 400% -background black -gravity center \
  -extent "${screen_w}x$screen_h" "$tmp/want_full.png"

# Maximised: the client area (all the screen but the title bar) shows the
# picture at the largest whole scale, centred, and black all round it.
is_maximised() {
  local x y w h s px py
  find_window || return 1
  read -r x y w h < <(geometry "$wid" 2>/dev/null)
  [ "$w" -eq "$screen_w" ] && [ "$h" -gt 900 ] || return 1
  s=$(( (w < h ? w : h) / 256 )); px=$(( (w - 256 * s) / 2 )); py=$(( (h - 256 * s) / 2 ))
  import -window "$wid" "$tmp/shot.png" 2>/dev/null || return 1
  convert "$tmp/shot.png" -crop "$((256 * s))x$((256 * s))+$px+$py" +repage "$tmp/inner.png"
  convert "$tmp/d/$last" -sample "${s}00%" "$tmp/want_max.png"
  same_image "$tmp/inner.png" "$tmp/want_max.png" || return 1
  [ "$(convert "$tmp/shot.png" -fill black -draw "rectangle $px,$py $((px + 256 * s - 1)),$((py + 256 * s - 1))" \
       -format '%[max]' info:)" = 0 ]
}

for wm in none openbox; do
  start_wm "$wm" || fail "$wm did not start"
  "$XCTL" warp 0 0  # keep the pointer off the picture, as headless
  shots="$tmp/shots-$wm/new"  # made by the show
  "$bin" --no-osd --mute --scale 3 --keys 1:p --screenshot-dir "$shots" >"$tmp/out" & pid=$!
  wait_window || fail "$wm: no window"
  wait_for 300 is_window 768 || fail "$wm: --scale 3 is not a centred 768 x 768 window $(say_geometry)"
  wait_for 300 shot_is "$tmp/want3.png" || fail "$wm: --scale 3 does not show $last scaled by 3"
  cp "$tmp/shot.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-scale3-$wm.png" 2>/dev/null
  # Looked at once the window has had the new size: the show snaps it back.
  "$XCTL" resize "$wid" 400 300 || fail "$wm: the window was never resized to 400 x 300"
  wait_for 300 is_window 768 || fail "$wm: a resize to 400 x 300 was not undone $(say_geometry)"
  wait_for 300 shot_is "$tmp/want3.png" || fail "$wm: after the resize, the window is wrong"

  if [ "$wm" = openbox ]; then
    "$XCTL" maximize "$wid"
    wait_for 300 is_maximised || fail "maximised: the picture is not scaled and centred on black $(say_geometry)"
    cp "$tmp/shot.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-maximised.png" 2>/dev/null
    "$XCTL" restore "$wid"
    wait_for 300 is_window 768 || fail "restored: not the 768 x 768 window $(say_geometry)"
    wait_for 300 shot_is "$tmp/want3.png" || fail "restored: the window is wrong"
  fi

  press F12
  wait_for 300 same_image "$shots/zantrivo-$n.png" "$tmp/want1.png" ||
    fail "$wm: F12 did not write $last as zantrivo-$n.png"
  wait_for 300 grep -qx "zantrivo: wrote $shots/zantrivo-$n.png" "$tmp/out" ||
    fail "$wm: F12 said: $(cat "$tmp/out")"

  press F11
  wait_for 300 is_full || fail "$wm: F11 is not fullscreen $(say_geometry)"
  wait_for 300 shot_is "$tmp/want_full.png" || fail "$wm: fullscreen is not the picture x4 centred on black"
  cp "$tmp/shot.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-fullscreen-$wm.png" 2>/dev/null
  press F11
  wait_for 300 is_window 768 || fail "$wm: F11 did not come back to the window $(say_geometry)"
  wait_for 300 shot_is "$tmp/want3.png" || fail "$wm: back from fullscreen, the window is wrong"
  press alt+Return
  wait_for 300 is_full || fail "$wm: Alt+Enter is not fullscreen $(say_geometry)"
  press alt+Return
  wait_for 300 is_window 768 || fail "$wm: Alt+Enter did not come back $(say_geometry)"

  # The show's own keys: P resumes (the picture moves again), Escape ends.
  press p
  wait_for 300 shot_differs "$tmp/want3.png" || fail "$wm: P did not resume the show"
  press Escape
  wait_exit "$pid" 300; rc=$?
  [ $rc -eq 0 ] || fail "$wm: Escape: status $rc"
  pid=""
  [ "$(ls "$shots")" = "zantrivo-$n.png" ] || fail "$wm: screenshots: $(ls "$shots" | tr '\n' ' ')"

  # SDL keeps the pointer's place in the window across a fullscreen
  # toggle, so the last one may have moved it onto the screen's middle.
  "$XCTL" warp 0 0
  "$bin" --no-osd --mute --fullscreen --scale 2 --keys 1:p & pid=$!
  wait_window || fail "$wm: no window with --fullscreen"
  wait_for 300 is_full || fail "$wm: --fullscreen is not fullscreen $(say_geometry)"
  wait_for 300 shot_is "$tmp/want_full.png" || fail "$wm: --fullscreen does not show the picture x4"
  press F11
  wait_for 300 is_window 512 || fail "$wm: from --fullscreen, F11 is not the 512 x 512 window $(say_geometry)"
  wait_for 300 shot_is "$tmp/want2.png" || fail "$wm: the 512 x 512 window does not show $last scaled by 2"
  cp "$tmp/shot.png" "${SCREENSHOT_DIR:-/tmp}/zantrivo-scale2-$wm.png" 2>/dev/null
  escape_ends "$wm, after --fullscreen"

  # 1280 x 1024 holds 256 x 4 only without a title bar; 5 never fits.
  "$bin" --no-osd --mute --scale 5 --keys 1:p 2>"$tmp/err" & pid=$!
  fits=$([ "$wm" = none ] && echo 4 || echo 3)
  wait_window || fail "$wm: no window with --scale 5"
  wait_for 300 is_window $(( 256 * fits )) || fail "$wm: --scale 5 is not a $((256 * fits)) window $(say_geometry)"
  said_once() { [ "$(cat "$tmp/err")" = "zantrivo: warning: --scale 5 does not fit on the screen: using --scale $fits" ]; }
  wait_for 300 said_once || fail "$wm: --scale 5 said: $(cat "$tmp/err")"
  escape_ends "$wm, --scale 5"
  stop_wm
done
echo "view: ok ($last)"
