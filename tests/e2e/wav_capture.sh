#!/usr/bin/env bash
# --wav on the headless backend: 882 samples per presentation from the
# start-up noise on, a header that is right on every way out, the start-up
# pictures and noise against an independent computation, and loud failures.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
tools="$here/../../tools"
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

# The RIFF and data sizes agree with the file, and the data holds $2 samples.
check_wav() {
  local f=$1 samples=$2 size riff data
  size=$(stat -c %s "$f")
  riff=$(od -An -tu4 -j4 -N4 "$f" | tr -d ' ')
  data=$(od -An -tu4 -j40 -N4 "$f" | tr -d ' ')
  [ "$riff" -eq $((size - 8)) ] || fail "$f: RIFF size $riff for $size bytes"
  [ "$data" -eq $((size - 44)) ] || fail "$f: data size $data for $size bytes"
  [ "$(head -c 4 "$f")" = RIFF ] || fail "$f: no RIFF"
  [ -z "$samples" ] || [ "$data" -eq $((samples * 2)) ] || fail "$f: $((data / 2)) samples, wanted $samples"
}

for n in 1 5 120; do
  "$bin" --headless --frames $n --wav "$tmp/$n.wav" || fail "--frames $n: status $?"
  check_wav "$tmp/$n.wav" $((n * 882))
done
[ "$(soxi -r "$tmp/5.wav") $(soxi -c "$tmp/5.wav") $(soxi -b "$tmp/5.wav")" = "44100 1 16" ] || fail "format"

# Escape (after its grey fade) and the frame limit both complete the header.
"$bin" --headless --frames 5000 --keys 150:esc --wav "$tmp/esc.wav" || fail "Escape: status $?"
check_wav "$tmp/esc.wav" ""

# Muted, there would be nothing to capture: the pair is refused, and no
# file made.
err=$("$bin" --headless --frames 10 --mute --wav "$tmp/mute.wav" 2>&1); rc=$?
[ $rc -eq 2 ] && [ "$err" = "zantrivo: --mute with --wav would capture nothing: give one or the other" ] ||
  fail "--mute with --wav: status $rc, said: $err"
[ ! -e "$tmp/mute.wav" ] || fail "--mute with --wav made a file"

# The start-up's presentations from 2 on and their samples, computed anew.
"$bin" --headless --frames "$startup" --dump-frames "$tmp/frames" --wav "$tmp/startup.wav" || fail "start-up run"
python3 "$tools/check_startup.py" "$tmp/frames" "$tmp/startup.wav" > "$tmp/check.log" ||
  { cat "$tmp/check.log"; fail "start-up differs from the independent computation"; }
grep "presentations 2 .. $startup:" "$tmp/check.log"

# Failures: one line, non-zero status.
err=$("$bin" --headless --frames 5 --wav /dev/full 2>&1 >/dev/null); rc=$?
[ $rc -ne 0 ] || fail "/dev/full reported success"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && printf '%s' "$err" | grep -q "cannot write WAV file /dev/full" ||
  fail "/dev/full said: $err"
err=$("$bin" --headless --frames 5 --wav "$tmp/no/such/dir.wav" 2>&1 >/dev/null); rc=$?
[ $rc -ne 0 ] && printf '%s' "$err" | grep -q "cannot create WAV file" || fail "missing directory: $rc $err"
# A write that fails mid-run (a file size limit) ends the run at once.
err=$(bash -c 'ulimit -f 200; trap "" XFSZ; exec "$0" --headless --frames 2000 --wav "$1"' "$bin" "$tmp/big.wav" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "mid-run write failure: status $rc"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && printf '%s' "$err" | grep -q "cannot write WAV file" ||
  fail "mid-run write failure said: $err"
echo "wav_capture: ok"
