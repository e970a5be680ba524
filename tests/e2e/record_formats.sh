#!/usr/bin/env bash
# Recordings for watching, for the archive and of the sound alone: an mp4
# is crisp (scene two at 35 dB or more against the same presentations
# scaled up by whole-pixel blocks), an mkv decodes to every dumped frame
# and every --wav sample bit for bit, a .flac to the --wav samples, and
# the progress line shows only on a terminal.
set -u
bin=$1
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
frame_bytes=$((256 * 256 * 3))
# Where the scenes fall, from the scene table (tools/show_numbers.cpp).
numbers=$("${SHOW_NUMBERS:-}") && eval "$numbers" || fail "no scene numbers from SHOW_NUMBERS=${SHOW_NUMBERS:-}"
# Scene two's frames from its 39th, compared with the mp4 below.
lines=$((scene2_first + 38))

"$bin" --headless --frames $((lines + 9)) --dump-frames d --wav ref.wav || fail "reference run"

# The archive: lossless both ways.
"$bin" --record a.mkv --frames 150 2>err || fail "mkv: $(cat err)"
[ ! -s err ] || fail "a progress line on a file: $(cat err)"
ffmpeg -hide_banner -loglevel error -i a.mkv -f rawvideo -pix_fmt rgb24 v.raw -f s16le -ac 1 s.raw ||
  fail "mkv does not decode"
[ "$(stat -c %s v.raw)" -eq $((150 * frame_bytes)) ] || fail "mkv: $(stat -c %s v.raw) bytes of frames"
for i in $(seq 150); do
  cmp -s <(tail -c $frame_bytes "d/$(printf 'frame-%05d.ppm' "$i")") \
         <(dd if=v.raw bs=$frame_bytes skip=$((i - 1)) count=1 status=none) || fail "mkv frame $i differs"
done
cmp -s s.raw <(head -c $((150 * 882 * 2 + 44)) ref.wav | tail -c +45) || fail "mkv: the sound differs"

# The sound alone.
"$bin" --record a.flac --frames 150 || fail "flac"
ffmpeg -hide_banner -loglevel error -i a.flac -f s16le fl.raw || fail "flac does not decode"
cmp -s fl.raw s.raw || fail "flac: other samples than the capture's"
for e in ogg opus; do
  "$bin" --record "a.$e" --frames 150 || fail "$e"
  d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "a.$e")
  python3 -c "import sys; assert abs(float(sys.argv[1]) - 3.0) < 0.05, sys.argv[1]" "$d" || fail "$e lasts $d s"
done

# For watching: scene two's one-pixel lines survive. The recording starts
# fifty presentations before them, so they are mid-stream as in a whole
# run, without encoding all those before at four times the size.
"$bin" --record w.mp4 --start $((lines - 50)) --frames $((lines + 9)) || fail "mp4"
ffmpeg -hide_banner -loglevel error -i w.mp4 -start_number "$lines" -framerate 50 -i d/frame-%05d.ppm -filter_complex \
  "[0:v]select='between(n,50,59)',setpts=N/50/TB,format=rgb24[a];[1:v]scale=iw*4:ih*4:flags=neighbor,format=rgb24,setpts=N/50/TB[b];[a][b]psnr=stats_file=psnr.log" \
  -frames:v 10 -f null - || fail "psnr"
mean=$(awk '{for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { split($i, a, ":"); s += a[2]; n++ } } END { print s / n }' psnr.log)
echo "mp4 at 4x: scene two at $mean dB"
python3 -c "import sys; assert float(sys.argv[1]) >= 35" "$mean" || fail "mp4: scene two at only $mean dB"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 w.mp4)" = "1024,1024" ] ||
  fail "mp4 is not 4x"
"$bin" --record s.mp4 --scale 1 --frames 5 || fail "--scale 1"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 s.mp4)" = "256,256" ] ||
  fail "--scale 1 does not give 256 x 256"
echo "record_formats: ok"
