#!/usr/bin/env bash
# Seeking in the real window: paused in scene one, Right jumps to the first
# frame of scene two and plays on; 'p' holds a frame there and F12 writes
# it. The screenshot is exactly the frame of the same number in a headless
# run, and that number lies in scene two. Then Home goes back to the
# start-up, and a frame held after it is again the headless one. Right
# held down moves on scene by scene and stops with the key. With and
# without a window manager. Then a start hours away: the window says so,
# and Escape, a close and a signal end it.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
"$XCTL" warp 0 0  # keep the pointer off the window, as headless
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

# Scene two starts at scene2_first: a run from its start to there is one
# frame.
"$bin" --headless --mute --start-scene 2 --frames "$scene2_first" --dump-frames "$tmp/s2" || fail "--start-scene 2"
[ "$(ls "$tmp/s2")" = "$(printf 'frame-%05d.ppm' "$scene2_first")" ] ||
  fail "scene two starts at $(ls "$tmp/s2"), not $scene2_first"

# F12, then the number of the screenshot it wrote (waiting for it: keys
# pressed during a seek's fast run are taken after it); false if none.
shoot() {
  rm -f "$shots"/*.png
  press F12
  wait_for 300 compgen -G "$shots/zantrivo-*.png" >/dev/null || return 1
  ls "$shots" | sed -n 's/^zantrivo-0*\([0-9]*\)\.png$/\1/p'
}
nothing() { fail "$wm: F12 wrote nothing: $(cat "$tmp/err")"; }
# The screenshot of presentation $1 is the headless run's frame $1.
as_headless() {
  "$bin" --headless --mute --start "$1" --frames "$1" --dump-frames "$tmp/d-$1" || fail "$wm: headless run to $1"
  convert "$tmp/d-$1/frame-$(printf %05d "$1").ppm" "$tmp/want.png"
  same_image "$shots/zantrivo-$(printf %05d "$1").png" "$tmp/want.png" ||
    fail "$wm: the window's frame $1 differs from the headless one"
}
# Holds the show with 'p' and echoes the held presentation, once two
# screenshots in a row show the same one: the show pumps once a frame, so
# a running show names the second after a later frame.
same_twice() { n=$(shoot) && [ "$(shoot)" = "$n" ]; }
hold() {
  press p
  wait_for 300 same_twice || return 1
  echo "$n"
}
# shot_at_least N: F12 names presentation N or a later one ($n).
shot_at_least() { n=$(shoot) || nothing; [ "$n" -ge "$1" ]; }

for wm in none openbox; do
  start_wm "$wm" || fail "$wm: the window manager did not start"
  shots="$tmp/$wm"
  mkdir -p "$shots"
  # Paused at presentation 201, in scene one (scene1_first to scene1_last).
  "$bin" --mute --keys 200:p --screenshot-at 1 --screenshot-dir "$shots" 2>"$tmp/err" & pid=$!
  wait_window || fail "$wm: no window"
  wait_presented "$shots" 1 || fail "$wm: nothing presented"
  wait_for 300 shot_at_least 201
  [ "$n" = 201 ] || fail "$wm: not held at 201 but at $n"
  # Right ends the pause there: scene two plays, at 50 frames a second
  # (15 s), until 'p' holds one of its frames.
  press Right
  wait_for 300 shot_at_least "$scene2_first" || fail "$wm: after Right, no frame of scene two came (the last is $n)"
  n=$(hold) || fail "$wm: 'p' did not hold the show after Right"
  [ "$n" -ge "$scene2_first" ] && [ "$n" -le "$scene2_last" ] ||
    fail "$wm: after Right the held frame is $n, not in scene two ($scene2_first to $scene2_last)"
  as_headless "$n"
  echo "ok: $wm: Right from a pause in scene one, then 'p' and F12: frame $n, as headless"

  # Home: the start-up again, and soon scene one: a frame held there is
  # again the headless one.
  press p
  press Home
  n=$(hold) || fail "$wm: 'p' did not hold the show after Home"
  [ "$n" -lt "$scene2_first" ] || fail "$wm: after Home the held frame is $n, not before scene two"
  as_headless "$n"
  echo "ok: $wm: Home, then 'p' and F12: frame $n, as headless"

  kill -0 "$pid" 2>/dev/null || fail "$wm: the show ended: $(cat "$tmp/err")"
  escape_ends "$wm"
  [ -z "$(own_lines "$tmp/err")" ] || fail "$wm: said: $(cat "$tmp/err")"

  # Right held down: each of the key's repeats moves one scene at most and
  # none waits behind a seek, so the show is soon a cycle on (the
  # screenshot of scene three's first frame in the second cycle, written
  # as the show lands there), and once the key is let go it plays on from
  # where it stands, the window answering at once: F12 names a frame, and
  # 'p' then holds one no more than a scene later. That frame is the
  # headless run's: Right changes nothing but what is seen.
  far=$((cycle + scene3_first))
  "$bin" --mute --screenshot-at "1,$far" --screenshot-dir "$shots" >"$tmp/out" 2>"$tmp/err" & pid=$!
  wait_window || fail "$wm: held Right: no window"
  wait_presented "$shots" 1 || fail "$wm: held Right: nothing presented"
  wait_for 300 shot_at_least "$scene1_first" || fail "$wm: held Right: scene one never came"
  wait_for 300 focused || fail "$wm: held Right: no focus"
  xdotool keydown Right
  wait_presented "$shots" "$far" || { xdotool keyup Right; fail "$wm: held Right: presentation $far never came"; }
  xdotool keyup Right
  let_go=$(shown) || fail "$wm: held Right: F12 wrote nothing after the key was let go"
  n=$(hold) || fail "$wm: held Right: 'p' did not hold the show"
  [ "$n" -ge "$let_go" ] && [ "$n" -le $((let_go + scene5_last - scene5_first + 1 + fade + 500)) ] ||
    fail "$wm: held Right: let go at $let_go, held at $n: seeks went on after the key"
  as_headless "$n"
  echo "ok: $wm: Right held through a cycle, let go at $let_go, held at $n, as headless"
  stop_show
  stop_wm
done

# A start so far away that the window would wait for hours: the window
# opens at once and its title says how far the seek has come, and Escape,
# the close button and a signal end the run meanwhile.
seeking_window() {
  swid=$(xdotool search --onlyvisible --name '^ZANTRIVO: seeking to presentation 999999999: [0-9]+ played, 0 %$' 2>/dev/null | head -n1)
  [ -n "$swid" ]
}
# The title's count goes on.
played() { xprop -id "$swid" WM_NAME 2>/dev/null | sed -n 's/.*: \([0-9]*\) played.*/\1/p'; }
moved_on() { [ "$(played)" -gt "$1" ] 2>/dev/null; }
seeking_focused() {
  xdotool windowfocus "$swid" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$swid" ]
}
while read -r way status; do
  "$bin" --mute --start 999999999 >"$tmp/out" 2>"$tmp/err" & pid=$!
  wait_for 300 seeking_window || fail "far start: no window saying it is seeking: $(xdotool search --name ZANTRIVO getwindowname 2>&1)"
  first=$(played)
  wait_for 300 moved_on "$first" || fail "far start: the title stays at $first played"
  case $way in
    escape) wait_for 300 seeking_focused || fail "far start: no focus"; xdotool key Escape ;;
    close) "$XCTL" close "$swid" ;;
    signal) kill -TERM "$pid" ;;
  esac
  wait_exit "$pid" 300
  rc=$?
  [ "$rc" = "$status" ] || fail "far start: $way: status $rc, wanted $status"
  pid=""
  [ -z "$(own_lines "$tmp/err")" ] || fail "far start: $way: said: $(cat "$tmp/err")"
  echo "ok: far start, seeking, ended by $way: status $rc"
done <<'END'
escape 0
close 0
signal 143
END
echo "window_seek: ok"
