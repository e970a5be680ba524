#!/usr/bin/env bash
# The real window under Xvfb: title and size, centring, snapping back after
# a resize, Escape and closing the window (also while paused, across a
# scene change and during Escape's fade; or destroyed by another client)
# all ending with status 0.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
in_xvfb "$0" "$@"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${E2E_AUDIODRIVER:-dummy} SDL_DISKAUDIOFILE=/dev/null

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }

# 1. Title, size, centring, resize undone, Escape.
"$bin" & pid=$!
wait_window || fail "no window titled ZANTRIVO"
[ "$(xdotool getwindowname "$wid")" = "ZANTRIVO" ] || fail "title"
read -r x y w h < <(geometry "$wid")
[ "$w $h" = "256 256" ] || fail "client area $w x $h"
[ "$x $y" = "384 256" ] || fail "not centred: at $x,$y"
xdotool windowsize "$wid" 400 300
# The next frame's pump snaps it back; a slow build may still be starting.
snapped() { read -r x y w h < <(geometry "$wid"); [ "$w $h $x $y" = "256 256 384 256" ]; }
wait_for 10 snapped
read -r x y w h < <(geometry "$wid")
[ "$w $h" = "256 256" ] || fail "resize not undone: $w x $h"
[ "$x $y" = "384 256" ] || fail "not re-centred after resize: at $x,$y"
import -window "$wid" "${SCREENSHOT_DIR:-/tmp}/zantrivo-window.png" 2>/dev/null || true
xdotool windowfocus --sync "$wid"
xdotool key Escape
wait_exit "$pid" 20; rc=$?
[ $rc -eq 0 ] || fail "Escape: status $rc"

# 2. Closing the window.
"$bin" & pid=$!
wait_window || fail "no window on the second start"
sleep 0.5
"$XCTL" close "$wid"
wait_exit "$pid" 10; rc=$?
[ $rc -eq 0 ] || fail "close: status $rc"
# 3. Closing the window while paused (the pause loop pumps the close) and
# right after Space (the next scene's set-up and grey fade pump nothing).
"$bin" --keys 5:p & pid=$!
wait_window || fail "no window on the third start"
sleep 1
"$XCTL" close "$wid"
wait_exit "$pid" 10; rc=$?
[ $rc -eq 0 ] || fail "close while paused: status $rc"
"$bin" & pid=$!
wait_window || fail "no window on the fourth start"
sleep 0.5
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key space
"$XCTL" close "$wid"
wait_exit "$pid" 10; rc=$?
[ $rc -eq 0 ] || fail "close after Space: status $rc"
pid=""

# 4. The window closed during Escape's grey fade, which presents without
# pumping: by its close button (a message nobody reads any more) and
# destroyed by another client (the fade's presents then fail in X). The
# show is paused first, so that a black window can only be the fade; it is
# stopped and looked at until the fade is seen, closed, and let go on.
# Unpaced, the pause at 150 comes within the settling time, as it did
# before the window's pacing (pacing.sh checks that).
# Either way: status 0 and nothing said.
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
while read -r how; do
  "$bin" --unpaced --scale 3 --keys 150:p 2>"$tmp/err" & pid=$!
  wait_window || fail "fade, $how: no window"
  sleep "${E2E_SETTLE:-1}"  # to the pause at 150; longer for a slow build
  press Escape
  seen=no
  for _ in $(seq 200); do
    kill -STOP "$pid" 2>/dev/null || break
    if import -window "$wid" -crop 96x96+336+336 "$tmp/fade.png" 2>/dev/null &&
       [ "$(convert "$tmp/fade.png" -format '%[max]' info:)" = 0 ]; then
      seen=yes
      break
    fi
    kill -CONT "$pid"
  done
  [ $seen = yes ] || fail "fade, $how: the fade was never seen"
  case $how in
    closed) "$XCTL" close "$wid" ;;
    destroyed) xdotool windowclose "$wid" ;;
  esac
  kill -CONT "$pid"
  wait_exit "$pid" 10; rc=$?
  [ $rc -eq 0 ] || fail "window $how during the fade: status $rc, said: $(cat "$tmp/err")"
  [ -n "$(own_lines "$tmp/err")" ] && fail "window $how during the fade: said: $(cat "$tmp/err")"
done <<'EOF2'
close
destroy
EOF2
# Destroyed while the show runs or is paused, the window is closed as well.
for keys in 1000000:p 5:p; do
  "$bin" --keys $keys 2>"$tmp/err" & pid=$!
  wait_window || fail "destroy: no window"
  sleep 1
  xdotool windowclose "$wid"
  wait_exit "$pid" 10; rc=$?
  [ $rc -eq 0 ] && [ -z "$(own_lines "$tmp/err")" ] || fail "destroyed (--keys $keys): status $rc, said: $(cat "$tmp/err")"
done
pid=""
echo "window: ok"
