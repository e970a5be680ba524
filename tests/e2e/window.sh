#!/usr/bin/env bash
# The real window under Xvfb: title and size, centring, snapping back after
# a resize, Escape and closing the window (also while paused, across a
# scene change and during Escape's fade; or destroyed by another client)
# all ending with status 0.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
shots="$tmp/shots"

# 1. Title, size, centring, resize undone, Escape.
placed() { read -r x y w h < <(geometry "$wid"); [ "$w $h $x $y" = "256 256 384 256" ]; }
"$bin" & pid=$!
wait_window || fail "no window titled ZANTRIVO"
[ "$(xdotool getwindowname "$wid")" = "ZANTRIVO" ] || fail "title"
wait_for 300 placed || {
  [ "$w $h" = "256 256" ] || fail "client area $w x $h"
  fail "not centred: at $x,$y"
}
# The window has had the new size before it is looked at again: the
# show's next pumps snap it back.
"$XCTL" resize "$wid" 400 300 || fail "the window was never resized to 400 x 300"
wait_for 300 placed || {
  [ "$w $h" = "256 256" ] || fail "resize not undone: $w x $h"
  fail "not re-centred after resize: at $x,$y"
}
import -window "$wid" "${SCREENSHOT_DIR:-/tmp}/zantrivo-window.png" 2>/dev/null || true
escape_ends "window"

# 2. Closing the window.
"$bin" & pid=$!
wait_window || fail "no window on the second start"
"$XCTL" close "$wid"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 0 ] || fail "close: status $rc"
pid=""
# 3. Closing the window while paused (the pause loop pumps the close) and
# right after Space (the next scene's set-up and grey fade pump nothing).
"$bin" --keys 5:p --screenshot-at 1 --screenshot-dir "$shots" >"$tmp/out" & pid=$!
wait_window || fail "no window on the third start"
wait_presented "$shots" 1 || fail "nothing presented on the third start"
wait_for 300 held || fail "the scripted pause did not hold the show"
"$XCTL" close "$wid"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 0 ] || fail "close while paused: status $rc"
pid=""
"$bin" & pid=$!
wait_window || fail "no window on the fourth start"
press space
"$XCTL" close "$wid"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 0 ] || fail "close after Space: status $rc"
pid=""

# 4. The window closed during Escape's grey fade, which presents without
# pumping: by its close button (a message nobody reads any more) and
# destroyed by another client (the fade's presents then fail in X). The
# show is held first (a scripted P after 150), so that a black window can
# only be the fade; it is stopped and looked at until the fade is seen,
# closed, and let go on. Either way: status 0 and nothing said.
# fade_seen: true with the show stopped on a black frame, or once it has
# ended (gone=yes).
fade_seen() {
  kill -STOP "$pid" 2>/dev/null || { gone=yes; return 0; }
  import -window "$wid" -crop 96x96+336+336 "$tmp/fade.png" 2>/dev/null &&
    [ "$(convert "$tmp/fade.png" -format '%[max]' info:)" = 0 ] && return 0
  kill -CONT "$pid"
  return 1
}
while read -r how; do
  "$bin" --unpaced --scale 3 --keys 150:p --screenshot-at 1 --screenshot-dir "$shots" >"$tmp/out" 2>"$tmp/err" & pid=$!
  wait_window || fail "fade, $how: no window"
  wait_presented "$shots" 1 || fail "fade, $how: nothing presented"
  wait_for 300 held || fail "fade, $how: the scripted pause did not hold the show"
  press Escape
  gone=no
  wait_for 300 fade_seen && [ $gone = no ] || fail "fade, $how: the fade was never seen"
  case $how in
    close) "$XCTL" close "$wid" ;;
    destroy) xdotool windowclose "$wid" ;;
    *) fail "no way to end the window called '$how'" ;;
  esac
  kill -CONT "$pid"
  wait_exit "$pid" 300; rc=$?
  [ $rc -eq 0 ] || fail "window ${how}d during the fade: status $rc, said: $(cat "$tmp/err")"
  pid=""
  [ -n "$(own_lines "$tmp/err")" ] && fail "window ${how}d during the fade: said: $(cat "$tmp/err")"
done <<'EOF2'
close
destroy
EOF2
# Destroyed while the show runs or is paused, the window is closed as well.
# (Running, whenever: even before the first presentation.)
for keys in 1000000:p 5:p; do
  first=$([ $keys = 5:p ] && echo "--screenshot-at 1")
  "$bin" --keys $keys $first --screenshot-dir "$shots" >"$tmp/out" 2>"$tmp/err" & pid=$!
  wait_window || fail "destroy: no window"
  if [ -n "$first" ]; then
    wait_presented "$shots" 1 && wait_for 300 held || fail "destroy: the scripted pause did not hold the show"
  fi
  xdotool windowclose "$wid"
  wait_exit "$pid" 300; rc=$?
  [ $rc -eq 0 ] && [ -z "$(own_lines "$tmp/err")" ] || fail "destroyed (--keys $keys): status $rc, said: $(cat "$tmp/err")"
done
pid=""
echo "window: ok"
