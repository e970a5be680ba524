#!/usr/bin/env bash
# Seeking in the real window: paused in scene one, Right jumps to the first
# frame of scene two and plays on; 'p' holds a frame there and F12 writes
# it. The screenshot is exactly the frame of the same number in a headless
# run, and that number lies in scene two. Then Home goes back to the
# start-up, and a frame held after it is again the headless one. With and
# without a window manager.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
"$XCTL" warp 0 0  # keep the pointer off the window, as headless

# Scene two starts at 1162: a run from its start to 1162 is one frame.
"$bin" --headless --mute --start-scene 2 --frames 1162 --dump-frames "$tmp/s2" || fail "--start-scene 2"
[ "$(ls "$tmp/s2")" = frame-01162.ppm ] || fail "scene two starts at $(ls "$tmp/s2"), not 1162"

# The number of the newest screenshot in $1, or nothing.
newest() { ls "$1" 2>/dev/null | sed -n 's/^zantrivo-0*\([0-9]*\)\.png$/\1/p' | sort -n | tail -n 1; }

for wm in none openbox; do
  start_wm "$wm" || fail "$wm: the window manager did not start"
  shots="$tmp/$wm"
  mkdir -p "$shots"
  # Paused at presentation 201, in scene one (130 to 1129).
  "$bin" --mute --keys 200:p --screenshot-dir "$shots" 2>"$tmp/err" & pid=$!
  wait_window || fail "$wm: no window"
  sleep 1
  press Right
  # Scene two plays at 50 frames a second: 15 s to hold one of its frames.
  sleep 1
  press p
  sleep 0.5
  press F12
  wait_for 10 test -n "$(newest "$shots")" || fail "$wm: F12 wrote nothing: $(cat "$tmp/err")"
  n=$(newest "$shots")
  [ "$n" -ge 1162 ] && [ "$n" -lt 1912 ] || fail "$wm: after Right the held frame is $n, not in scene two (1162 to 1911)"
  "$bin" --headless --mute --start "$n" --frames "$n" --dump-frames "$tmp/d-$wm" || fail "$wm: headless run to $n"
  convert "$tmp/d-$wm/frame-$(printf %05d "$n").ppm" "$tmp/want.png"
  same_image "$shots/zantrivo-$(printf %05d "$n").png" "$tmp/want.png" ||
    fail "$wm: the window's frame $n differs from the headless one"
  echo "ok: $wm: Right from a pause in scene one, then 'p' and F12: frame $n, as headless"

  # Home: the start-up again (its first frames are unpaced, so the show is
  # soon in scene one), held and written: a frame of scene one.
  press p
  press Home
  sleep 0.3
  press p
  sleep 0.3
  rm -f "$shots"/*.png
  press F12
  wait_for 10 test -n "$(newest "$shots")" || fail "$wm: F12 after Home wrote nothing"
  n=$(newest "$shots")
  [ "$n" -lt 1162 ] || fail "$wm: after Home the held frame is $n, not before scene two"
  "$bin" --headless --mute --start "$n" --frames "$n" --dump-frames "$tmp/h-$wm" || fail "$wm: headless run to $n"
  convert "$tmp/h-$wm/frame-$(printf %05d "$n").ppm" "$tmp/want.png"
  same_image "$shots/zantrivo-$(printf %05d "$n").png" "$tmp/want.png" ||
    fail "$wm: after Home the window's frame $n differs from the headless one"
  echo "ok: $wm: Home, then 'p' and F12: frame $n, as headless"

  kill -0 "$pid" 2>/dev/null || fail "$wm: the show ended: $(cat "$tmp/err")"
  escape_ends "$wm"
  [ -z "$(own_lines "$tmp/err")" ] || fail "$wm: said: $(cat "$tmp/err")"
  stop_wm
done
echo "window_seek: ok"
