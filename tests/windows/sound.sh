#!/usr/bin/env bash
# The window's sound under Wine. With no sound device (Wine's sound drivers
# left out) the show runs silent: status 0 and one warning line. With a
# device (ALSA's null device, recorded into a file) PlaySound plays the
# loop, nothing is said, and the --wav capture of the window run is the
# start-up noise from its first sample, for as long as the start-up took
# there, then after a short stretch of the first bar (scene one's set-up)
# the second bar from its first sample, as in the headless run. M and the
# volume keys (- and +, 9 and 0, the keypad's - and +) set what the device
# plays, sample for sample, and the --wav capture keeps the show's sound
# whole.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
in_xvfb "$0" "$@"
tmp=$(mktemp -d)
trap 'stop_show; rm -rf "$tmp"; wine_done' EXIT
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
wine_done

# 3. The viewer's volume, paused at scene two's first frame, where the
# device loops that scene's one-second bar for as long as the pause lasts:
# the headless run's first second from there is the bar as the device
# begins it. Each key's step is waited for on the device (whose file
# starts again with each restart of the loop): its latest loud stretch is
# the bar at the volume the key gives, sample for sample. The capture is
# the bar at full volume from its first sample to its last.
alsa_device "$tmp" "$tmp/keys.raw"
zantrivo --headless --start-scene 2 --frames $((scene2_first + 49)) --wav "$tmp/bar.wav" || fail "keys: headless run"
"$WINE" "$exe" --no-osd --start-scene 2 --keys "$scene2_first:p" --wav "$tmp/keys.wav" 2>"$tmp/err" & pid=$!
wait_window || fail "keys: no window"
# plays PERCENT: the device's last 50 ms, loud, are the bar at PERCENT
# (silent, at 0), as the player scales it: truncated towards zero.
plays() {
  python3 - "$tmp/keys.raw" "$tmp/bar.wav" "$1" <<'PY'
import array, sys
raw = open(sys.argv[1], "rb").read()
played = array.array("h", raw[:len(raw) // 2 * 2])
bar = array.array("h", open(sys.argv[2], "rb").read()[44:])
gain, n = int(sys.argv[3]), 2205
tail = played[-n:]
if len(tail) < n:
    sys.exit(1)
if gain == 0:
    sys.exit(0 if not any(tail) else 1)
if max(map(abs, tail)) < 256:
    sys.exit(1)
scaled = array.array("h", (int(v * gain / 100) for v in bar + bar))
sys.exit(0 if tail.tobytes() in scaled.tobytes() else 1)
PY
}
wait_for 300 plays 100 || fail "keys: the device does not play the bar"
for step in minus:90 9:80 KP_Subtract:70 m:0 m:70 plus:80 0:90 KP_Add:100; do
  press "${step%:*}"
  wait_for 300 plays "${step#*:}" || fail "keys: after ${step%:*} the device does not play the bar at ${step#*:} %"
done
# The capture is checked across the loop's turn: the device plays two
# more bars before the close, however fast the keys went.
since=$(stat -c %s "$tmp/keys.raw")
two_more_bars() { [ "$(stat -c %s "$tmp/keys.raw")" -ge $((since + 2 * 44100 * 2)) ]; }
wait_for 300 two_more_bars || fail "keys: the device stopped playing after the last key"
"$XCTL" close "$wid"
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 0 ] || fail "keys: close: status $rc"
[ ! -s "$tmp/err" ] || fail "keys: said: $(cat "$tmp/err")"
python3 - "$tmp/keys.wav" "$tmp/bar.wav" <<'PY' || fail "keys: the capture is not the bar at full volume"
import array, sys
cap = array.array("h", open(sys.argv[1], "rb").read()[44:])
bar = array.array("h", open(sys.argv[2], "rb").read()[44:])
print("keys: captured %d samples (%.1f s)" % (len(cap), len(cap) / 44100))
assert len(bar) == 44100 and len(cap) > 2 * len(bar)
whole = bar * (len(cap) // len(bar) + 1)
assert cap == whole[:len(cap)]
PY
echo "sound: ok"
