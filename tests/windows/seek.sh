#!/usr/bin/env bash
# Right held down in the exe's window under Wine: each of the key's
# repeats moves one scene at most and none waits behind a seek, so the
# show is soon a cycle on (the screenshot of scene three's first frame in
# the second cycle, written as the show lands there); once the key is let
# go the window answers at once (F12 names a frame), and 'p' then holds
# one no more than a scene later. That frame is the Linux program's
# headless one: Right changes nothing but what is seen.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
in_xvfb "$0" "$@"
native=${ZANTRIVO_NATIVE:-$here/../../build/zantrivo}
[ -x "$native" ] || fail "no Linux program at $native (ZANTRIVO_NATIVE)"
tmp=$(mktemp -d)
trap 'stop_show; rm -rf "$tmp"; wine_done' EXIT
alsa_device "$tmp"
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"
"$XCTL" warp 0 0  # the pointer off the window, as headless
shots=$tmp/shots

# The show holds (its F12 names the same presentation twice) after 'p'.
hold() {
  press p
  wait_for 300 held || return 1
  shown
}
far=$((cycle + scene3_first))
"$WINE" "$exe" --no-osd --screenshot-at "1,$far" --screenshot-dir "$shots" >"$tmp/out" 2>"$tmp/err" & pid=$!
wait_window || fail "no window"
wait_presented "$shots" 1 || fail "nothing presented"
# Scene one has begun: F12 names one of its frames or a later one.
in_scene_one() { local n; n=$(shown) && [ "$n" -ge "$scene1_first" ]; }
wait_for 300 in_scene_one || fail "scene one never came"
wait_for 300 focused || fail "no focus"
xdotool keydown Right
wait_presented "$shots" "$far" || { xdotool keyup Right; fail "presentation $far never came"; }
xdotool keyup Right
let_go=$(shown) || fail "F12 wrote nothing after the key was let go"
n=$(hold) || fail "'p' did not hold the show"
[ "$n" -ge "$let_go" ] && [ "$n" -le $((let_go + scene5_last - scene5_first + 1 + fade + 500)) ] ||
  fail "let go at $let_go, held at $n: seeks went on after the key"
"$native" --headless --mute --start "$n" --frames "$n" --dump-frames "$tmp/d" || fail "Linux headless run to $n"
convert "$tmp/d/frame-$(printf %05d "$n").ppm" "$tmp/want.png"
same_image "$shots/zantrivo-$(printf %05d "$n").png" "$tmp/want.png" || fail "the window's frame $n differs from the headless one"
"$XCTL" close "$wid"
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 0 ] || fail "close: status $rc"
[ ! -s "$tmp/err" ] || fail "said: $(cat "$tmp/err")"
echo "seek: Right held through a cycle, let go at $let_go, held at $n, as headless"
