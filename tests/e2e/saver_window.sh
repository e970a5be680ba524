#!/usr/bin/env bash
# A screensaver run into a window another program made (--window-id): the
# picture is the headless frame whole-pixel scaled and centred on black at
# whatever size that window has, and follows it through its resizes (a
# preview box smaller than the picture shows its middle); the
# window keeps its size and gets no title or icon from us; the run is
# silent unless --sound; SIGTERM ends it with status 143 and the window
# left as it was; the window destroyed ends it with 0; a window that does
# not exist, or a bad $XSCREENSAVER_WINDOW, is one line and status 2.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"

# Paused from the second frame on, as window_pixels.sh: headless, the pause
# with no key left ends the run, so its last dump is the frame held.
keys=1:p
"$bin" --headless --mute --keys "$keys" --dump-frames "$tmp/d" || fail "headless run"
last=$(ls "$tmp/d" | sort | tail -n 1)
convert "$tmp/d/$last" "$tmp/frame.png"

# want W H: the frame as a W x H window shows it (viewport_fit: the largest
# whole scale that fits, at least 1, the offsets rounded down).
want() {
  local s=$(( $1 / 256 < $2 / 256 ? $1 / 256 : $2 / 256 ))
  [ $s -ge 1 ] || s=1
  local x=$(( ($1 - 256 * s) / 2 )) y=$(( ($2 - 256 * s) / 2 ))
  convert -size "$1x$2" xc:black \( "$tmp/frame.png" -scale $((100 * s))% \) -geometry "$(printf '%+d%+d' $x $y)" \
    -composite "$tmp/want.png"
}
# host_is W H: the host's window has that size and shows the frame so.
host_is() {
  [ "$(geometry "$host" 2>/dev/null | cut -d' ' -f3-)" = "$1 $2" ] &&
    import -window "$host" "$tmp/shot.png" 2>/dev/null && same_image "$tmp/shot.png" "$tmp/want.png"
}
# start_host W H: a window of another client ($host, its process $host_pid).
start_host() {
  rm -f "$tmp/host"
  "$XCTL" window "$1" "$2" >"$tmp/host" & host_pid=$!
  wait_for 300 test -s "$tmp/host" || fail "no host window"
  host=$(cat "$tmp/host")
}
stop_host() { kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null; }
trap '[ "$BASHPID" = "$e2e_main_shell" ] && { stop_show; stop_host; rm -rf "$tmp"; }' EXIT
"$XCTL" warp 0 0  # keep the pointer off the window, as headless

# 1. The picture at the window's size, through two resizes, in a folder
# that stays empty; the disk audio driver would write a file if a sound
# device were opened.
start_host 256 256
mkdir "$tmp/cwd"
(cd "$tmp/cwd" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/device.raw" \
  exec "$bin" --window-id "$(printf '0x%x' "$host")" --keys "$keys") 2>"$tmp/err" & pid=$!
for size in "256 256" "601 530" "200 150" "300 700"; do
  set -- $size
  [ "$size" = "256 256" ] || "$XCTL" resize "$host" "$1" "$2" || fail "$size: the host window was not resized"
  want "$1" "$2"
  wait_for 300 host_is "$1" "$2" ||
    fail "$size: the window differs from $last in $(compare -metric AE "$tmp/shot.png" "$tmp/want.png" null: 2>&1) pixels, its geometry $(geometry "$host")"
  cp "$tmp/shot.png" "$(dirname "$bin")/saver-window-$1x$2.png"  # left beside the program, to look at
done
xprop -id "$host" WM_NAME _NET_WM_NAME _NET_WM_ICON 2>&1 | grep -qv 'not found' &&
  fail "the host window got properties from us: $(xprop -id "$host" WM_NAME _NET_WM_NAME _NET_WM_ICON 2>&1)"
[ ! -e "$tmp/device.raw" ] || fail "a screensaver run without --sound opened the sound device"
kill -TERM "$pid"
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 143 ] || fail "SIGTERM: status $rc, wanted 143"
[ ! -s "$tmp/err" ] || fail "said: $(cat "$tmp/err")"
[ -z "$(ls -A "$tmp/cwd")" ] || fail "the run left: $(ls -A "$tmp/cwd")"
xwininfo -id "$host" >/dev/null 2>&1 || fail "the host window went with the run"
[ "$(geometry "$host" | cut -d' ' -f3-)" = "300 700" ] || fail "the host window's size changed: $(geometry "$host")"

# 2. --sound plays; the host's window destroyed (its client gone) ends
# the run with status 0.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/device.raw" "$bin" --window-id "$host" --sound >/dev/null 2>&1 & pid=$!
wait_for 300 test -s "$tmp/device.raw" || fail "--sound: no sound played"
stop_host
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 0 ] || fail "the host window destroyed: status $rc, wanted 0"

# 3. No window to draw into: one line, status 2.
gone=$host
while IFS='|' read -r env args line; do
  err=$(env $env "$bin" $args 2>&1 >/dev/null); rc=$?
  [ $rc -eq 2 ] && [ "$err" = "zantrivo: $line" ] || fail "'$env $args': status $rc, said: $err"
done <<END
|--window-id $gone|no X window $(printf '0x%x' "$gone") to draw into (--window-id)
XSCREENSAVER_WINDOW=$gone|--root|no X window $(printf '0x%x' "$gone") to draw into (XSCREENSAVER_WINDOW)
XSCREENSAVER_WINDOW=12ab|--root|bad XSCREENSAVER_WINDOW '12ab' (an X window id)
END
echo "saver_window: ok ($last)"
