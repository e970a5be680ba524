#!/usr/bin/env bash
# --record with the real ffmpeg: short recordings in each container checked
# with ffprobe and against a --dump-frames / --wav run of the same
# presentations (lossy codecs, so within a tolerance), the same bytes on a
# second run, --keys, the progress line, and the failures (no ffmpeg, an
# unwritable place, ffmpeg failing or killed mid-run, a signal): one line, a
# non-zero status, no file left.
set -u
# wait_for: a polled wait whose limit only guards against a hang.
. "$(dirname "$0")/common.bash"
bin=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"
n=60

# Mean absolute difference of two binary PPMs' samples.
cat > "$tmp/ppm_diff.py" <<'EOF'
import sys
def ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace(): pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[pos:end])
        pos = end
    return (int(fields[1]), int(fields[2])), data[pos + 1:]
(sa, a), (sb, b) = ppm(sys.argv[1]), ppm(sys.argv[2])
assert sa == sb and len(a) == len(b), "sizes differ"
print("%.2f" % (sum(abs(x - y) for x, y in zip(a, b)) / len(a)))
EOF
# The decoded sound against the captured WAV: the squared error relative to
# the signal at the given offsets (in samples) of the decoded one.
cat > "$tmp/sound_diff.py" <<'EOF'
import struct, sys
def samples(path, skip):
    d = open(path, 'rb').read()[skip:]
    return struct.unpack('<%dh' % (len(d) // 2), d[:len(d) // 2 * 2])
ref, got = samples(sys.argv[1], 44), samples(sys.argv[2], 0)
lo, hi = 20, min(len(ref), len(got)) - 20
energy = sum(x * x for x in ref[lo:hi]) or 1
print(" ".join("%.4f" % (sum((got[i + d] - ref[i]) ** 2 for i in range(lo, hi)) / energy)
               for d in map(int, sys.argv[3:])))
EOF

probe() {  # file, stream, entries
  ffprobe -v error -select_streams "$2" -show_entries "$3" -of csv=p=0 "$1"
}
# part_grown DIR: the recording's temporary there holds more than a
# header: ffmpeg has taken frames, encoded them and written them.
part_grown() { find "$1" -maxdepth 1 -name '.zantrivo-*.part' -size +4096c | grep -q .; }
# The ffmpeg under the run PID, once it has written frames.
recording() { child=$(pgrep -P "$1" ffmpeg) && part_grown "$2"; }
gone() { local state; state=$(ps -o stat= -p "$1" | cut -c1); [ -z "$state" ] || [ "$state" = Z ]; }
# Fails unless the directory holds exactly the names given.
only_in() {
  local dir=$1 want
  shift
  want=$(printf '%s\n' "$@" | sort)
  [ "$(ls -A "$dir")" = "$want" ] || fail "$dir holds: $(ls -A "$dir" | tr '\n' ' ')"
}

"$bin" --headless --frames $n --dump-frames "$tmp/ref" --wav "$tmp/ref.wav" || fail "reference run"

mkdir "$tmp/out"
# container video audio rate
while read -r ext vcodec acodec rate; do
  f="$tmp/out/show.$ext"
  "$bin" --record "$f" --frames $n --scale 1 --quiet 2> "$tmp/err" || fail "$ext: status $?: $(cat "$tmp/err")"
  [ -s "$tmp/err" ] && fail "$ext: --quiet said: $(cat "$tmp/err")"
  [ "$(probe "$f" v:0 stream=codec_name,width,height,r_frame_rate)" = "$vcodec,256,256,50/1" ] ||
    fail "$ext: video $(probe "$f" v:0 stream=codec_name,width,height,r_frame_rate)"
  [ "$(probe "$f" a:0 stream=codec_name,sample_rate,channels)" = "$acodec,$rate,1" ] ||
    fail "$ext: sound $(probe "$f" a:0 stream=codec_name,sample_rate,channels)"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$f")
  [ "$frames" = $n ] || fail "$ext: $frames frames, wanted $n"
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f")
  awk -v d="$duration" -v want="$n" 'BEGIN { exit !(d - want / 50 < 0.03 && want / 50 - d < 0.03) }' ||
    fail "$ext: lasts $duration s, wanted $(awk -v n=$n 'BEGIN { print n / 50 }') s"

  # Pictures: the first and the last, each close to its own presentation
  # and far from a neighbour that differs.
  mkdir "$tmp/$ext"
  ffmpeg -nostdin -loglevel error -i "$f" -map 0:v -fps_mode passthrough -start_number 1 "$tmp/$ext/%05d.ppm" ||
    fail "$ext: cannot decode"
  for pair in "1 50" "$n 1"; do
    set -- $pair
    near=$(python3 "$tmp/ppm_diff.py" "$tmp/$ext/$(printf %05d "$1").ppm" "$tmp/ref/frame-$(printf %05d "$1").ppm")
    far=$(python3 "$tmp/ppm_diff.py" "$tmp/$ext/$(printf %05d "$1").ppm" "$tmp/ref/frame-$(printf %05d "$2").ppm")
    awk -v a="$near" -v b="$far" 'BEGIN { exit !(a < 5 && b > 4 * a) }' ||
      fail "$ext: frame $1 differs from presentation $1 by $near, from $2 by $far"
  done

  # Sound: in step with the pictures, and from the first captured sample on
  # (Matroska's FLAC exactly those samples).
  first() { ffprobe -v error -select_streams "$1" -show_entries frame=pts_time -of default=nw=1:nk=1 "$f" | head -n1; }
  a0=$(first a:0); v0=$(first v:0)
  awk -v a="$a0" -v v="$v0" 'BEGIN { exit !(a - v < 0.0015 && v - a < 0.0015) }' ||
    fail "$ext: the sound starts at $a0 s, the pictures at $v0 s"
  ffmpeg -nostdin -loglevel error -i "$f" -map 0:a -f s16le -ar 44100 -ac 1 "$tmp/$ext.pcm" || fail "$ext: cannot decode sound"
  if [ "$acodec" = flac ]; then
    tail -c +45 "$tmp/ref.wav" | cmp -s - "$tmp/$ext.pcm" || fail "$ext: not the captured samples"
  else
    read -r at0 before after <<< "$(python3 "$tmp/sound_diff.py" "$tmp/ref.wav" "$tmp/$ext.pcm" 0 -1 1)"
    awk -v a="$at0" -v b="$before" -v c="$after" 'BEGIN { exit !(a < 0.25 && b > 4 * a && c > 4 * a) }' ||
      fail "$ext: sound error $at0 in step, $before and $after a sample off"
  fi
done <<'EOF'
mp4 h264 aac 44100
mkv ffv1 flac 44100
webm vp9 opus 48000
EOF
only_in "$tmp/out" show.mp4 show.mkv show.webm

# The same run gives the same bytes.
for ext in mp4 webm; do
  "$bin" --record "$tmp/again.$ext" --frames $n --scale 1 --quiet || fail "second $ext run"
  cmp -s "$tmp/again.$ext" "$tmp/out/show.$ext" || fail "$ext: two runs differ"
done

# Keys work as they do headless: Escape fades out and ends the run early,
# after as many presentations as a frame dump gets.
"$bin" --headless --frames 500 --keys 150:esc --dump-frames "$tmp/esc" || fail "Escape dump"
"$bin" --record "$tmp/esc.mp4" --frames 500 --scale 1 --keys 150:esc --quiet || fail "Escape recording"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$tmp/esc.mp4")
[ "$frames" = "$(ls "$tmp/esc" | wc -l)" ] || fail "Escape: $frames frames, the dump has $(ls "$tmp/esc" | wc -l)"

# A part of the show: from --start to the end of the first cycle (where a
# recording without --frames ends), as many frames, and exactly the
# samples a --wav run of that part captures.
from=$((record - 43))
"$bin" --record "$tmp/part.mkv" --start "$from" --quiet || fail "part: status $?"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$tmp/part.mkv")
[ "$frames" = 44 ] || fail "part: $frames frames, wanted 44 ($from to $record)"
"$bin" --headless --start "$from" --frames "$record" --wav "$tmp/part.wav" || fail "part: --wav run"
ffmpeg -nostdin -loglevel error -i "$tmp/part.mkv" -map 0:a -f s16le -ar 44100 -ac 1 "$tmp/part.pcm" || fail "part: cannot decode sound"
tail -c +45 "$tmp/part.wav" | cmp -s - "$tmp/part.pcm" || fail "part: not the samples of $from to $record"

# The progress line ends with what was done and one newline; a name full of
# shell syntax is just a name.
name='a b;$(touch pwned) -y:x.webm'
# script gives the run a terminal, since the progress line is for one,
# and keeps what it showed between its own first and last lines.
(cd "$tmp" && script -qec "$(printf '%q ' "$bin" --record "$name" --frames 30)" "$tmp/typescript" >/dev/null) ||
  fail "odd name: $(cat "$tmp/typescript")"
sed '1d;$d' "$tmp/typescript" | tr -d '\r' | sed '/^$/d' > "$tmp/err"
[ -s "$tmp/$name" ] && [ ! -e "$tmp/pwned" ] || fail "odd name"
grep -q "^zantrivo: recorded 30 presentations in " "$tmp/err" || fail "progress said: $(cat "$tmp/err")"
[ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "progress line not ended once: $(od -c "$tmp/err" | tail -3)"

# Failures: one line naming the cause, a non-zero status, nothing left.
mkdir "$tmp/empty" "$tmp/fail"
expect_failure() {  # what to find in the line, then the command
  local want=$1 err rc
  shift
  err=$("$@" 2>&1 >/dev/null); rc=$?
  [ $rc -ne 0 ] || fail "'$want' case reported success"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && printf '%s' "$err" | grep -q "^zantrivo: cannot record: .*$want" ||
    fail "'$want' case said: $err"
  only_in "$tmp/fail"
}
expect_failure "ffmpeg not found on PATH" env PATH="$tmp/empty" "$bin" --record "$tmp/fail/x.mp4" --frames 5 --quiet
expect_failure "cannot create /proc/zantrivo-x.mp4: " "$bin" --record /proc/zantrivo-x.mp4 --frames 5 --quiet
expect_failure "cannot create $tmp/no/such/dir.webm: No such file or directory" "$bin" --record "$tmp/no/such/dir.webm" --frames 5 --quiet
if [ "$(id -u)" -ne 0 ]; then  # root writes anywhere
  chmod 555 "$tmp/fail"
  expect_failure "Permission denied" "$bin" --record "$tmp/fail/x.mkv" --frames 5 --quiet
  chmod 755 "$tmp/fail"
fi
# ffmpeg's own failures mid-run, under a file size limit: a write error, or
# the signal that limit sends.
expect_failure "ffmpeg failed with status 1: .*File too large" \
  bash -c 'ulimit -f 200; trap "" XFSZ; exec "$0" --record "$1" --frames 500 --quiet' "$bin" "$tmp/fail/x.mp4"
expect_failure "ffmpeg was killed by signal 25 (SIGXFSZ)" \
  bash -c 'ulimit -f 200; exec "$0" --record "$1" --frames 500 --quiet' "$bin" "$tmp/fail/x.webm"
# ffmpeg killed from outside mid-run (as by the OOM killer): the show
# notices at its next write, says so and removes the part file.
"$bin" --record "$tmp/fail/x.mkv" --quiet 2>"$tmp/err" &
pid=$!
child=
wait_for 600 recording $pid "$tmp/fail" || fail "SIGKILL: no ffmpeg under a recording, or no frames written"
kill -KILL "$child"
wait $pid; rc=$?
[ $rc -eq 1 ] || fail "ffmpeg killed: status $rc"
[ "$(cat "$tmp/err")" = "zantrivo: cannot record: ffmpeg was killed by signal 9 (SIGKILL)" ] ||
  fail "ffmpeg killed: said: $(cat "$tmp/err")"
only_in "$tmp/fail"
mkdir -p "$tmp/rename/dir.mkv"
expect_failure "cannot create $tmp/rename/dir.mkv: it is a folder" "$bin" --record "$tmp/rename/dir.mkv" --frames 5 --quiet
only_in "$tmp/rename" dir.mkv

# SIGTERM mid-run ends the show within a frame and finalizes what was
# recorded so far: status 143, ffmpeg gone, a playable file and no part left.
"$bin" --record "$tmp/fail/x.mp4" --quiet 2>"$tmp/err" &
pid=$!
child=
wait_for 600 recording $pid "$tmp/fail" || fail "no ffmpeg under a recording, or no frames written"
kill -TERM $pid
wait $pid; rc=$?
[ $rc -eq 143 ] || fail "SIGTERM: status $rc: $(cat "$tmp/err")"
[ ! -s "$tmp/err" ] || fail "SIGTERM: said: $(cat "$tmp/err")"
wait_for 300 gone "$child" || { kill -KILL "$child"; fail "ffmpeg outlived the recording"; }
only_in "$tmp/fail" x.mp4
frames=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$tmp/fail/x.mp4")
[ "${frames:-0}" -gt 0 ] || fail "SIGTERM: the finalized recording has no frames"
echo "record: ok"
