#!/usr/bin/env bash
# Large values on the command line: a --frames count far beyond any run
# (the run goes on until stopped, and SIGTERM still ends it within a
# frame), and --keys lists of thousands of items (every item for a
# presentation that comes is acted on, the rest cost nothing): no crash,
# and no work that grows with the value. The bounds are generous: a run
# here takes a fraction of a second.
set -u
bin=$1
fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# --frames at 2^32 - 1 and at the largest value it takes; one more is refused.
for frames in 4294967295 9223372036854775807; do
  "$bin" --headless --mute --frames $frames 2>"$tmp/err" & pid=$!
  sleep 1
  kill -0 $pid 2>/dev/null || fail "--frames $frames: ended by itself: $(cat "$tmp/err")"
  start=$SECONDS
  kill -TERM $pid
  wait $pid; rc=$?
  pid=
  [ $rc -eq 143 ] || fail "--frames $frames: status $rc after SIGTERM, wanted 143"
  [ $((SECONDS - start)) -le 5 ] || fail "--frames $frames: SIGTERM took $((SECONDS - start)) s"
  [ -s "$tmp/err" ] && fail "--frames $frames: said: $(cat "$tmp/err")"
done
"$bin" --headless --frames 9223372036854775808 2>"$tmp/err"; rc=$?
[ $rc -eq 2 ] && grep -q "^zantrivo: bad value for --frames" "$tmp/err" || fail "--frames 2^63: status $rc: $(cat "$tmp/err")"

# items LAST KEY: "1:KEY,2:KEY,...,LAST:KEY".
items() { seq -s, 1 "$1" | sed "s/\([0-9]*\)/\1:$2/g"; }
# shot NAME ARGS...: a 300-presentation run's last frame, within 30 s.
shot() {
  local name=$1
  shift
  start=$SECONDS
  timeout 60 "$bin" --headless --mute --frames 300 --screenshot-at 300 --screenshot-dir "$tmp/$name" "$@" ||
    fail "$name: status $?"
  [ $((SECONDS - start)) -le 30 ] || fail "$name: took $((SECONDS - start)) s"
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
