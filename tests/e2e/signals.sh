#!/usr/bin/env bash
# SIGINT and SIGTERM end the show within a frame through its normal way
# out: the status a shell expects (130, 143) and a completed WAV header,
# headless, in a window, and in a window paused (where nothing presents).
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"

# The RIFF and data sizes agree with the file's length.
complete_wav() {
  local f=$1 size riff data
  size=$(stat -c %s "$f")
  riff=$(od -An -tu4 -j4 -N4 "$f" | tr -d ' ')
  data=$(od -An -tu4 -j40 -N4 "$f" | tr -d ' ')
  [ "$riff" -eq $((size - 8)) ] && [ "$data" -eq $((size - 44)) ] && [ "$data" -gt 0 ]
}

# signalled NAME SIGNAL WANT ARGS...: start, wait, signal, check.
signalled() {
  local name=$1 sig=$2 want=$3
  shift 3
  "$bin" --wav "$tmp/$name.wav" "$@" & pid=$!
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "$name: ended before the signal"
  kill "-$sig" "$pid"
  wait_exit "$pid" 2
  local status=$?
  pid=""
  [ "$status" -eq "$want" ] || fail "$name: status $status after SIG$sig, wanted $want"
  complete_wav "$tmp/$name.wav" || fail "$name: the WAV header is not complete"
}

signalled headless-int INT 130 --headless --frames 100000000
signalled headless-term TERM 143 --headless --frames 100000000
signalled window-int INT 130
signalled paused-term TERM 143 --keys 5:p
echo "signals: ok"
