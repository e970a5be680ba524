#!/usr/bin/env bash
# The real window under Xvfb: title and size, centring, snapping back after
# a resize, Escape and closing the window both ending with status 0.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${XCTL:-}" ] || { echo "FAIL: XCTL not set"; exit 1; }
if [ -z "${DISPLAY:-}" ] || [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$here/window.sh" "$@"
fi
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }
wait_window() {
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^ZANTRIVO$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}
wait_exit() {  # pid, seconds: the exit status, or 124 when still running
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  return 124
}

# 1. Title, size, centring, resize undone, Escape.
"$bin" & pid=$!
wait_window || fail "no window titled ZANTRIVO"
[ "$(xdotool getwindowname "$wid")" = "ZANTRIVO" ] || fail "title"
read -r x y w h < <(geometry "$wid")
[ "$w $h" = "256 256" ] || fail "client area $w x $h"
[ "$x $y" = "384 256" ] || fail "not centred: at $x,$y"
xdotool windowsize "$wid" 400 300
sleep 1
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
echo "window: ok"
