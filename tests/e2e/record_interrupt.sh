#!/usr/bin/env bash
# Ctrl-C to a recording on a busy machine keeps what was recorded: the
# program and two busy loops share the same two cores, so ffmpeg flushes
# its queued frames slowly and often waits for a CPU; the run still ends
# with status 130 and a video that plays. RECORD_INTERRUPT_ROUNDS sets the
# rounds for each format (1; the suite runs it beside everything else).
set -u
# wait_for: a polled wait whose limit only guards against a hang.
. "$(dirname "$0")/common.bash"
bin=$(realpath "$1")
tmp=$(mktemp -d)
busy=()
stop_busy() {
  local p
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  busy=()
}
fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}
trap 'stop_busy; rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
rounds=${RECORD_INTERRUPT_ROUNDS:-1}

# Two of the cores we may run on, picked by our pid so that copies of this
# check running at once spread over the machine.
cores=$(python3 -c 'import os, sys
c = sorted(os.sched_getaffinity(0)); k = int(sys.argv[1]) % len(c)
print(",".join(str(c[(k + i) % len(c)]) for i in range(min(2, len(c)))))' $$)
for _ in 1 2; do
  taskset -c "$cores" bash -c 'while :; do :; done' & busy+=($!)
done

# part_grown PID: the recording's temporary file holds more than a header,
# so ffmpeg has encoded frames and written them.
part_grown() {
  local f
  f=$(part_of "$1") && [ "$(stat -c %s "$f" 2>/dev/null || echo 0)" -gt 4096 ]
}
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }

for ext in mp4 webm; do
  for i in $(seq "$rounds"); do
    f=r$i.$ext
    # A script's background job inherits SIGINT ignored; a terminal's does not.
    env --default-signal=INT taskset -c "$cores" "$bin" --record "$f" --quiet 2>err & pid=$!
    wait_for 300 part_grown "$pid" || fail "$f: no frames written: $(cat err)"
    running "$pid" || fail "$f: ended before the signal: $(cat err)"
    kill -INT "$pid"
    wait_for 300 ended "$pid" || fail "$f: still running 300 s after SIGINT"
    wait "$pid"; rc=$?
    pid=""
    [ $rc -eq 130 ] || fail "$f: status $rc after SIGINT: $(cat err)"
    [ ! -s err ] || fail "$f: said: $(cat err)"
    [ -z "$(ls -A | grep '^\.zantrivo-')" ] || fail "$f: left $(ls -A | grep '^\.zantrivo-')"
    d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f") || fail "$f: ffprobe cannot read it"
    awk -v d="$d" 'BEGIN { exit !(d > 0) }' || fail "$f: lasts '$d' s"
    frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
      -of csv=p=0 "$f")
    [ "${frames:-0}" -gt 0 ] || fail "$f: no frames"
    said=$(ffmpeg -nostdin -v error -i "$f" -f null - 2>&1) && [ -z "$said" ] || fail "$f: does not decode: $said"
    echo "ok: $f: $d s, $frames frames"
    rm -f "$f"
  done
done
echo "record_interrupt: ok"
