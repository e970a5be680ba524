#!/usr/bin/env bash
# F12 in the exe's window under Wine keeps the Linux program's rule: one
# line on stdout naming the file, and a PNG with the pixels the Linux
# program writes for that presentation. Into a folder that cannot be
# written it is one line on stderr, the show goes on, and Escape then ends
# it with status 1.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
in_xvfb "$0" "$@"
native=${ZANTRIVO_NATIVE:-$here/../../build/zantrivo}
[ -x "$native" ] || fail "no Linux program at $native (ZANTRIVO_NATIVE)"
tmp=$(mktemp -d)
ro=$tmp/ro
mkdir "$ro" "$tmp/shots" "$tmp/linux"
trap 'stop_show; mountpoint -q "$ro" && umount "$ro"; rm -rf "$tmp"; wine_done' EXIT
alsa_device "$tmp"

# The frame 'p' holds from the second presentation on, as the Linux
# program's headless run writes it (the golden check vouches that the
# exe's frames are the same).
"$native" --headless --mute --keys 1:p --dump-frames "$tmp/d" || fail "Linux headless run"
last=$(ls "$tmp/d" | sort | tail -n 1)
number=${last#frame-}; number=${number%.ppm}
"$native" --headless --mute --keys 1:p --screenshot-at "$((10#$number))" --screenshot-dir "$tmp/linux" ||
  fail "Linux --screenshot-at $number"
linux=$tmp/linux/zantrivo-$number.png
[ -s "$linux" ] || fail "the Linux program wrote no zantrivo-$number.png: $(ls "$tmp/linux")"
"$XCTL" warp 0 0  # the pointer off the window, as headless

# 1. Once the window shows that frame, F12: the line, then the file it
# names, and the run still ends with status 0 and nothing on stderr.
"$WINE" "$exe" --mute --keys 1:p --screenshot-dir "$tmp/shots" >"$tmp/out" 2>"$tmp/err" & pid=$!
wait_window || fail "no window titled ZANTRIVO"
wait_for 300 shot_is "$linux" || fail "the window does not show $last"
press F12
shot=$tmp/shots/zantrivo-$number.png
wait_for 300 grep -qx "zantrivo: wrote $shot" "$tmp/out" || fail "F12 said: $(cat "$tmp/out")"
[ "$(wc -l <"$tmp/out")" -eq 1 ] || fail "F12 said more than one line: $(cat "$tmp/out")"
[ "$(identify -format '%m %wx%h' "$shot" 2>/dev/null)" = "PNG 256x256" ] || fail "F12 wrote no 256 x 256 PNG"
same_image "$shot" "$linux" || fail "the F12 picture is not the Linux program's zantrivo-$number.png"
bytes=$(cmp -s "$shot" "$linux" && echo "the same bytes" || echo "the same pixels")
escape_ends "F12"
[ ! -s "$tmp/err" ] || fail "F12 said on stderr: $(cat "$tmp/err")"
echo "ok: F12: $(cat "$tmp/out"), $bytes as the Linux program's"

# 2. A folder that cannot be written: root writes into any folder whatever
# its mode, so it is a read-only mount, or without mounts a folder without
# write permission where that binds (not root).
if mount -t tmpfs -o ro,size=64k tmpfs "$ro" 2>/dev/null; then :
elif [ "$(id -u)" -ne 0 ]; then chmod 555 "$ro"
else
  echo "screenshot: SKIP the unwritable folder: mount not permitted, and root writes anywhere"
  echo "screenshot: ok"
  exit 0
fi
"$WINE" "$exe" --mute --keys 1:p --screenshot-dir "$ro" >"$tmp/out" 2>"$tmp/err" & pid=$!
wait_window || fail "unwritable: no window"
wait_for 300 shot_is "$linux" || fail "unwritable: the window does not show $last"
press F12
wait_for 300 grep -q "screenshot" "$tmp/err" || fail "F12 into $ro: nothing said"
kill -0 "$pid" 2>/dev/null || fail "F12 into $ro: the show ended"
press Escape
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 1 ] || fail "F12 into $ro: Escape after it: status $rc, wanted 1"
[ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -Eq "^zantrivo: cannot write screenshot $ro/zantrivo-$number.png: .+$" "$tmp/err" ||
  fail "F12 into $ro: said: $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "F12 into $ro: said on stdout: $(cat "$tmp/out")"
[ -z "$(ls -A "$ro")" ] || fail "F12 into $ro left: $(ls -A "$ro" | tr '\n' ' ')"
echo "ok: F12: $(cat "$tmp/err")"
echo "screenshot: ok"
