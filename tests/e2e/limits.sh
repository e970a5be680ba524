#!/usr/bin/env bash
# Large values on the command line: a --frames count far beyond any run
# (the run goes on until stopped, and SIGTERM still ends it within a
# frame), and --keys lists of thousands of items (every item for a
# presentation that comes is acted on, the rest cost nothing): no crash,
# and no work that grows with the value. Work is CPU time, against a run
# without the large values, within generous bounds: a run here takes a
# fraction of a second. The waits are for events; their limits only guard
# against a hang.
set -u
# wait_for: a polled wait whose limit only guards against a hang.
. "$(dirname "$0")/common.bash"
bin=$1
fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

ended() { ! kill -0 "$1" 2>/dev/null; }
# --frames at 2^32 - 1 and at the largest value it takes, still running at
# presentation 300 (its screenshot written); SIGTERM ends it with 143. One
# more is refused.
for frames in 4294967295 9223372036854775807; do
  rm -rf "$tmp/run"
  "$bin" --headless --mute --frames $frames --screenshot-at 300 --screenshot-dir "$tmp/run" 2>"$tmp/err" & pid=$!
  wait_for 300 test -e "$tmp/run/zantrivo-00300.png" || fail "--frames $frames: no presentation 300: $(cat "$tmp/err")"
  kill -0 $pid 2>/dev/null || fail "--frames $frames: ended by itself: $(cat "$tmp/err")"
  kill -TERM $pid
  wait_for 300 ended $pid || fail "--frames $frames: SIGTERM did not end the run"
  wait $pid; rc=$?
  pid=
  [ $rc -eq 143 ] || fail "--frames $frames: status $rc after SIGTERM, wanted 143"
  [ -s "$tmp/err" ] && fail "--frames $frames: said: $(cat "$tmp/err")"
done
"$bin" --headless --frames 9223372036854775808 2>"$tmp/err"; rc=$?
[ $rc -eq 2 ] && grep -q "^zantrivo: bad value for --frames" "$tmp/err" || fail "--frames 2^63: status $rc: $(cat "$tmp/err")"

# items LAST KEY: "1:KEY,2:KEY,...,LAST:KEY".
items() { seq -s, 1 "$1" | sed "s/\([0-9]*\)/\1:$2/g"; }
# shot NAME ARGS...: a 300-presentation run's last frame; its CPU time in
# milliseconds in cpu_ms. Without ARGS it sets the baseline: with them, at
# most four times that and two seconds more.
shot() {
  local name=$1 TIMEFORMAT='%3U %3S' user sys
  shift
  { time timeout 120 "$bin" --headless --mute --frames 300 --screenshot-at 300 --screenshot-dir "$tmp/$name" "$@" \
      2>"$tmp/err"; } 2>"$tmp/cpu" || fail "$name: status $?: $(cat "$tmp/err")"
  read -r user sys < "$tmp/cpu"
  cpu_ms=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')
  if [ $# -eq 0 ]; then
    base_ms=$cpu_ms
  else
    [ "$cpu_ms" -le $(( 4 * base_ms + 2000 )) ] || fail "$name: $cpu_ms ms of CPU, a run without it $base_ms ms"
  fi
}
# 5000 toggles of the rate display, one after every presentation: the run
# ends at 300 with exactly the picture of the first 300 toggles alone.
shot none
shot many --keys "$(items 5000 8)"
shot few --keys "$(items 300 8)"
cmp -s "$tmp/many/zantrivo-00300.png" "$tmp/few/zantrivo-00300.png" || fail "5000 items: not the picture of the first 300"
cmp -s "$tmp/many/zantrivo-00300.png" "$tmp/none/zantrivo-00300.png" && fail "5000 items: the keys did nothing"
# 5000 items for one presentation: one is dispatched per frame, the rest wait.
shot burst --keys "$(yes 10:w | head -n 5000 | paste -sd,)"
# Items for presentations never reached, the last at the largest number.
shot late --keys "$(seq -s, 1000 1000 4999000 | sed 's/\([0-9]*\)/\1:space/g'),9223372036854775807:esc"
cmp -s "$tmp/late/zantrivo-00300.png" "$tmp/none/zantrivo-00300.png" || fail "items after the end changed the run"
echo "limits: ok"
