#!/usr/bin/env bash
# The exe's window under Wine and Xvfb: class and title, a 256 x 256 client
# area (512 x 512 with --scale 2) snapped back after a resize, the picture
# equal to the headless frame, 'p' holding it, F12 writing that frame as a
# PNG, F11 fullscreen and back, Escape ending with status 0 after the
# fade, and closing the window (its close request, Alt+F4) with status 0;
# a --scale too large for the screen falls back with one warning; the
# notes and the key help over the picture, never in a screenshot. The
# checks of the picture run with --no-osd.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
in_xvfb "$0" "$@"
tmp=$(mktemp -d)
trap 'stop_wm; rm -rf "$tmp"; wine_done' EXIT
alsa_device "$tmp"
screen_w=1024 screen_h=768 wm=none

# The exe's own headless run, paused from its second frame on (the golden
# check vouches for its frames): the picture every window below shows.
zantrivo --headless --mute --keys 1:p --dump-frames "$tmp/d" || fail "headless run"
last=$(ls "$tmp/d" | sort | tail -n 1)
number=${last#frame-}; number=${number%.ppm}
convert "$tmp/d/$last" "$tmp/want.png"
convert "$tmp/want.png" -scale 200% "$tmp/want2.png"
convert "$tmp/want.png" -scale 300% -background black -gravity center -extent 1024x768 "$tmp/want-full.png"
"$XCTL" warp 0 0  # the pointer off the window, as headless

# keep NAME: the last grab of the window, left beside the exe to look at.
keep() { cp "$tmp/shot.png" "$(dirname "$exe")/wine-$1.png"; }

# client_is W H: the client area's size, its frame centred on the screen
# (Wine counts its own frame around the X window: at most 40 pixels).
client_is() {
  local x y w h
  find_window || return 1
  read -r x y w h < <(geometry "$wid" 2>/dev/null)
  local dx=$(( x - (screen_w - $1) / 2 )) dy=$(( y - (screen_h - $2) / 2 ))
  [ "$w $h" = "$1 $2" ] && [ ${dx#-} -le 40 ] && [ ${dy#-} -le 40 ]
}

# 1. The window, its picture, F12, resize, 'p', F11, Escape.
"$WINE" "$exe" --no-osd --keys 1:p --screenshot-dir "$tmp/shots" 2>"$tmp/err" & pid=$!
wait_window || fail "no window titled ZANTRIVO"
[ "$(xdotool getwindowname "$wid")" = ZANTRIVO ] || fail "title $(xdotool getwindowname "$wid")"
wait_for 300 client_is 256 256 || fail "client area not 256 x 256, centred $(say_geometry)"
wait_for 300 shot_is "$tmp/want.png" || fail "the window does not show $last"
keep window
press F12
# The screenshot is put in place whole (written aside, then renamed).
wait_for 300 test -s "$tmp/shots/zantrivo-$number.png" || fail "F12 wrote no zantrivo-$number.png: $(ls "$tmp/shots")"
same_image "$tmp/shots/zantrivo-$number.png" "$tmp/want.png" || fail "the F12 picture is not $last"
xdotool windowsize "$wid" 400 300
wait_for 300 client_is 256 256 || fail "a resize was not undone $(say_geometry)"
press p
wait_for 300 shot_differs "$tmp/want.png" || fail "'p' did not let the show go on"
press p
# Held: two grabs a second apart agree (the second is the pacing: a show
# that goes on presents some fifty frames between them).
held() {
  import -window "$wid" "$tmp/held.png" 2>/dev/null && sleep 1 && shot_is "$tmp/held.png"
}
wait_for 300 held || fail "'p' did not hold the picture"
press F11
wait_for 300 is_full || fail "F11: not fullscreen $(say_geometry)"
import -window root "$tmp/shot.png" 2>/dev/null && keep f11
press F11
wait_for 300 client_is 256 256 || fail "F11 again: not back to the window $(say_geometry)"
# The fade is looked for with the show stopped between two looks, so that
# it cannot end (and the window go) before it has been seen black.
press Escape
seen=no
for _ in $(seq 3000); do
  kill -STOP "$pid" 2>/dev/null || break
  if import -window "$wid" "$tmp/fade.png" 2>/dev/null &&
     [ "$(convert "$tmp/fade.png" -format '%[max]' info:)" = 0 ]; then
    seen=yes
    kill -CONT "$pid"
    break
  fi
  kill -CONT "$pid"
  sleep 0.02  # a few frames of the fade between two looks
done
[ $seen = yes ] || fail "Escape: the fade to black was never seen"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 0 ] || fail "Escape: status $rc"
[ ! -s "$tmp/err" ] || fail "said: $(cat "$tmp/err")"
pid=""

# 2. --scale 2: a 512 x 512 client area, each pixel a 2 x 2 block; the
# window manager's close request ends it.
"$WINE" "$exe" --no-osd --scale 2 --keys 1:p & pid=$!
wait_window || fail "--scale 2: no window"
wait_for 300 client_is 512 512 || fail "--scale 2: client area $(say_geometry)"
wait_for 300 shot_is "$tmp/want2.png" || fail "--scale 2: the picture is not $last doubled"
keep scale2
"$XCTL" close "$wid"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 0 ] || fail "close: status $rc"

# 3. --fullscreen: the picture three times over, centred on black; Alt+F4.
"$WINE" "$exe" --no-osd --fullscreen --keys 1:p & pid=$!
wait_window || fail "--fullscreen: no window"
wait_for 300 is_full || fail "--fullscreen: $(say_geometry)"
wait_for 300 shot_is "$tmp/want-full.png" || fail "--fullscreen: the picture is not $last tripled and centred"
keep fullscreen
press alt+F4
wait_exit "$pid" 300; rc=$?
[ $rc -eq 0 ] || fail "Alt+F4: status $rc"
pid=""
# 4. --scale 5, more than the screen holds: the largest scale whose window,
# its frame too, fits (as the Linux program does), one warning saying so,
# and the window on the screen, its title bar too. On this screen with
# Wine's own frame, and on a 1280 x 1024 one under a window manager,
# whose frame (_NET_FRAME_EXTENTS) is outside the client area.
scale_falls_back() {
  local fits=5 rc
  while [ $fits -gt 1 ] && [ $((256 * fits)) -ge $screen_w -o $((256 * fits)) -ge $screen_h ]; do fits=$((fits - 1)); done
  start_wm "$wm" || fail "--scale 5: the window manager did not start"
  "$WINE" "$exe" --scale 5 --keys 1:p 2>"$tmp/err" & pid=$!
  wait_window || fail "--scale 5, $wm: no window"
  wait_for 300 client_is $((256 * fits)) $((256 * fits)) || fail "--scale 5, $wm: not the $((256 * fits)) window $(say_geometry)"
  on_screen() {
    local x y w h left=0 right=0 top=0 bottom=0
    read -r x y w h < <(geometry "$wid" 2>/dev/null)
    [ "$wm" = none ] || IFS=', ' read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
    [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ "$y" -gt 0 ] &&
      [ $((x + w + right)) -le $screen_w ] && [ $((y + h + bottom)) -le $screen_h ]
  }
  wait_for 300 on_screen || fail "--scale 5, $wm: the window is off the screen $(say_geometry) $(xprop -id "$wid" _NET_FRAME_EXTENTS)"
  import -window root "$tmp/shot.png" 2>/dev/null && keep "scale5-$wm"
  said_once() { [ "$(cat "$tmp/err")" = "zantrivo: warning: --scale 5 does not fit on the screen: using --scale $fits" ]; }
  wait_for 300 said_once || fail "--scale 5, $wm: said: $(cat "$tmp/err")"
  "$XCTL" close "$wid"
  wait_exit "$pid" 300; rc=$?
  [ $rc -eq 0 ] || fail "--scale 5, $wm, close: status $rc"
  pid=""
  stop_wm
  echo "window: --scale 5 on $screen_w x $screen_h ($wm): --scale $fits"
}
scale_falls_back
# Wine's desktop stays on the display it began on: its server ends first.
wine_done
( screen_w=1280 screen_h=1024 wm=openbox with_xvfb 1280x1024x24 scale_falls_back ) || exit 1
wine_done
# 5. The on-screen display, as on Linux: a key's note over the top left
# corner alone, at the window's pixels, gone once faded (each look is
# after a new press of 0, the volume up, already whole: a note lasts two
# seconds); the help on H over the middle, gone on H again; the F12
# screenshot without either.
"$WINE" "$exe" --scale 2 --keys 1:p --screenshot-dir "$tmp/osd" >"$tmp/out" 2>"$tmp/err" & pid=$!
wait_window || fail "osd: no window"
grab() { find_window && import -window "$wid" "$tmp/shot.png" 2>/dev/null; }
shows() { grab && osd_looks "$1" "$tmp/shot.png" "$tmp/want2.png" 2; }
note_after() { press "$1" && shows note; }
wait_for 300 note_after 0 || fail "osd: no note over the top left corner after a key"
keep osd-note
wait_for 300 shot_is "$tmp/want2.png" || fail "osd: the note never faded away"
press h
wait_for 300 shows help || fail "osd: H: no key help over the middle"
keep osd-help
press F12
wait_for 300 test -s "$tmp/osd/zantrivo-$number.png" || fail "osd: F12 wrote nothing"
same_image "$tmp/osd/zantrivo-$number.png" "$tmp/want.png" || fail "osd: the F12 picture holds more than the frame"
press h
wait_for 300 shot_is "$tmp/want2.png" || fail "osd: H again: the help stayed"
escape_ends "osd"
echo "window: ok ($last)"
