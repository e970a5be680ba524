#!/usr/bin/env bash
# The window's on-screen display under Xvfb, at --scale 3 with SDL's disk
# audio driver: a key's note over the top left corner of the picture and
# nowhere else, drawn at the window's own pixels (not in blocks of the
# picture's three), gone once it has faded; the key help on H over the
# middle, gone on H again; the frame dumps and the F12 screenshot never
# hold either; M silences the device and the volume keys scale what it
# plays, while the --wav capture keeps the show's sound whole. What the
# notes say is the run's (tests/show/notice_test.cpp); how they are drawn,
# the display's (tests/unit/osd_test.cpp).
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/device.raw"
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"
"$XCTL" warp 0 0  # the pointer off the window, as headless
# Where the grabs are left for a person to look at.
keep_dir=${SCREENSHOT_DIR:-$(dirname "$bin")}
keep() { cp "$tmp/shot.png" "$keep_dir/window-osd-$1.png" 2>/dev/null; }

grab() { find_window && import -window "$wid" "$tmp/shot.png" 2>/dev/null; }
shows() { grab && osd_looks "$1" "$tmp/shot.png" "$tmp/ref.png" 3; }
# note_after KEY: KEY, then a note over the corner. A note lasts two
# seconds: each try presses again, so each look is at one just come,
# however slow the machine.
note_after() { press "$1" && shows note; }

# The device's sound ($tmp/device.raw, 16-bit mono): "silent" all of it
# since byte $2, a second at least; "peak" the highest sample of its
# last second.
device() {
  python3 - "$1" "$tmp/device.raw" "${2:-0}" <<'PY'
import array, os, sys
what, path, since = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(path, "rb").read()
if what == "silent":
    tail = data[since:]
    sys.exit(0 if len(tail) >= 88200 and tail.count(0) == len(tail) else 1)
tail = array.array("h", data[len(data) - 88200 & ~1:])
print(max(tail))
PY
}
grown() { [ "$(stat -c %s "$tmp/device.raw" 2>/dev/null || echo 0)" -ge "$1" ]; }

"$bin" --scale 3 --keys 200:p --dump-frames "$tmp/d" --wav "$tmp/w.wav" --screenshot-dir "$tmp/shots" \
  >"$tmp/out" 2>"$tmp/err" & pid=$!
wait_window || fail "no window"
# Held at 201 by the scripted P: its dump is the last one.
wait_for 300 test -e "$tmp/d/frame-00201.ppm" || fail "presentation 201 never came"
convert "$tmp/d/frame-00201.ppm" -scale 300% "$tmp/ref.png"

# 1. A key's note (0, the volume up: it is whole already), over the
# corner; faded, the window is the picture again.
wait_for 300 note_after 0 || fail "no note over the top left corner after a key"
keep note
wait_for 300 shot_is "$tmp/ref.png" || fail "the note never faded away"

# 2. F12: the window shows its note, the screenshot only the picture.
wait_for 300 note_after F12 || fail "no note after F12"
wait_for 300 test -e "$tmp/shots/zantrivo-00201.png" || fail "F12 wrote nothing: $(cat "$tmp/out")"
convert "$tmp/d/frame-00201.ppm" "$tmp/dump.png"
same_image "$tmp/shots/zantrivo-00201.png" "$tmp/dump.png" || fail "the F12 screenshot is not the presented picture"

# 3. The help, on H, over the middle; H again takes it away.
press h
wait_for 300 shows help || fail "H: no key help over the middle"
keep help
press h
wait_for 300 shot_is "$tmp/ref.png" || fail "H again: the help stayed"

# 4. M: the device plays silence from then on: once its last second is
# silent (M has been acted on), two more seconds are too.
wait_for 300 grown 88200 || fail "the device played nothing"
press m
last_second_silent() { device silent $(( $(stat -c %s "$tmp/device.raw") - 88200 )); }
wait_for 300 last_second_silent || fail "M: the device still plays sound"
muted_at=$(stat -c %s "$tmp/device.raw")
wait_for 300 grown $((muted_at + 2 * 88200)) || fail "M: the device stopped"
device silent "$muted_at" || fail "M: the device played sound again"
# M again: the paused scene's bar at full volume; five steps down, half
# of it, sample for sample as the device hears it.
press m
full() { p=$(device peak) && [ "$p" -gt 1000 ]; }
wait_for 300 full || fail "M again: the device stayed silent"
# Two seconds more: the last one is all at full volume.
at=$(stat -c %s "$tmp/device.raw")
wait_for 300 grown $((at + 2 * 88200)) || fail "the device stopped"
peak=$(device peak)
for _ in 1 2 3 4 5; do press minus; done
half() { [ "$(device peak)" -eq $((peak * 50 / 100)) ]; }
wait_for 300 half || fail "five steps down: the device's peak is $(device peak), not half of $peak"

escape_ends "osd"
# The capture holds the show's sound whole: its last second, the paused
# bar, peaks where the device's did at full volume.
python3 - "$tmp/w.wav" "$peak" <<'PY' || fail "the --wav capture is not the show's sound at full volume"
import array, sys
data = open(sys.argv[1], "rb").read()[44:]
tail = array.array("h", data[len(data) - 88200 & ~1:])
sys.exit(0 if max(tail) == int(sys.argv[2]) else 1)
PY

# 5. No dump holds a note: every frame is the headless run's (which ends
# in the same pause, with no key left).
"$bin" --headless --keys 200:p --dump-frames "$tmp/h" || fail "headless run"
for f in "$tmp"/h/*.ppm; do
  cmp -s "$f" "$tmp/d/${f##*/}" || fail "the window's dump ${f##*/} is not the headless one"
done
# Then Escape's fade.
[ "$(ls "$tmp/d" | wc -l)" -eq $((201 + fade)) ] || fail "the window dumped $(ls "$tmp/d" | wc -l) frames, not $((201 + fade))"
echo "window_osd: ok"
