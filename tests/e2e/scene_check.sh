#!/usr/bin/env bash
# The scenes against an independent computation: tools/check_scenes.py
# rebuilds in plain Python every frame and sample of a keyless headless run
# after the start-up (here the grey fade and the start of scene one) and
# the generator counts and parameters known there, and they all match;
# one pixel changed in the dump, it names that presentation and pixel.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
tools="$here/../../tools"
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

# Scene one's first 171 frames: its set-up's draws and bar, the fans, the
# dots, the waves, the scroll text and its rasters; in the dump, the red
# of pixel (100, 50) of its eleventh frame flipped. One pass of the check
# (its start-up alone is most of its work) then finds every other frame,
# every sample and every count it knows the same, and that one pixel
# different. Two processes: the suite may have only two cores.
last=$((scene1_first + 170))
p=$((scene1_first + 10))
"$bin" --headless --frames "$last" --dump-frames "$tmp/d" --wav "$tmp/w.wav" || fail "headless run: status $?"
python3 - "$tmp/d/$(printf 'frame-%05d.ppm' "$p")" <<'PY' || fail "cannot change the dump"
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(len(b"P6\n# ZANTRIVO dump\n256 256\n255\n") + 3 * (100 + 256 * 50))
    red = f.read(1)[0]
    f.seek(-1, 1)
    f.write(bytes([red ^ 0x80]))
PY
python3 "$tools/check_scenes.py" "$tmp/d" "$tmp/w.wav" --jobs 2 >"$tmp/log" 2>&1; rc=$?
shown() { grep -q "$1" "$tmp/log" || { cat "$tmp/log"; fail "$2"; }; }
[ $rc -eq 1 ] || { cat "$tmp/log"; fail "status $rc with a pixel changed"; }
shown "^FAIL: first differing presentation $p (cycle 1 scene one frame 11): 1 pixels differ$" "the changed frame not named"
shown "^    (100, 50): expected 0x[0-9A-F]\{6\}, got 0x[0-9A-F]\{6\}$" "the changed pixel not named"
shown "^  cycle 1 scene one: 1 presentations differ, first $p, last $p$" "other frames differ"
[ "$(grep -c "presentations differ" "$tmp/log")" -eq 1 ] || { cat "$tmp/log"; fail "frames outside scene one differ"; }
shown "^sound of presentations $((startup + 1)) \.\. $last: all $(((last - startup) * 882)) samples match$" "the sound differs"
shown "rand15 draws at 1 1 frames: *[0-9]* $" "no generator count of scene one"
! grep -q "(expected" "$tmp/log" || { cat "$tmp/log"; fail "a generator count or parameter differs"; }
echo "scene_check: ok"
