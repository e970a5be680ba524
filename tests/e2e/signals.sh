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

# Every wait is for an event; the limits only guard against a hang.
# captured PID [BYTES]: the run's WAV, still under its temporary name, holds
# more than BYTES (the header: 44) of sound.
captured() {
  local size
  size=$(part_size "$1") && [ "$size" -gt "${2:-44}" ]
}
part_size() { local f; f=$(part_of "$1") && stat -c %s "$f" 2>/dev/null; }

# signalled NAME SIGNAL WANT ARGS...: start, wait for sound captured (and,
# with --keys 5:p, for the pause after presentation 5), signal, check. A
# script's background job inherits SIGINT and SIGQUIT ignored, and the
# program leaves them so; a terminal's job gets them as they are.
signalled() {
  local name=$1 sig=$2 want=$3
  shift 3
  local dump=()
  case " $* " in *" --keys 5:p "*) dump=(--dump-frames "$tmp/$name");; esac
  env --default-signal=INT,QUIT "$bin" --wav "$tmp/$name.wav" "${dump[@]}" "$@" & pid=$!
  wait_for 300 captured "$pid" || fail "$name: no sound captured"
  [ ${#dump[@]} -eq 0 ] || wait_for 300 test -e "$tmp/$name/frame-00005.ppm" || fail "$name: presentation 5 not shown"
  kill -0 "$pid" 2>/dev/null || fail "$name: ended before the signal"
  kill "-$sig" "$pid"
  wait_exit "$pid" 300
  local status=$?
  pid=""
  [ "$status" -eq "$want" ] || fail "$name: status $status after SIG$sig, wanted $want"
  complete_wav "$tmp/$name.wav" || fail "$name: the WAV header is not complete"
}

signalled headless-int INT 130 --headless --frames 100000000
signalled headless-term TERM 143 --headless --frames 100000000
signalled window-int INT 130
signalled paused-term TERM 143 --keys 5:p

# Inherited as ignored, SIGINT stays ignored (nohup and background jobs
# count on it); SIGTERM still ends the run.
# Once the run is under way and after the SIGINT, it goes on capturing:
# another 64 KiB of sound, where a SIGINT taken would end it within a frame.
"$bin" --headless --frames 100000000 --wav "$tmp/ignored.wav" & pid=$!
wait_for 300 captured "$pid" || fail "ignored SIGINT: no sound captured"
kill -INT "$pid"
before=$(part_size "$pid")
on_after_int() { ! kill -0 "$pid" 2>/dev/null || captured "$pid" $(( ${before:-0} + 65536 )); }
wait_for 300 on_after_int || fail "ignored SIGINT: the run neither ended nor went on"
kill -0 "$pid" 2>/dev/null || fail "an inherited ignored SIGINT ended the run"
kill -TERM "$pid"
wait_exit "$pid" 300
status=$?
pid=""
[ "$status" -eq 143 ] || fail "ignored SIGINT, then SIGTERM: status $status"
complete_wav "$tmp/ignored.wav" || fail "ignored SIGINT: the WAV header is not complete"
echo "signals: ok"
