#!/usr/bin/env bash
# Faults found by trying to break the program: bad visuals, closed
# descriptors, signals at odd moments and to the whole group, an ffmpeg
# that hangs, file size and memory limits, outputs that collide, closed
# pipes, links and FIFOs, outputs with nothing in them, names only the
# final rename would reject, read-only targets, stale temporaries and a
# headless run's length. Each case: the status, the one line, and what is
# left on disk. A table at the end runs them all.
set -u
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.bash"
window_check "$0" "$@"
cd "$tmp" || exit 1
# A job signalled while still a copy of this shell (between the fork and
# the exec) runs this shell's EXIT trap, which would remove the scratch
# folder under the running check: only this shell cleans up.
eval "set -- $(trap -p EXIT)"
window_exit=${3:-}
main_shell=$BASHPID
trap '[ "$BASHPID" = "$main_shell" ] && eval "$window_exit"' EXIT

asan=no
ldd "$bin" | grep -q libasan && asan=yes
# Where the scenes fall, from the scene table (tools/show_numbers.cpp):
# $record is a headless run's length without --frames.
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"
# A start no run reaches before it is signalled: the fast run to it would
# take days, so every signal below comes before the first presentation.
far=1000000000000

# The RIFF and data sizes agree with the file's length.
wav_complete() {
  local f=$1 size
  size=$(stat -c %s "$f") || return 1
  [ "$(od -An -tu4 -j4 -N4 "$f" | tr -d ' ')" -eq $((size - 8)) ] &&
    [ "$(od -An -tu4 -j40 -N4 "$f" | tr -d ' ')" -eq $((size - 44)) ]
}
# No temporary of ours left in a folder.
no_temporaries() { ! ls -A "$1" | grep -q '^\.zantrivo-'; }
# one_line FILE REGEX: FILE holds exactly one line, matching.
one_line() {
  [ "$(wc -l < "$1")" -eq 1 ] && grep -Eq "^zantrivo: $2\$" "$1"
}
# A directory made fresh for one case.
fresh() { rm -rf "$tmp/c"; mkdir -p "$tmp/c"; cd "$tmp/c" || exit 1; }
# Every wait below is for an event; its limit only guards against a hang.
# alive_here PID: PID is running (a zombie is not) in the case's folder:
# a process of ours, not another that took the number since.
alive_here() { [ "$(readlink "/proc/$1/cwd" 2>/dev/null)" = "$PWD" ]; }
gone_here() { ! alive_here "$1"; }
# No ffmpeg of ours runs: none working in the case's folder, which is this
# run's alone.
no_ffmpeg_here() {
  local p
  for p in $(pgrep -x ffmpeg); do
    alive_here "$p" && return 1
  done
  return 0
}
# part_over BYTES: a temporary of ours in the case's folder holds more than
# BYTES (past a header: sound or encoded frames written).
part_over() { find . -maxdepth 1 -name '.zantrivo-*.part' -size +"$1"c | grep -q .; }
# parts N: the case's folder holds N temporaries of ours.
parts() { [ "$(ls -A | grep -c '^\.zantrivo-.*\.part$')" -eq "$1" ]; }
# as_user COMMAND...: COMMAND as a normal user: nobody when the checks run
# as root (whom no file mode stops), else as ourselves.
as_user() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}
# user_folder: the case's folder made fresh, where as_user can write.
user_folder() {
  fresh
  [ "$(id -u)" -eq 0 ] || return 0
  chmod 711 "$tmp"
  chmod 777 .
  as_user test -x "$bin" || fail "as a normal user: cannot run $bin"
}
stopped() { [ "$(ps -o stat= -p "$1" | cut -c1)" = T ]; }
# started PID: the job PID has become the program. A signal before its exec
# would meet the shell's copy, which may lose it in the exec. Polled without
# a pause: the early signals aim at the first milliseconds after it.
started() {
  local until=$(( SECONDS + 60 ))
  until [ "/proc/$1/exe" -ef "$bin" ]; do
    [ "$SECONDS" -lt "$until" ] || return 1
  done
}
# A fake ffmpeg running the shell lines $1, which first notes its pid in
# fake/ffmpeg.pid (kept through its exec).
fake_ffmpeg() {
  mkdir -p fake
  rm -f fake/ffmpeg.pid
  printf '#!/bin/sh\necho $$ > "$0.pid"\n%s\n' "$1" > fake/ffmpeg
  chmod +x fake/ffmpeg
}
# The fake's pid, once it has started.
fake_pid() { wait_for 300 test -s fake/ffmpeg.pid && cat fake/ffmpeg.pid; }

# 1. A display whose visual no renderer takes: one line, status 1.
case_visual() {
  fresh
  # A server of its own: with -displayfd it picks a free number itself,
  # and says it once ready, so runs at once never share one.
  Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x8 3>"$tmp/display" >/dev/null 2>&1 & local xvfb=$!
  wait_for 300 grep -q '^[0-9]' "$tmp/display" || { kill "$xvfb"; fail "8-bit visual: no X server"; }
  DISPLAY=:$(head -n1 "$tmp/display") timeout 120 "$bin" --frames 400 --wav w.wav 2>err; local rc=$?
  kill "$xvfb"
  wait "$xvfb"
  [ $rc -eq 1 ] || fail "8-bit visual: status $rc: $(cat err)"
  grep -Eq "^zantrivo: cannot draw into the window: " err || fail "8-bit visual: said: $(cat err)"
  [ ! -e w.wav ] && no_temporaries . || fail "8-bit visual: left $(ls -A)"
}

# 2. Standard error closed: nothing of ours lands in another file.
case_stderr_closed() {
  fresh
  timeout 120 "$bin" --frames 300 2>&- ; local rc=$?
  [ $rc -eq 0 ] || fail "window with stderr closed: status $rc"
  "$bin" --headless --frames 200 --wav ref.wav || fail "reference run"
  timeout 120 "$bin" --record c.mp4 --frames 200 --wav c.wav 2>&- ; rc=$?
  [ $rc -eq 0 ] || fail "record with stderr closed: status $rc"
  cmp -s ref.wav c.wav || fail "record with stderr closed: the WAV is not the show's sound alone"
}

# 3. Ctrl-C to the whole process group (a terminal, timeout): ffmpeg is in
# a group of its own, and the recording is finished and kept.
case_group_interrupt() {
  fresh
  setsid env --default-signal=INT "$bin" --record g.mp4 --frames 100000 --quiet 2>err & pid=$!
  # Signalled once ffmpeg has written encoded frames.
  wait_for 600 part_over 4096 || fail "SIGINT to the group: no frames written: $(cat err)"
  local pgid
  pgid=$(ps -o pgid= -p "$pid" | tr -d ' ')
  kill -INT -- "-$pgid"
  wait_exit "$pid" 600; local rc=$?
  pid=""
  [ $rc -eq 130 ] || fail "SIGINT to the group: status $rc: $(cat err)"
  [ -s g.mp4 ] && ffprobe -v error -show_entries format=duration -of csv=p=0 g.mp4 >/dev/null ||
    fail "SIGINT to the group: no video kept"
  no_temporaries . || fail "SIGINT to the group: left $(ls -A)"
}

# 4. An ffmpeg that takes nothing and never ends, one that takes
# everything and never ends, and one that is stopped: a signal ends the
# run without waiting for the stall limit (set far beyond the checks' hang
# guard, so a run that waited for it fails), ffmpeg is killed, nothing is
# left; without a signal, the stall limit without progress (here 3 s) is a
# failed recording.
case_stuck_ffmpeg() {
  fresh
  local hurried="cannot record: ffmpeg did not finish when the run was asked to end, and was killed" ff rc
  fake_ffmpeg "exec sleep 1000"  # the fake itself: an ffmpeg that never ends
  ZANTRIVO_TEST_STALL_SECONDS=600 PATH="$tmp/c/fake:$PATH" "$bin" --record s.mp4 --quiet 2>err & pid=$!
  ff=$(fake_pid) || fail "stuck ffmpeg: not started: $(cat err)"
  kill -TERM "$pid"
  wait_exit "$pid" 600; rc=$?
  pid=""
  [ $rc -eq 143 ] || fail "stuck ffmpeg, SIGTERM: status $rc: $(cat err)"
  one_line err "$hurried" || fail "stuck ffmpeg, SIGTERM: said: $(cat err)"
  [ -z "$(ls -A | grep -v -e '^fake$' -e '^err$')" ] || fail "stuck ffmpeg: left $(ls -A)"
  wait_for 300 gone_here "$ff" || fail "stuck ffmpeg: still running"

  # Stopped mid-run: the pipes fill; SIGINT still ends the run at once.
  ZANTRIVO_TEST_STALL_SECONDS=600 env --default-signal=INT "$bin" --record t.mp4 --quiet 2>err & pid=$!
  wait_for 600 part_over 4096 || fail "stopped ffmpeg: no frames written: $(cat err)"
  ff=$(pgrep -P "$pid" ffmpeg) || fail "stopped ffmpeg: no ffmpeg under the run"
  kill -STOP "$ff"
  wait_for 300 stopped "$ff" || fail "stopped ffmpeg: not stopped"
  kill -INT "$pid"
  wait_exit "$pid" 600; rc=$?
  pid=""
  [ $rc -eq 130 ] || fail "stopped ffmpeg, SIGINT: status $rc: $(cat err)"
  one_line err "$hurried" || fail "stopped ffmpeg, SIGINT: said: $(cat err)"
  wait_for 300 gone_here "$ff" || fail "stopped ffmpeg: still there"
  [ -z "$(ls -A | grep -v -e '^fake$' -e '^err$')" ] || fail "stopped ffmpeg: left $(ls -A)"

  # Takes every byte, never ends: after the stall limit without progress,
  # a failure.
  fake_ffmpeg "cat <&3 >/dev/null & cat <&4 >/dev/null & wait
exec sleep 1001"  # the fake itself: takes every byte, never ends
  ZANTRIVO_TEST_STALL_SECONDS=3 PATH="$tmp/c/fake:$PATH" timeout 120 "$bin" --record u.mp4 --frames 50 --quiet 2>err
  rc=$?
  [ $rc -eq 1 ] || fail "endless ffmpeg: status $rc: $(cat err)"
  one_line err "cannot record: ffmpeg made no progress for 3 s, and was killed" ||
    fail "endless ffmpeg: said: $(cat err)"
  wait_for 300 gone_here "$(cat fake/ffmpeg.pid)" || fail "endless ffmpeg: still running"
  [ -z "$(ls -A | grep -v -e '^fake$' -e '^err$')" ] || fail "endless ffmpeg: left $(ls -A)"
}

# 5. A file size limit: the write fails with its line, nothing stays.
case_file_size_limit() {
  fresh
  local args
  for args in "--wav w.wav" "--dump-frames dd" "--screenshot-at 5"; do
    (ulimit -f 1; exec "$bin" --headless --frames 200 $args) 2>err; local rc=$?
    [ $rc -eq 1 ] || fail "ulimit -f, $args: status $rc: $(cat err)"
    one_line err "cannot write .*: File too large" || fail "ulimit -f, $args: said: $(cat err)"
    [ -z "$(find . -type f ! -name err)" ] || fail "ulimit -f, $args: left $(find . -type f ! -name err)"
  done
}

# 6. Two outputs on one file: refused before anything runs.
case_collisions() {
  fresh
  local args rc
  while read -r args; do
    "$bin" --headless --frames 10 $args 2>err; rc=$?
    [ $rc -eq 2 ] || fail "collision '$args': status $rc"
    [ "$(wc -l < err)" -eq 1 ] || fail "collision '$args': said: $(cat err)"
    [ -z "$(ls -A | grep -v '^err$')" ] || fail "collision '$args': left $(ls -A)"
  done <<'EOF'
--record x.mkv --wav x.mkv
--wav ./x.mkv --record x.mkv
--wav zantrivo-00005.png --screenshot-at 5
--wav dd/frame-00003.ppm --dump-frames dd
EOF
}

# 7. A closed pipe: the failed write is the one line, status 1.
case_closed_pipe() {
  fresh
  "$bin" --headless --frames 2000 --wav /dev/stdout 2>err | head -c 100 >/dev/null
  local rc=${PIPESTATUS[0]}
  [ $rc -eq 1 ] || fail "--wav into a closed pipe: status $rc"
  one_line err "cannot write WAV file /dev/stdout: Broken pipe" || fail "--wav into a closed pipe: said: $(cat err)"
  # The progress line is for a terminal: into a pipe nothing is written,
  # so there is no failed write to end the recording.
  ("$bin" --record p.mp4 --frames 300 2>&1) | head -c 10 > said
  rc=${PIPESTATUS[0]}
  [ $rc -eq 0 ] && [ ! -s said ] && [ -s p.mp4 ] || fail "a recording into a pipe: status $rc, said $(cat said)"
}

# 8. SIGTERM within the first milliseconds of a window run.
case_early_term() {
  fresh
  local d rc
  for d in 0.002 0.005 0.01 0.02 0.04 0.08; do
    "$bin" --wav "w$d.wav" 2>/dev/null & pid=$!
    started "$pid" || fail "SIGTERM after $d s: the program did not start"
    sleep "$d"  # pacing: the signal at that moment of the start, whatever it is doing
    kill -TERM "$pid"
    wait_exit "$pid" 300; rc=$?
    pid=""
    [ $rc -eq 143 ] || fail "SIGTERM after $d s: status $rc"
    [ ! -e "w$d.wav" ] || wav_complete "w$d.wav" || fail "SIGTERM after $d s: an incomplete WAV"
  done
  no_temporaries . || fail "early SIGTERM: left $(ls -A)"
}

# 9. SIGTERM within the first milliseconds of a recording: no temporary
# and no ffmpeg left behind.
case_early_term_record() {
  fresh
  local i rc
  for i in $(seq 40); do
    "$bin" --record r.mp4 --quiet 2>err & pid=$!
    started "$pid" || fail "SIGTERM $i to a recording: the program did not start"
    sleep "0.00$((i % 10))"  # pacing: the signal at that moment of the start
    kill -TERM "$pid" 2>/dev/null
    wait_exit "$pid" 300; rc=$?
    pid=""
    [ $rc -eq 143 ] || fail "SIGTERM $i to a recording: status $rc: $(cat err)"
  done
  no_temporaries . || fail "early SIGTERM to a recording: left $(ls -A)"
  # An ffmpeg a run had not waited for yet dies with it (killed when its
  # parent ends), and is gone once reaped.
  wait_for 300 no_ffmpeg_here || fail "early SIGTERM to a recording: ffmpeg left running"
}

# 10. A start that fails touches no file.
case_failed_start() {
  fresh
  "$bin" --headless --frames 100 --wav good.wav || fail "good.wav"
  cp good.wav before.wav
  "$bin" --headless --frames 10 --wav good.wav --record nodir/x.mp4 2>err; local rc=$?
  [ $rc -eq 1 ] || fail "--record into no folder: status $rc"
  cmp -s good.wav before.wav || fail "a failed start changed good.wav"
  env -u DISPLAY "$bin" --wav n.wav --dump-frames dd 2>err; rc=$?
  [ $rc -eq 2 ] || fail "no display: status $rc"
  [ ! -e n.wav ] && [ ! -e dd ] || fail "no display: left $(ls -A)"
  mkdir d.mp4
  "$bin" --record d.mp4 2>err; rc=$?
  [ $rc -eq 1 ] && one_line err "cannot record: cannot create d.mp4: it is a folder" ||
    fail "--record onto a folder: status $rc, said $(cat err)"
  no_temporaries . || fail "failed starts: left $(ls -A)"
}

# 11. SIGHUP and SIGQUIT end the run like SIGTERM, captures completed.
case_hup_quit() {
  fresh
  "$bin" --wav w.wav 2>/dev/null & pid=$!
  wait_for 300 part_over 44 || fail "SIGHUP: no sound captured"
  kill -HUP "$pid"
  wait_exit "$pid" 300; local rc=$?
  pid=""
  [ $rc -eq 129 ] || fail "SIGHUP: status $rc"
  wav_complete w.wav && [ "$(stat -c %s w.wav)" -gt 44 ] || fail "SIGHUP: the WAV is not complete"
  env --default-signal=QUIT "$bin" --dump-frames dd --keys 60:p 2>/dev/null & pid=$!
  # Signalled in the pause, which comes right after presentation 60.
  wait_for 300 test -e dd/frame-00060.ppm || fail "SIGQUIT: presentation 60 not dumped"
  kill -QUIT "$pid"
  wait_exit "$pid" 300; rc=$?
  pid=""
  [ $rc -eq 131 ] || fail "SIGQUIT: status $rc"
  [ -z "$(find dd -name 'frame-*.ppm' ! -size 196639c)" ] || fail "SIGQUIT: a frame dump cut short"
  no_temporaries dd || fail "SIGQUIT: left $(ls -A dd | grep '^\.')"
}

# 12. Out of memory: one line, status 1, no output claimed complete.
case_out_of_memory() {
  [ $asan = yes ] && return 0  # the sanitizer's shadow memory cannot fit such a limit
  # Address space from where the start-up's buffers cannot all be had to
  # where the whole run fits: each limit either ends the run with one line
  # and status 1, leaving no file, or is enough for all of it. The low ones
  # once overran buffers that could not grow.
  local v rc short=0
  for v in 6000 7000 8000 8500 9000 10000 12000 16000 24000; do
    fresh
    (ulimit -v $v; exec "$bin" --headless --frames 6000 --wav w.wav) 2>err; rc=$?
    if [ $rc -eq 0 ]; then
      [ "$(stat -c %s w.wav)" -eq $((6000 * 882 * 2 + 44)) ] || fail "ulimit -v $v: a short WAV with status 0"
      continue
    fi
    short=$((short + 1))
    [ $rc -eq 1 ] || fail "out of memory at ulimit -v $v: status $rc: $(cat err)"
    head -n1 err | grep -q "^zantrivo: out of memory$" || fail "out of memory at ulimit -v $v: said $(cat err)"
    [ -z "$(ls -A | grep -v '^err$')" ] || fail "out of memory at ulimit -v $v: left $(ls -A)"
  done
  [ $short -gt 0 ] || fail "out of memory: every limit was enough, none was tried"
}

# 13. Links are followed: the target is replaced when complete, and left
# as it was on failure.
case_links() {
  fresh
  mkdir there
  echo old > there/t.wav
  ln -s there/t.wav link.wav
  "$bin" --headless --frames 20 --wav link.wav || fail "--wav through a link"
  [ -L link.wav ] && wav_complete there/t.wav || fail "--wav through a link: the link or its target is wrong"
  echo old > there/t.wav
  ln -sf /dev/full/t.wav bad.wav
  "$bin" --headless --frames 20 --wav bad.wav 2>err; local rc=$?
  [ $rc -eq 1 ] || fail "--wav through a link to nowhere: status $rc"
  [ -L bad.wav ] || fail "the link to nowhere was replaced"
  mkdir dd
  echo old > there/f.ppm
  ln -s ../there/f.ppm dd/frame-00002.ppm
  "$bin" --headless --frames 3 --dump-frames dd || fail "dump through a link"
  [ -L dd/frame-00002.ppm ] && [ "$(stat -c %s there/f.ppm)" -eq 196639 ] || fail "dump through a link"
  no_temporaries . && no_temporaries there && no_temporaries dd || fail "links: temporaries left"
}

# 14. A signal while a dump waits on a FIFO nobody reads.
case_fifo() {
  fresh
  mkdir dd
  mkfifo dd/frame-00003.ppm
  env --default-signal=INT "$bin" --headless --frames 10 --dump-frames dd 2>err & pid=$!
  # Blocked opening the FIFO for writing (where the kernel hides the wait
  # channel it reads 0: then the frame before it is the sign).
  on_fifo() {
    local w
    w=$(cat "/proc/$pid/wchan" 2>/dev/null)
    [ -e dd/frame-00002.ppm ] && { [ "$w" = wait_for_partner ] || [ "$w" = 0 ]; }
  }
  wait_for 300 on_fifo || fail "a dump onto a FIFO: not waiting on it: $(cat err)"
  kill -INT "$pid"
  wait_exit "$pid" 300; local rc=$?
  pid=""
  [ $rc -eq 130 ] || fail "SIGINT while a dump waits on a FIFO: status $rc: $(cat err)"
  [ -p dd/frame-00003.ppm ] || fail "the FIFO was replaced"
}

# The smaller ones.
case_small() {
  fresh
  local long rc
  long=$(printf 'a%.0s' $(seq 248)).mp4
  "$bin" --record "$long" --frames 5 --quiet || fail "a 252-character video name"
  [ -s "$long" ] || fail "a 252-character video name: no file"
  "$bin" --help >/dev/full 2>/dev/null; rc=$?
  [ $rc -eq 1 ] || fail "--help into a full disk: status $rc"
  "$bin" --version >/dev/full 2>/dev/null; rc=$?
  [ $rc -eq 1 ] || fail "--version into a full disk: status $rc"
  for args in "--keys 1:a," "--keys ,1:a" "--screenshot-at 1," "--screenshot-at 1,,2"; do
    "$bin" --headless --frames 3 $args 2>/dev/null; rc=$?
    [ $rc -eq 2 ] || fail "'$args': status $rc"
  done
  # A WAV into a pipe: a stream's header, then every sample.
  "$bin" --headless --frames 100 --wav /dev/stdout 2>err | cat > p.wav
  rc=${PIPESTATUS[0]}
  [ $rc -eq 0 ] || fail "--wav into a pipe: status $rc: $(cat err)"
  "$bin" --headless --frames 100 --wav ref.wav
  cmp -s <(tail -c +45 p.wav) <(tail -c +45 ref.wav) || fail "--wav into a pipe: other samples"
  # The sanitizers' own checks need descriptors too (UBSan probes memory
  # through a pipe): these two run in the plain build only.
  [ $asan = yes ] && return 0
  # Five descriptors are counted from 0: whatever the harness left open
  # (a make's jobserver, a timer's output file) is closed first.
  close_inherited() {
    local fd
    for fd in /proc/$BASHPID/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
    done
    ulimit -n 5
  }
  (close_inherited; exec "$bin" --frames 3) 2>err; rc=$?
  [ $rc -eq 2 ] && one_line err "cannot open a window: Too many open files" || fail "ulimit -n 5: $rc $(cat err)"
  (close_inherited; exec "$bin" --record z.mp4 --frames 3) 2>err; rc=$?
  [ $rc -eq 1 ] && one_line err "cannot record: cannot make a pipe: Too many open files" ||
    fail "ulimit -n 5, --record: $rc $(cat err)"
}

# 15. A signal before the first presentation, over a good file: an output
# with nothing in it is not put in place, and one line says so.
case_nothing_presented() {
  fresh
  local file what args rc
  while read -r file what; do
    case $file in
      *.wav) args="--headless --wav $file" ;;
      *) args="--record $file --quiet" ;;
    esac
    "$bin" $args --frames 60 2>err </dev/null || fail "nothing presented: the good $file: $(cat err)"
    cp "$file" good
    "$bin" $args --start $far --frames $far 2>err </dev/null & pid=$!
    # Its outputs are open once its temporary is there; it seeks on.
    wait_for 600 parts 1 || fail "nothing presented, $file: no temporary: $(cat err)"
    kill -TERM "$pid"
    wait_exit "$pid" 600; rc=$?
    pid=""
    [ $rc -eq 143 ] || fail "nothing presented, $file: status $rc: $(cat err)"
    one_line err "no $what written to $file: nothing was presented" || fail "nothing presented, $file: said: $(cat err)"
    cmp -s "$file" good || fail "nothing presented: $file was replaced"
    no_temporaries . || fail "nothing presented, $file: left $(ls -A)"
    echo "ok: nothing presented: $(cat err): $rc"
  done <<'EOF'
good.wav WAV file
good.mkv video
good.mp4 video
good.webm video
good.flac video
good.ogg video
good.opus video
EOF
}

# 16. Names only the final rename would reject are judged before anything
# runs: one line, status 2, nothing made, the target as it was. A name
# too long for its folder; as a normal user, another owner's file in a
# folder with the sticky bit (the system's temporary folder is one), named
# as each kind of output (writable by all: the sticky rule alone refuses).
case_unreplaceable() {
  user_folder
  local long args line rc
  long=$(printf 'a%.0s' $(seq 256))
  while IFS='|' read -r args line; do
    as_user "$bin" --frames 5 $args 2>err; rc=$?
    [ $rc -eq 2 ] || fail "'$args': status $rc: $(cat err)"
    one_line err "$line: File name too long" || fail "'$args': said: $(cat err)"
    [ -z "$(ls -A | grep -v '^err$')" ] || fail "'$args': left $(ls -A)"
    echo "ok: $(sed -E 's/a{20,}/a...a/' err): $rc"
  done <<EOF
--record $long.mkv --quiet|cannot record: cannot create $long\.mkv
--headless --wav $long.wav|cannot create WAV file $long\.wav
EOF
  if [ "$(id -u)" -ne 0 ]; then
    echo "faults: SKIP another owner's file in a sticky folder: not root, so no other owner to give one"
    return 0
  fi
  mkdir st
  chmod 1777 st
  "$bin" --headless --frames 5 --wav st/w.wav --dump-frames st --screenshot-at 3 --screenshot-dir st || fail "root's files"
  chmod 666 st/*
  find st -type f -exec md5sum {} + | sort > sums
  while IFS='|' read -r args line; do
    as_user "$bin" --headless --frames 5 $args 2>err; rc=$?
    [ $rc -eq 2 ] || fail "another owner's, '$args': status $rc: $(cat err)"
    one_line err "$line: Operation not permitted" || fail "another owner's, '$args': said: $(cat err)"
    [ "$(find st -type f -exec md5sum {} + | sort)" = "$(cat sums)" ] || fail "another owner's, '$args': st changed"
    echo "ok: $(cat err): $rc"
  done <<'EOF'
--wav st/w.wav|cannot create WAV file st/w\.wav
--dump-frames st|cannot write frame dump st/frame-00001\.ppm
--screenshot-at 3 --screenshot-dir st|cannot write screenshot st/zantrivo-00003\.png
EOF
}

# 17. A read-only target in a writable folder, as a normal user: refused
# at the start as cp refuses it, the file as it was. Root replaces it, as
# cp does, and the file keeps its mode and owner.
case_read_only() {
  user_folder
  local rc
  as_user "$bin" --headless --frames 5 --wav ro.wav || fail "read-only: the first run"
  chmod 444 ro.wav
  cp -p ro.wav good
  as_user cp good ro.wav 2>cp.err && fail "read-only: cp replaced it"
  grep -q "Permission denied" cp.err || fail "read-only: cp said $(cat cp.err)"
  as_user "$bin" --headless --frames 9 --wav ro.wav 2>err; rc=$?
  [ $rc -eq 2 ] || fail "read-only: status $rc: $(cat err)"
  one_line err "cannot create WAV file ro\.wav: Permission denied" || fail "read-only: said: $(cat err)"
  cmp -s ro.wav good && [ "$(stat -c %a ro.wav)" = 444 ] || fail "read-only: ro.wav changed"
  no_temporaries . || fail "read-only: left $(ls -A)"
  echo "ok: read-only: $(cat err): $rc"
  [ "$(id -u)" -eq 0 ] || return 0
  "$bin" --headless --frames 9 --wav ro.wav || fail "read-only, root: status $?"
  wav_complete ro.wav && [ "$(stat -c '%a %U' ro.wav)" = "444 nobody" ] ||
    fail "read-only, root: now $(stat -c '%a %U %s' ro.wav)"
  no_temporaries . || fail "read-only, root: left $(ls -A)"
}

# 18. Stale temporaries: runs killed outright leave theirs (among them the
# old names of runs that were PID 1 in a container). The next run blocks
# on none, and removes those of our program that no live run holds: not
# a live run's, nor another owner's.
case_stale_temporaries() {
  fresh
  local live killed rc i others=0
  "$bin" --headless --start $far --frames $far --wav live.wav 2>live.err & live=$!
  wait_for 600 parts 1 || fail "stale: the live run made no temporary"
  "$bin" --headless --start $far --frames $far --wav killed.wav 2>/dev/null & killed=$!
  wait_for 600 parts 2 || fail "stale: the killed run made no temporary"
  kill -KILL "$killed"
  wait "$killed" 2>/dev/null
  for i in $(seq 0 99); do : > ".zantrivo-1-$i.part"; done
  if [ "$(id -u)" -eq 0 ]; then
    : > .zantrivo-other.part
    chown 65534 .zantrivo-other.part
    others=1
  fi
  parts $((102 + others)) || fail "stale: made $(ls -A | tr '\n' ' ')"
  "$bin" --headless --frames 10 --wav w.wav 2>err; rc=$?
  [ $rc -eq 0 ] && [ ! -s err ] && wav_complete w.wav || fail "stale: status $rc: $(cat err)"
  # The live run's temporary, and another owner's, are all that stay.
  parts $((1 + others)) || fail "stale: left $(ls -A | grep '^\.zantrivo' | head -n 5 | tr '\n' ' ')"
  pid=$live
  alive_here "$live" || fail "stale: the live run ended: $(cat live.err)"
  kill -TERM "$live"
  wait_exit "$live" 600; rc=$?
  pid=""
  [ $rc -eq 143 ] && one_line live.err "no WAV file written to live\.wav: nothing was presented" ||
    fail "stale: the live run: status $rc, said $(cat live.err)"
  parts "$others" || fail "stale: left $(ls -A | grep '^\.zantrivo' | tr '\n' ' ')"
  echo "ok: stale: 101 stale temporaries removed, a live run's kept$([ $others = 1 ] && echo ", and another owner's")"
}

# 19. A headless run without --frames plays the start-up and one cycle, as
# a recording does; --forever goes on past them, until a signal.
case_headless_length() {
  fresh
  local rc last
  "$bin" --headless --wav w.wav 2>err || fail "headless length: status $?: $(cat err)"
  wav_complete w.wav && [ "$(stat -c %s w.wav)" -eq $((record * 882 * 2 + 44)) ] ||
    fail "headless length: $(stat -c %s w.wav) bytes of WAV for $record presentations"
  "$bin" --headless --start $((record - 1)) --dump-frames dd 2>err || fail "headless length, dump: $(cat err)"
  [ "$(ls dd | tr '\n' ' ')" = "$(printf 'frame-%05d.ppm ' $((record - 1)) "$record")" ] ||
    fail "headless length: dumped $(ls dd | tr '\n' ' ')"
  last=ff/$(printf 'frame-%05d.ppm' $((record + 2)))
  "$bin" --headless --forever --start "$record" --dump-frames ff 2>err & pid=$!
  wait_for 600 test -e "$last" || fail "--forever: no $last: $(cat err)"
  kill -TERM "$pid"
  wait_exit "$pid" 600; rc=$?
  pid=""
  [ $rc -eq 143 ] && [ ! -s err ] || fail "--forever: status $rc: $(cat err)"
  echo "ok: headless length: $record presentations; --forever past them"
}

# A SIGKILL at a random moment leaves no final-named file that is not
# whole, for every output, and none that replaced a good file with less:
# each output's good file is in place before the run (the bytes a whole
# run writes; for the video, a shorter one), and after the kill it is that
# file or the run's whole output. A later run does not trip over the
# rest, and removes the temporaries the kills left.
case_sigkill() {
  fresh
  local i args f
  mkdir good
  (cd good && "$bin" --headless --frames 4000 --wav w.wav --screenshot-at 120,121,122,123,124,125 &&
    "$bin" --headless --frames 3 --dump-frames dd && "$bin" --record v.mkv --frames 50 --quiet) ||
    fail "SIGKILL: the good files"
  whole_video() {
    [ "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1")" = 4000 ]
  }
  for i in 1 2 3 4 5 6; do
    for args in "--wav w.wav" "--dump-frames dd" "--screenshot-at 120,121,122,123,124,125" "--record v.mkv --quiet"; do
      rm -rf w.wav v.mkv dd zantrivo-*.png
      cp -r good/. .
      "$bin" --headless --frames 4000 $args 2>/dev/null & pid=$!
      sleep "0.$((RANDOM % 4))$((RANDOM % 10))"  # pacing: the kill at a random moment
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      pid=""
      # Under its final name only when whole: the run may have ended first.
      wav_complete w.wav && cmp -s w.wav good/w.wav || fail "SIGKILL: w.wav is not the good file"
      cmp -s v.mkv good/v.mkv || whole_video v.mkv || fail "SIGKILL: v.mkv is neither the good file nor whole"
      [ -z "$(find dd -name 'frame-*.ppm' ! -size 196639c)" ] || fail "SIGKILL: a dump cut short"
      for f in good/dd/*; do
        cmp -s "$f" "dd/${f##*/}" || fail "SIGKILL: dd/${f##*/} is not the good file"
      done
      for f in zantrivo-*.png; do
        [ -e "$f" ] || continue
        python3 -c "import sys,zlib;d=open(sys.argv[1],'rb').read();assert d.endswith(b'IEND\xaeB\x60\x82')" "$f" ||
          fail "SIGKILL: $f cut short"
        cmp -s "$f" "good/$f" || fail "SIGKILL: $f is not the good file"
      done
    done
  done
  # ffmpeg follows its parent: killed when it ends.
  wait_for 300 no_ffmpeg_here || fail "SIGKILL: ffmpeg outlived the run"
  "$bin" --headless --frames 130 --wav w.wav --dump-frames dd --screenshot-at 125 || fail "a run after the kills"
  wav_complete w.wav && [ -e zantrivo-00125.png ] || fail "a run after the kills: outputs missing"
  no_temporaries . && no_temporaries dd || fail "a run after the kills: the kills' temporaries left: $(ls -A . dd | grep '^\.zantrivo')"
}

cases="visual stderr_closed group_interrupt stuck_ffmpeg file_size_limit collisions closed_pipe early_term
  early_term_record failed_start hup_quit out_of_memory links fifo small nothing_presented unreplaceable
  read_only stale_temporaries headless_length sigkill"
for c in ${FAULT_CASES:-$cases}; do
  "case_$c"
  echo "ok: $c"
done
echo "faults: ok"
