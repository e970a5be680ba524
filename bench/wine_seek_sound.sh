#!/usr/bin/env bash
# How soon the sound follows the picture after a seek in the exe's window
# under Wine: Right, Left and Home pressed in turn, at each start given
# (presentations; 3000 is a minute in, 45000 a quarter of an hour). Wine's
# own log (+key, +winmm, +debugstr, stamped to the millisecond) tells when
# the key came, when the seek silenced the device (PlaySound with no
# sound; a Right that finds the next scene part made finishes it first,
# the old loop playing on), when the landing frame was on screen (the
# exe's "landed" line) and when the new loop's first buffer went to the
# wave device (waveOutWrite).
# Usage: bench/wine_seek_sound.sh [build-win/zantrivo.exe] [START...];
# SEEK_SOUND_LOG=PATH keeps each start's log as PATH.START.
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "${1:-$here/../build-win/zantrivo.exe}")
shift || true
starts=("$@")
[ ${#starts[@]} -gt 0 ] || starts=(3000 45000)
export XCTL=${XCTL:-$here/../build/tests/xctl}
# A prefix of its own, so that the suite's Wine server is never ours.
export WINEPREFIX=${WINEPREFIX:-$(dirname "$exe")/wineprefix-bench}
bash "$here/../tests/windows/prefix.sh" "$exe" >/dev/null || exit 1
. "$here/../tests/windows/wine.bash" "$exe"
in_xvfb "$0" "$exe" "${starts[@]}"
tmp=$(mktemp -d)
trap 'stop_show; rm -rf "$tmp"; wine_done' EXIT
alsa_device "$tmp"
"$XCTL" warp 0 0

# lines_after N PATTERN: the log has a line matching PATTERN after its line N.
lines_after() { tail -n +"$(($1 + 1))" "$tmp/log" | grep -q "$2"; }
count() { wc -l <"$tmp/log"; }
# The exe's process, for stop_show.
exe_started() { pid=$(pgrep -n -f "zantrivo.exe --no-osd --start $1\$"); }

for start in "${starts[@]}"; do
  : >"$tmp/log"
  # timeGetTime's own lines are most of +winmm, the keyboard layout's of
  # +key: left out as they come.
  WINEDEBUG=+timestamp,+winmm,+debugstr,+key "$WINE" "$exe" --no-osd --start "$start" 2>&1 >/dev/null |
    grep --line-buffered -v -e ':timeGetTime' -e ':fixme:' -e 'DetectLayout' >"$tmp/log" &
  wait_for 300 exe_started "$start" || fail "$start: the exe did not start"
  wait_window || fail "$start: no window"
  wait_for 600 grep -q 'landed at presentation' "$tmp/log" || fail "$start: never landed"
  # KEY:SECONDS: the key after so many seconds of play, as a viewer's
  # (deliberate pacing): a Right at once finds the next scene not yet
  # made ahead, and plays on to it.
  for item in Right:3 Right:0 Left:3 Home:3; do
    key=${item%:*}
    sleep "${item#*:}"
    n=$(count)
    press "$key"
    wait_for 300 lines_after "$n" 'landed at presentation' || fail "$start: $key never landed"
    m=$(tail -n +"$((n + 1))" "$tmp/log" | grep -n 'landed at presentation' | head -n1 | cut -d: -f1)
    wait_for 300 lines_after "$((n + m))" 'waveOutWrite (' || fail "$start: $key: no sound after the landing"
    python3 - "$tmp/log" "$n" "$start" "$key" <<'PY'
import re, sys
lines = open(sys.argv[1], errors="replace").read().splitlines()[int(sys.argv[2]):]
t = lambda l: float(l.split(":", 1)[0])
key = next(t(l) for l in lines if "X11DRV_KeyEvent KeyPress :" in l)
stop = next((t(l) for l in lines if "MULTIMEDIA_PlaySound pszSound='0000000000000000'" in l), None)
i, land = next((i, l) for i, l in enumerate(lines) if "landed at presentation" in l)
at = int(re.search(r"presentation (\d+)", land).group(1))
# The loop of the landing: the last PlaySound before the landing line,
# its first buffer written after it or before.
play = max((j for j in range(i) if "MULTIMEDIA_PlaySound" in lines[j] and "'0000000000000000'" not in lines[j]),
           default=None)
write = next(t(l) for l in lines[play if play is not None else i:] if "waveOutWrite (" in l)
print("start %s, %-5s: landed at %6d, %4.0f ms after the key; silent %4.0f ms; sound %+5.0f ms from the picture" %
      (sys.argv[3], sys.argv[4], at, 1000 * (t(land) - key), 1000 * (write - stop) if stop else float("nan"),
       1000 * (write - t(land))))
PY
  done
  [ -n "${SEEK_SOUND_LOG:-}" ] && cp "$tmp/log" "$SEEK_SOUND_LOG.$start"
  stop_show
  wine_done
done
