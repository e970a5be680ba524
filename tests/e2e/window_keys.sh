#!/usr/bin/env bash
# The show's keys in a real window, sent with xdotool: P pauses (the
# picture stands still) and resumes, Space in scene two skips to scene
# three, and Escape fades out and ends with status 0.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

grab() { find_window && import -window "$wid" "$tmp/$1.png" 2>/dev/null; }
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
# Scene two is presentations scene2_first to scene2_last, scene three
# starts right after (a run from a scene's start to that number is one
# frame): the window is in scene two when its F12 names a presentation of
# that range.
for at in 2:$scene2_first 3:$scene3_first; do
  "$bin" --headless --mute --start-scene "${at%:*}" --frames "${at#*:}" --dump-frames "$tmp/s${at%:*}" ||
    fail "--start-scene ${at%:*}"
  [ "$(ls "$tmp/s${at%:*}")" = "$(printf 'frame-%05d.ppm' "${at#*:}")" ] ||
    fail "scene ${at%:*} starts at $(ls "$tmp/s${at%:*}")"
done
in_scene_two() { n=$(shown) && [ "$n" -ge "$scene2_first" ] && [ "$n" -le "$scene2_last" ]; }
# Held: F12 names the same presentation twice in a row (nothing was
# presented in between), and the picture is the same before and after.
stands_still() {
  local n1 n2
  grab a && n1=$(shown) && n2=$(shown) && grab b && [ "$n1" = "$n2" ] && same_image "$tmp/a.png" "$tmp/b.png"
}
moves() { grab c && ! same_image "$tmp/b.png" "$tmp/c.png"; }

# Scene two, held by a scripted P at its first frame: all the time the
# checks below take, the show spends no presentation of scene two, so it
# cannot run out of it before Space, however slow the machine.
"$bin" --no-osd --start-scene 2 --keys "$scene2_first:p" --screenshot-at "$scene2_first" --screenshot-dir "$tmp/shots" \
  >"$tmp/out" & pid=$!
wait_window || fail "no window"
wait_presented "$tmp/shots" "$scene2_first" || fail "presentation $scene2_first never came"
wait_for 300 stands_still || fail "the scripted P did not hold the show"
in_scene_two || fail "scene two never came (the window shows presentation $n)"

# Resumed, the picture moves; paused, it stands still, in scene two.
press p
wait_for 300 moves || fail "P again: the picture stands still"
press p
wait_for 300 stands_still || fail "P: the picture still moves"
in_scene_two || fail "left scene two too early (presentation $n)"
in_scene_three && fail "scene three before Space"

# Resumed, Space ends scene two, twelve seconds early; scene three starts
# at once: long before its presentation without Space.
press p
press space
wait_for 300 in_scene_three || fail "Space: scene three did not start"
n=$(shown) || fail "F12 in scene three wrote nothing"
[ "$n" -lt "$scene3_first" ] || fail "Space: scene three came at presentation $n, as without Space ($scene3_first)"

escape_ends "keys"
echo "window_keys: ok"
