#!/usr/bin/env bash
# Headless screenshots: --screenshot-at writes exactly the listed
# presentations as PNGs equal to the dumped frames, into a folder it makes;
# a folder that cannot be made stops the start with status 1; a write that
# fails is one line and the run goes on to its end, then with status 1.
set -u
bin=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

# Start-up, the first waveform, the last instrument's, mid-scene, the last
# frame; a repeat and one never reached.
"$bin" --headless --mute --frames 200 --dump-frames "$tmp/d" \
  --screenshot-at "200,1,2,$startup,150,150,201" --screenshot-dir "$tmp/s/new" || fail "exit status $?"
want="zantrivo-00001.png zantrivo-00002.png $(printf 'zantrivo-%05d.png' "$startup") zantrivo-00150.png zantrivo-00200.png"
got=$(ls "$tmp/s/new" | tr '\n' ' ')
[ "$got" = "$want " ] || fail "screenshots: $got"
for f in $want; do
  n=${f#zantrivo-}; n=${n%.png}
  [ "$(identify -format '%w %h %z %[channels]' "$tmp/s/new/$f")" = "256 256 8 srgb" ] ||
    fail "$f is not an 8-bit RGB 256 x 256 PNG: $(identify "$tmp/s/new/$f")"
  diff=$(compare -metric AE "$tmp/s/new/$f" "$tmp/d/frame-$n.ppm" null: 2>&1)
  [ "$diff" = "0" ] || fail "$f differs from frame-$n.ppm in $diff pixels"
done

# Without --screenshot-dir, the current folder.
(cd "$tmp" && "$bin" --headless --mute --frames 3 --screenshot-at 3) || fail "current folder run"
[ -f "$tmp/zantrivo-00003.png" ] || fail "no zantrivo-00003.png in the current folder"

touch "$tmp/file"
"$bin" --headless --frames 3 --screenshot-dir "$tmp/file/sub" 2>"$tmp/err"; rc=$?
[ $rc -eq 1 ] || fail "a folder that cannot be made: status $rc"
[ "$(cat "$tmp/err")" = "zantrivo: cannot create screenshot directory $tmp/file/sub: Not a directory" ] ||
  fail "message: $(cat "$tmp/err")"

# Even as root nothing can be created in /proc/self.
"$bin" --headless --mute --frames 20 --screenshot-at 5 --screenshot-dir /proc/self \
  --dump-frames "$tmp/d2" 2>"$tmp/err"; rc=$?
[ $rc -eq 1 ] || fail "a failed screenshot: status $rc"
[ "$(cat "$tmp/err")" = "zantrivo: cannot write screenshot /proc/self/zantrivo-00005.png: No such file or directory" ] ||
  fail "message: $(cat "$tmp/err")"
[ "$(ls "$tmp/d2" | wc -l)" -eq 20 ] || fail "the run did not go on after the failed screenshot"
echo "screenshot_at: ok"
