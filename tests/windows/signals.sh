#!/usr/bin/env bash
# Ctrl+C under Wine (its SIGINT becomes the console's Ctrl+C event) ends
# the exe within a frame with status 130 and its captures completed:
# headless with a WAV file, and in the window while paused, where the
# pause loop's pump sees it.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
in_xvfb "$0" "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; wine_done' EXIT
alsa_device "$tmp"

# whole_wav FILE: the header's sizes agree with the file's.
whole_wav() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
sys.exit(not (len(d) > 44 and struct.unpack("<I", d[4:8])[0] == len(d) - 8
              and struct.unpack("<I", d[40:44])[0] == len(d) - 44))
PY
}

# --forever: it does not end by itself after one cycle, only by Ctrl+C.
"$WINE" "$exe" --headless --forever --wav "$tmp/a.wav" --dump-frames "$tmp/d" 2>"$tmp/err" & pid=$!
# Each dump is put in place whole: its name is the event.
wait_for 600 test -e "$tmp/d/frame-00300.ppm" || fail "headless: no frames"
kill -INT "$pid"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 130 ] || fail "headless Ctrl+C: status $rc"
whole_wav "$tmp/a.wav" || fail "headless Ctrl+C: the WAV file is not whole"
[ ! -s "$tmp/err" ] || fail "headless Ctrl+C: said: $(cat "$tmp/err")"

# The paused picture, from the exe's own headless run: once the window
# shows it, the show is in its pause loop.
zantrivo --headless --mute --keys 1:p --dump-frames "$tmp/p" || fail "headless run of the pause"
last=$(ls "$tmp/p" | sort | tail -n 1)
convert "$tmp/p/$last" "$tmp/paused.png"
"$XCTL" warp 0 0  # the pointer off the window, as headless
"$WINE" "$exe" --keys 1:p --wav "$tmp/b.wav" 2>"$tmp/err" & pid=$!
wait_window || fail "window: no window"
wait_for 300 shot_is "$tmp/paused.png" || fail "window: the paused picture $last never showed"
kill -INT "$pid"
wait_exit "$pid" 300; rc=$?
[ $rc -eq 130 ] || fail "window Ctrl+C while paused: status $rc"
whole_wav "$tmp/b.wav" || fail "window Ctrl+C: the WAV file is not whole"
[ ! -s "$tmp/err" ] || fail "window Ctrl+C: said: $(cat "$tmp/err")"
pid=""
echo "signals: ok"
