#!/usr/bin/env bash
# Every file the show writes, into a folder that cannot be written (a
# read-only mount) and onto a full disk (/dev/full where a file is named, a
# 64 KiB tmpfs with 4 KiB left for the folder outputs, so writes start and
# then fail): one line on stderr naming the file and the cause, status 1,
# and nothing left behind under a final name. F12 in a real window too.
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
ro=$tmp/ro full=$tmp/full
mkdir "$ro" "$full"
# The mounts go first, then whatever window_check does at exit.
eval "set -- $(trap -p EXIT)"
window_exit=${3:-}
cleanup() {
  mountpoint -q "$ro" && umount "$ro"
  mountpoint -q "$full" && umount "$full"
  eval "$window_exit"
}
trap cleanup EXIT

# Root writes into any folder whatever its mode, so the unwritable one is
# a read-only mount; without mounts, a folder without write permission
# stands in for it where that binds (not root), and the full disk is left out.
mounts=yes
if mount -t tmpfs -o ro,size=64k tmpfs "$ro" 2>/dev/null &&
   mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  erofs="Read-only file system"
elif [ "$(id -u)" -ne 0 ]; then
  mounts=no
  chmod 555 "$ro"
  erofs="Permission denied"
  echo "output_faults: mount not permitted: a folder without write permission instead, no full-disk cases"
else
  mounts=no
  echo "output_faults: SKIP the unwritable and full-folder cases: mount not permitted, and root writes anywhere"
fi

# Leaves 4 KiB free on the small tmpfs.
refill() {
  rm -rf "${full:?}"/*
  dd if=/dev/zero of="$full/fill" bs=4k count=15 status=none
}

# expect LINE DIR WANT... -- ARGS...: run, then check the status, the one
# line (a regular expression, anchored) and that DIR (unless "-") holds
# exactly WANT.
expect() {
  local line=$1 dir=$2 err rc
  shift 2
  local want=()
  while [ "$1" != -- ]; do want+=("$1"); shift; done
  shift
  err=$("$bin" "$@" 2>&1 >/dev/null); rc=$?
  [ $rc -eq 1 ] || fail "$*: status $rc, wanted 1 (said: $err)"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$*: more than one line: $err"
  printf '%s\n' "$err" | grep -Eq "^zantrivo: $line\$" || fail "$*: said: $err"
  [ "$dir" = - ] || [ "$(ls -A "$dir" | sort | tr '\n' ' ')" = "$(printf '%s\n' "${want[@]}" | sed '/^$/d' | sort | tr '\n' ' ')" ] ||
    fail "$*: $dir holds: $(ls -A "$dir" | tr '\n' ' ')"
  echo "ok: $err"
}

# The window has shown a presentation: before the first it is all black,
# so a lit pixel means one has been drawn (F12 then has a picture to write).
# colourful: one of scene one, with more than the start-up's three colours:
# F12 writes the frame on screen at once, and a start-up frame makes a PNG
# small enough for the 4 KiB a full disk below has left.
presented() {
  local w
  w=$(xdotool search --name '^ZANTRIVO$' 2>/dev/null | head -n1) && [ -n "$w" ] &&
    import -window "$w" "$tmp/lit.png" 2>/dev/null &&
    [ "$(convert "$tmp/lit.png" -format '%[fx:maxima>0]' info:)" = 1 ]
}
colourful() { presented && [ "$(convert "$tmp/lit.png" -format %k info:)" -gt 10 ]; }

# F12 in the window, once it shows a presentation (or the picture WAIT
# asks for): the line, and the show goes on until Escape, which then ends
# it with status 1. The waits are for events; their limits only guard
# against a hang.
f12() {
  local dir=$1 line=$2 rc
  "$bin" --mute --screenshot-dir "$dir" 2>"$tmp/err" & pid=$!
  wait_window || fail "F12: no window"
  wait_for 300 "${3:-presented}" || fail "F12 into $dir: nothing presented"
  press F12
  wait_for 300 grep -q "screenshot" "$tmp/err" || fail "F12 into $dir: nothing said"
  kill -0 "$pid" 2>/dev/null || fail "F12 into $dir: the show ended"
  press Escape
  wait_exit "$pid" 300; rc=$?
  pid=""
  [ $rc -eq 1 ] || fail "F12 into $dir: Escape after it: status $rc, wanted 1"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] && grep -Eq "^zantrivo: $line\$" "$tmp/err" ||
    fail "F12 into $dir: said: $(cat "$tmp/err")"
  echo "ok: F12: $(cat "$tmp/err")"
}

# A file named on the command line: /dev/full takes nothing and stays.
expect "cannot write WAV file /dev/full: No space left on device" - -- \
  --headless --frames 5 --wav /dev/full
[ -c /dev/full ] || fail "/dev/full is no longer the device"

if [ -w "$ro" ] && [ $mounts = no ]; then
  exit 0  # root without mounts: nothing here cannot be written
fi

# The unwritable folder.
expect "cannot write frame dump $ro/frame-00001.ppm: $erofs" "$ro" -- --headless --mute --frames 5 --dump-frames "$ro"
expect "cannot create dump directory $ro/sub: $erofs" "$ro" -- --headless --mute --frames 5 --dump-frames "$ro/sub"
expect "cannot create WAV file $ro/x.wav: $erofs" "$ro" -- --headless --frames 5 --wav "$ro/x.wav"
expect "cannot record: cannot create $ro/x.mp4: $erofs" "$ro" -- --record "$ro/x.mp4" --frames 5 --quiet
expect "cannot write screenshot $ro/zantrivo-00003.png: $erofs" "$ro" -- \
  --headless --mute --frames 5 --screenshot-at 3 --screenshot-dir "$ro"
expect "cannot create screenshot directory $ro/sub: $erofs" "$ro" -- --headless --frames 5 --screenshot-dir "$ro/sub"
f12 "$ro" "cannot write screenshot $ro/zantrivo-[0-9]{5}.png: $erofs"

[ $mounts = yes ] || exit 0
# The full disk: each output gets as far as the disk allows, then fails.
enospc="No space left on device"
refill
expect "cannot write frame dump $full/frame-00001.ppm: $enospc" "$full" fill -- \
  --headless --mute --frames 5 --dump-frames "$full"
refill
expect "cannot write WAV file $full/x.wav: $enospc" "$full" fill -- --headless --frames 500 --wav "$full/x.wav"
# Through a link onto the full disk: the link's target stays as it was.
refill
echo old > "$full/t.wav"
ln -sf "$full/t.wav" "$tmp/link.wav"
expect "cannot write WAV file $tmp/link.wav: $enospc" "$full" fill t.wav -- --headless --frames 500 --wav "$tmp/link.wav"
[ -L "$tmp/link.wav" ] && [ "$(cat "$full/t.wav")" = old ] || fail "a failed WAV through a link changed the link or its target"
refill
expect "cannot record: ffmpeg failed with status [0-9]+: .*$enospc" "$full" fill -- \
  --record "$full/x.mkv" --frames 300 --quiet
refill
expect "cannot write screenshot $full/zantrivo-00150.png: $enospc" "$full" fill -- \
  --headless --mute --frames 200 --screenshot-at 150 --screenshot-dir "$full"
refill
f12 "$full" "cannot write screenshot $full/zantrivo-[0-9]{5}.png: $enospc" colourful
[ "$(ls -A "$full")" = fill ] || fail "F12 onto a full disk left: $(ls -A "$full" | tr '\n' ' ')"
echo "output_faults: ok"
