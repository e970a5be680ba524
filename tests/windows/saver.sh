#!/usr/bin/env bash
# zantrivo.scr under Wine and Xvfb, started as Windows starts a screensaver.
# /s: one window, titled ZANTRIVO, over the whole screen, showing the
# headless frame tripled and centred on black; silent unless --sound; a
# key ends it with status 0, and so do a click and a move of the mouse.
# /p HWND: a child window of another process's box (preview_host.exe), at
# the box's size, presenting the show (Wine puts nothing on screen that a
# process draws into another's window, so the frame is checked through
# --screenshot-at); the box closed ends the run with status 0.
# /c, and no argument: a message box naming the arguments; Return closes
# it and the program ends with status 0. Any other first argument makes it
# the plain program.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
in_xvfb "$0" "$@"
tmp=$(mktemp -d)
scr=$(dirname "$exe")/zantrivo.scr
host_exe=${PREVIEW_HOST:-$(dirname "$exe")/preview_host.exe}
host_pid=""
stop_host() { [ -n "$host_pid" ] && { kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null; }; host_pid=""; }
trap 'stop_show; stop_host; rm -rf "$tmp"; wine_done' EXIT
[ -f "$scr" ] || fail "no $scr (make windows)"
[ -f "$host_exe" ] || fail "no $host_exe (make windows)"
alsa_device "$tmp" "$tmp/device.raw"
screen_w=1024 screen_h=768 wm=none

[ "$("$WINE" "$scr" --version)" = "$("$WINE" "$exe" --version)" ] || fail "zantrivo.scr --version is not the exe's"

# The exe's own headless run, paused from its second frame on (window.sh).
zantrivo --headless --mute --keys 1:p --dump-frames "$tmp/d" || fail "headless run"
last=$(ls "$tmp/d" | sort | tail -n 1)
number=${last#frame-}; number=${number%.ppm}
convert "$tmp/d/$last" "$tmp/want.png"
convert "$tmp/want.png" -scale 300% -background black -gravity center -extent 1024x768 "$tmp/want-full.png"
# keep NAME: the last grab, left beside the exe to look at.
keep() { cp "$tmp/shot.png" "$(dirname "$exe")/wine-saver-$1.png"; }
played() { [ -s "$tmp/device.raw" ]; }

# 1. /s, ended by a key (silent), a click, then the mouse (with --sound).
for way in key click mouse; do
  rm -f "$tmp/device.raw"
  extra=()
  [ $way = mouse ] && extra=(--sound)
  "$XCTL" warp 0 0
  "$WINE" "$scr" /s --keys 1:p "${extra[@]}" & pid=$!
  wait_window || fail "/s ($way): no window titled ZANTRIVO"
  wait_for 300 is_full || fail "/s ($way): not over the whole screen $(say_geometry)"
  [ "$(xdotool search --onlyvisible --name '^ZANTRIVO$' | wc -l)" -eq 1 ] || fail "/s ($way): more than one window"
  wait_for 300 shot_is "$tmp/want-full.png" ||
    fail "/s ($way): the screen differs from $last tripled and centred in $(compare -metric AE "$tmp/shot.png" "$tmp/want-full.png" null: 2>&1) pixels"
  keep "s-$way"
  if [ $way = key ]; then
    played && fail "/s: played sound without --sound"
    press a
  elif [ $way = click ]; then
    xdotool click 1
  else
    wait_for 300 played || fail "/s --sound: no sound played"
    "$XCTL" warp 60 60
  fi
  wait_exit "$pid" 300; rc=$?
  pid=""
  [ $rc -eq 0 ] || fail "/s ended by the $way: status $rc, wanted 0"
  wine_done
done

# 2. /p HWND, into another process's box.
"$WINE" "$host_exe" >"$tmp/host" & host_pid=$!
wait_for 300 test -s "$tmp/host" || fail "preview_host.exe showed no box"
hwnd=$(head -n1 "$tmp/host" | tr -d '\r')
"$WINE" "$scr" /p "$hwnd" --keys 1:p --screenshot-at "$((10#$number))" --screenshot-dir "$tmp/p" & pid=$!
child() { grep -q "^child ZANTRIVO 300 260" "$tmp/host"; }
wait_for 300 child || fail "/p: no child of the box at its size: $(tr -d '\r' <"$tmp/host" | tail -n +2)"
wait_for 300 test -s "$tmp/p/zantrivo-$number.png" || fail "/p: presentation $number was not presented"
same_image "$tmp/p/zantrivo-$number.png" "$tmp/want.png" || fail "/p: presentation $number is not $last"
box=$(xdotool search --onlyvisible --name '^zantrivo preview host$' | head -n1)
[ -n "$box" ] || fail "/p: no X window for the box"
import -window root "$tmp/shot.png" 2>/dev/null && keep preview
"$XCTL" close "$box"
wait_exit "$host_pid" 300; rc=$?
host_pid=""
[ $rc -eq 0 ] || fail "the box did not close: status $rc"
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 0 ] || fail "/p: the box closed, status $rc, wanted 0"
wine_done

# 3. The settings: /c and no argument.
for args in /c ""; do
  # Word splitting on purpose: no argument at all for "".
  # shellcheck disable=SC2086
  "$WINE" "$scr" $args & pid=$!
  wait_for 300 find_window || fail "'$args': no message box titled ZANTRIVO"
  wait_for 300 eval 'import -window "$wid" "$tmp/shot.png" 2>/dev/null' || fail "'$args': no grab of the box"
  keep "settings${args:+-c}"
  press Return
  wait_exit "$pid" 300; rc=$?
  pid=""
  [ $rc -eq 0 ] || fail "'$args': status $rc, wanted 0"
  wine_done
done
echo "saver: ok ($last)"
