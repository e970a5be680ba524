#!/usr/bin/env bash
# The show's keys in a real window, sent with xdotool: P pauses (the
# picture stands still) and resumes, Space in scene two skips to scene
# three, and Escape fades out and ends with status 0.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"

grab() { find_window && import -window "$wid" "$tmp/$1.png" 2>/dev/null; }
# The share of pixels that are not black, in percent, within an optional
# crop of the last grab.
lit() {
  convert "$tmp/$1.png" ${2:+-crop "$2" +repage} -fill white +opaque black -colorspace gray \
    -format "%[fx:int(100*mean)]" info:
}
# Scene two draws its figure on black every frame; scene one's sky leaves
# no black at all, and the grey fades none lit.
in_scene_two() {
  grab now || return 1
  local l
  l=$(lit now)
  [ "$l" -gt 15 ] && [ "$l" -lt 80 ]
}
# Scene three copies the colour picture at (64, 64) as it is, every frame;
# scene two only averages it in, wherever it swings.
picture="$(dirname "$0")/../../assets/picture.ppm"
convert "$picture" -fill white +opaque black "$tmp/picture_mask.png"
in_scene_three() {
  grab now || return 1
  convert "$tmp/now.png" -crop 128x64+64+64 +repage "$tmp/picture_mask.png" \
    -compose multiply -composite "$tmp/picture_now.png"
  same_image "$tmp/picture_now.png" "$picture"
}

# Unpaced, scene one passes in moments, as the show itself paces it
# (pacing.sh checks the window's own pacing).
"$bin" --unpaced & pid=$!
wait_window || fail "no window"
wait_for 20 in_scene_two || fail "scene two never came"

# Paused, the picture stands still; resumed, it moves again.
press p
sleep 0.5
grab a
sleep 0.5
grab b
same_image "$tmp/a.png" "$tmp/b.png" || fail "P: the picture still moves"
press p
sleep 0.5
grab c
same_image "$tmp/b.png" "$tmp/c.png" && fail "P again: the picture stands still"
in_scene_two || fail "left scene two too early"

# Space ends scene two, twelve seconds early; scene three starts at once.
in_scene_three && fail "scene three before Space"
press space
wait_for 3 in_scene_three || fail "Space: scene three did not start"

escape_ends "keys"
echo "window_keys: ok"
