#!/usr/bin/env bash
# The window's sound under Wine. With no sound device (Wine's sound drivers
# left out) the show runs silent: status 0 and one warning line. With a
# device (ALSA's null device, recorded into a file) PlaySound plays the
# loop, nothing is said, and the --wav capture of the window run is the
# start-up noise from its first sample, for as long as the start-up took
# there, then after a short stretch of the first bar (scene one's set-up)
# the second bar from its first sample, as in the headless run.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
in_xvfb "$0" "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; wine_done' EXIT
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"

# 1. No device.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=d" zantrivo --frames 150 2>"$tmp/err"; rc=$?
[ $rc -eq 0 ] || fail "no device: status $rc ($(cat "$tmp/err"))"
[ "$(cat "$tmp/err")" = "zantrivo: warning: no sound device (no wave output device); the show runs silent" ] ||
  fail "no device: said: $(cat "$tmp/err")"
wine_done

# 2. A device.
alsa_device "$tmp" "$tmp/device.raw"
zantrivo --headless --frames 150 --wav "$tmp/headless.wav" || fail "headless run"
zantrivo --frames 1250 --wav "$tmp/window.wav" 2>"$tmp/err"; rc=$?
[ $rc -eq 0 ] || fail "device: status $rc ($(cat "$tmp/err"))"
[ ! -s "$tmp/err" ] || fail "device: said: $(cat "$tmp/err")"
python3 - "$tmp/device.raw" "$tmp/headless.wav" "$tmp/window.wav" "$startup" <<'PY' || fail "device: the sound is not the show's"
import struct, sys
raw = open(sys.argv[1], "rb").read()
played = struct.unpack("<%dh" % (len(raw) // 2), raw[:len(raw) // 2 * 2])
loud = sum(1 for v in played if abs(v) > 64)
print("device: %d samples, %d of them above the noise floor" % (len(played), loud))
assert loud > 44100, "the device played (almost) nothing"
def samples(path):
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and struct.unpack("<I", data[4:8])[0] == len(data) - 8, path
    return struct.unpack("<%dh" % ((len(data) - 44) // 2), data[44:])
ref, cap = samples(sys.argv[2]), samples(sys.argv[3])
print("window capture: %d samples (%.1f s)" % (len(cap), len(cap) / 44100))
assert len(cap) > 44100, "the capture holds less than a second"
noise = next((i for i, (a, b) in enumerate(zip(cap, ref)) if a != b), len(cap))
startup = int(sys.argv[4])
second = ref[startup * 882:startup * 882 + 4410]  # headless, after the start-up
at = next((i for i in range(noise, noise + 44100) if cap[i:i + 4410] == second), None)
print("window capture: the noise for %d samples, then %s" % (noise, "the second bar at %d" % at if at else "SOMETHING ELSE"))
assert noise >= 441, "the capture does not begin with the start-up noise"
assert at is not None, "the noise is not followed by the second bar within a second"
PY
echo "sound: ok"
