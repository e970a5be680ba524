#!/usr/bin/env bash
# The command line: help, version, bad options, and no display without --headless.
set -u
bin=$1
fail() { echo "FAIL: $*"; exit 1; }
tmp0=$(mktemp -d)
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

"$bin" --help | grep -q -- "--headless" || fail "--help does not list --headless"
"$bin" --version | grep -q "^zantrivo " || fail "--version"

for args in "--frames" "--frames 0" "--frames x" "--bogus" "--keys 1" "--pointer 3" \
            "--start 0" "--start-scene $((scenes + 1))" "--headless --start 301 --frames 300" \
            "--record /nonexistent/x.mp4 --start $((record + 1))" "--record x.mp4 --record-size 4k" \
            "--headless --start-scene 2 --screenshot-at $((scene2_first - 1))"; do
  err=$("$bin" $args 2>&1 >/dev/null); rc=$?
  [ $rc -eq 2 ] || fail "'$args' exited $rc, wanted 2"
  [ "$(printf '%s\n' "$err" | head -n1 | grep -c "zantrivo:")" -eq 1 ] || fail "'$args' said: $err"
  printf '%s' "$err" | grep -q -- "--help" || fail "'$args' gives no usage hint"
done

# --help lists the keys after the options.
"$bin" --help | sed -n '/^keys:$/,$p' | grep -q "^  F12 " || fail "--help does not list the keys"

# Options that cannot apply: one line, status 2, before anything starts.
while IFS='|' read -r args line; do
  err=$(cd "$tmp0" && "$bin" $args 2>&1 >/dev/null); rc=$?
  [ $rc -eq 2 ] && [ "$err" = "zantrivo: $line" ] || fail "'$args': status $rc, said: $err"
done <<'END'
--headless --scale 2|--scale needs a window or a recording: not with --headless
--headless --fullscreen|--fullscreen needs a window: not with --headless
--record x.mp4 --fullscreen|--fullscreen needs a window: not with --record
--headless --mute --wav x.wav|--mute with --wav would capture nothing: give one or the other
--pointer 5,5 --frames 3|--pointer is for headless runs: in a window the pointer is the mouse's
--headless --unpaced --frames 3|--unpaced needs a window: not with --headless
--record x.mp4 --unpaced|--unpaced needs a window: not with --record
--headless --quiet --frames 3|--quiet is for recordings: not without --record
--quiet|--quiet is for recordings: not without --record
--record x.flac --record-size 720p|--record-size is for pictures: not with --record of the sound alone
--record x.webm --record-size 1080p --scale 2|--record-size sets the scale itself: not with --scale
--headless --start 400 --keys 300:p --frames 500 --wav x.wav|cannot reach --start 400: the keys pause the show at presentation 301
--start 400 --keys 300:p --frames 500|cannot reach --start 400: the keys pause the show at presentation 301
END
[ -z "$(ls -A "$tmp0")" ] || fail "a refused run left: $(ls -A "$tmp0")"

# A screenshot after the run's last presentation: one warning at the end.
err=$(cd "$tmp0" && "$bin" --headless --frames 3 --screenshot-at 2,5 2>&1 >/dev/null); rc=$?
[ $rc -eq 0 ] && [ "$err" = "zantrivo: warning: no screenshot of presentation 5: the run ended after 3" ] ||
  fail "--screenshot-at past --frames: status $rc, said: $err"
[ "$(ls "$tmp0")" = zantrivo-00002.png ] || fail "--screenshot-at past --frames wrote: $(ls "$tmp0")"
rm -f "$tmp0"/*
# One that a seek passes over unseen: one warning line too.
err=$(cd "$tmp0" && "$bin" --headless --mute --frames $((scene2_first + 2)) --keys 300:right \
  --screenshot-at 2,500,$((scene2_first + 1)),$((scene2_first + 5)) 2>&1 >/dev/null); rc=$?
[ $rc -eq 0 ] && [ "$err" = "zantrivo: warning: no screenshot of presentation 500: a seek passed over it unseen
zantrivo: warning: no screenshot of presentation $((scene2_first + 5)): the run ended after $((scene2_first + 2))" ] ||
  fail "--screenshot-at passed over by Right: status $rc, said: $err"
[ "$(ls "$tmp0" | tr '\n' ' ')" = "zantrivo-00002.png zantrivo-0$((scene2_first + 1)).png " ] ||
  fail "--screenshot-at passed over by Right wrote: $(ls "$tmp0")"
rm -rf "$tmp0"

# No display: one line that points at --headless, status 2.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 5 2>&1 >/dev/null); rc=$?
[ $rc -eq 2 ] || fail "no display: exit $rc, wanted 2"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "no display: more than one line: $err"
printf '%s' "$err" | grep -q -- "--headless" || fail "no display: message does not mention --headless: $err"
# Each way of having none says which display and what to do, in one line.
while IFS='|' read -r display line; do
  err=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" "$bin" --frames 5 2>&1 >/dev/null); rc=$?
  [ $rc -eq 2 ] && [ "$err" = "zantrivo: $line" ] || fail "DISPLAY='$display': status $rc, said: $err"
done <<'END'
|no display: DISPLAY is empty (use --headless without a display)
:65000|cannot open display :65000 (use --headless without a display)
END

# GNU's --option=value is --option value, its refusals word for word; a
# switch takes no value.
for pair in "--frames=0|--frames 0" "--start-scene=0|--start-scene 0" "--keys=x|--keys x" "--scale=9|--scale 9"; do
  joined=$("$bin" ${pair%|*} 2>&1 >/dev/null); rc=$?
  apart=$("$bin" ${pair#*|} 2>&1 >/dev/null)
  [ $rc -eq 2 ] && [ "$joined" = "$apart" ] || fail "'${pair%|*}': status $rc, said: $joined; '${pair#*|}' says: $apart"
done
tmp1=$(mktemp -d)
"$bin" --headless --frames=3 --dump-frames="$tmp1/d" --start-scene=1 --frames=$((scene1_first + 1)) ||
  fail "--frames=N and the like are refused"
[ "$(ls "$tmp1/d" | wc -l)" -eq 2 ] || fail "--frames=N from --start-scene=1 dumped $(ls "$tmp1/d" | wc -l) frames"
rm -rf "$tmp1"
err=$("$bin" --headless=1 2>&1 >/dev/null); rc=$?
[ $rc -eq 2 ] && [ "$(printf '%s\n' "$err" | head -n1)" = "zantrivo: option --headless takes no value" ] ||
  fail "--headless=1: status $rc, said: $err"
# A scene out of range says the range, too small or too large.
for n in 0 $((scenes + 1)); do
  err=$("$bin" --start-scene $n 2>&1 >/dev/null | head -n1)
  [ "$err" = "zantrivo: bad value for --start-scene: '$n' (a scene number from 1 to $scenes)" ] ||
    fail "--start-scene $n said: $err"
done

# A dump directory that cannot be made is an error before anything runs.
tmp=$(mktemp -d); touch "$tmp/file"
"$bin" --headless --frames 3 --dump-frames "$tmp/file/sub" 2>/dev/null; rc=$?
[ $rc -ne 0 ] || fail "unusable dump directory reported success"
rm -rf "$tmp"
echo "cli: ok"
