#!/usr/bin/env bash
# The switch keys in a real window, sent with xdotool: '8' shows the frame
# rate and counter in the top left corner and hides them again, and 'w'
# steps the background through its four modes and back. Scripted P keys
# pause scene one at fixed presentations; while it stands still xdotool
# presses the key under test and P to go on, so every paused picture is
# known: it is compared with the same presentation of a headless run with
# the same keys, and its look with what the mode or switch should show.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
"$XCTL" warp 0 0  # the pointer off the window, as headless

grab() { find_window && import -window "$wid" "$tmp/$1.png" 2>/dev/null; }
# The most common colour in the sky above the waves, as #RRGGBB.
sky() {
  convert "$tmp/$1.png" -crop 256x40+0+40 +repage -format %c histogram:info: |
    sort -rn | head -n1 | grep -o '#[0-9A-F]\{6\}'
}
# Pure white pixels where the rate display goes (scene one has none there).
white_corner() {
  convert "$tmp/$1.png" -crop 128x32+0+0 +repage -fill black +opaque white -fill white -opaque white \
    -format "%[fx:int(w*h*mean)]" info:
}

# run NAME KEY STOPS...: the window paused after each presentation in
# STOPS (it stands at the one after); at every stop but the last, KEY and
# then P. Grabs NAME-1.png, NAME-2.png, ... and the headless frames of the
# same keys as NAME-ref-1.png, ... (each headless run ends in its pause).
run() {
  local name=$1 key=$2 keys="" i=0 stop
  shift 2
  for stop in "$@"; do keys="$keys,$stop:p"; done
  "$bin" --no-osd --mute --keys "${keys#,}" --screenshot-at 1 --screenshot-dir "$tmp/shots" >"$tmp/out" 2>"$tmp/err" & pid=$!
  wait_window || fail "$name: no window"
  wait_presented "$tmp/shots" 1 || fail "$name: nothing presented"
  local script=""
  for stop in "$@"; do
    i=$((i + 1))
    wait_for 300 paused_at "$stop" "$tmp/$name-$i" || fail "$name: never paused at $stop"
    script="$script,$stop:p"
    "$bin" --headless --mute --keys "${script#,}" --screenshot-at $((stop + 1)) --screenshot-dir "$tmp/h" ||
      fail "$name: headless run to $stop"
    mv "$tmp/h/zantrivo-$(printf %05d $((stop + 1))).png" "$tmp/$name-ref-$i.png"
    same_image "$tmp/$name-$i.png" "$tmp/$name-ref-$i.png" || [ "$name" = rate ] ||
      fail "$name: the window at stop $i is not presentation $((stop + 1)) of the headless run"
    [ $i -eq $# ] && break
    press "$key"
    press p
    # Headless, a pump that finds nothing in the pause takes the next
    # scripted key at once; a key without a command ('3') takes that turn,
    # as the window's key releases do, and the next P waits for its stop.
    script="$script,$stop:$key,$stop:p,$stop:3"
  done
  escape_ends "$name"
}
# paused_at STOP NAME: the window stands at the presentation after STOP
# (its F12 says so), grabbed as NAME.png.
paused_at() { held_at $(( $1 + 1 )) && grab b && cp "$tmp/b.png" "$2.png"; }

# 'w': mode 2 (the sky) as scene one sets it, 3 (kept: nothing is
# cleared, the rays pile up), 0 (black), 1 (white), 2 again.
run bg w 150 250 350 450 550
"$bin" --headless --mute --keys 150:p,150:p,150:3,250:p --screenshot-at 251 --screenshot-dir "$tmp/h" || fail "headless, no w"
same_image "$tmp/bg-2.png" "$tmp/h/zantrivo-00251.png" && fail "w once: the picture is cleared as before"
for want in "1 #000070" "3 #000000" "4 #FFFFFF" "5 #000070"; do
  set -- $want
  [ "$(sky "bg-$1")" = "$2" ] || fail "w, stop $1: the sky is $(sky "bg-$1"), wanted $2"
done
same_image "$tmp/bg-1.png" "$tmp/bg-5.png" && fail "w: stops 1 and 5 are the same picture"

# '8': no display, the display (white digits in the corner, and nothing
# else changed but the digits), none again. The window's measured rate
# differs from the headless one, so only the picture outside the corner
# is compared there.
run rate 8 150 250 350
for want in "1 0" "3 0"; do
  set -- $want
  [ "$(white_corner "rate-$1")" -eq 0 ] || fail "8: white in the corner at stop $1"
  same_image "$tmp/rate-$1.png" "$tmp/rate-ref-$1.png" || fail "8: stop $1 is not the headless picture"
done
[ "$(white_corner rate-2)" -gt 100 ] || fail "8: no rate display (white pixels: $(white_corner rate-2))"
"$bin" --headless --mute --keys 150:p,150:p,150:3,250:p --screenshot-at 251 --screenshot-dir "$tmp/h" || fail "headless, no 8"
corner_off() { convert "$tmp/$1" -fill black -draw "rectangle 0,0 127,31" "$tmp/off-$1"; }
corner_off rate-2.png
cp "$tmp/h/zantrivo-00251.png" "$tmp/no8.png"
corner_off no8.png
same_image "$tmp/off-rate-2.png" "$tmp/off-no8.png" || fail "8: more than the corner changed"
same_image "$tmp/rate-2.png" "$tmp/no8.png" && fail "8: the same picture as without it"
echo "window_switches: ok"
