#!/usr/bin/env bash
# Recordings for watching, for the archive and of the sound alone: an mp4
# is crisp (scene two at 35 dB or more against the same presentations
# scaled up by whole-pixel blocks), an mkv decodes to every dumped frame
# and every --wav sample bit for bit, a .flac to the --wav samples, and
# the progress line shows only on a terminal. Sized for sharing: with
# --record-size the picture is centred on black at the largest whole scale
# that fits, and a .gif holds the pictures alone, close to the show's.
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
# scene_two FILE [CROP]: the mean PSNR of the recording's frames 50 to 59
# (their CROP, as the crop filter takes it) against those presentations
# scaled up by 4.
scene_two() {
  ffmpeg -hide_banner -loglevel error -i "$1" -start_number "$lines" -framerate 50 -i d/frame-%05d.ppm -filter_complex \
    "[0:v]${2:+crop=$2,}select='between(n,50,59)',setpts=N/50/TB,format=rgb24[a];[1:v]scale=iw*4:ih*4:flags=neighbor,format=rgb24,setpts=N/50/TB[b];[a][b]psnr=stats_file=psnr.log" \
    -frames:v 10 -f null - || fail "psnr of $1"
  awk '{for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { split($i, a, ":"); s += a[2]; n++ } } END { print s / n }' psnr.log
}
"$bin" --record w.mp4 --start $((lines - 50)) --frames $((lines + 9)) || fail "mp4"
mean=$(scene_two w.mp4)
echo "mp4 at 4x: scene two at $mean dB"
python3 -c "import sys; assert float(sys.argv[1]) >= 35" "$mean" || fail "mp4: scene two at only $mean dB"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 w.mp4)" = "1024,1024" ] ||
  fail "mp4 is not 4x"
# The webm of the same presentations: as crisp, and no larger.
"$bin" --record w.webm --start $((lines - 50)) --frames $((lines + 9)) --quiet || fail "webm"
mean=$(scene_two w.webm)
echo "webm at 4x: scene two at $mean dB, $(stat -c %s w.webm) bytes against the mp4's $(stat -c %s w.mp4)"
python3 -c "import sys; assert float(sys.argv[1]) >= 35" "$mean" || fail "webm: scene two at only $mean dB"
[ "$(stat -c %s w.webm)" -le "$(stat -c %s w.mp4)" ] || fail "the webm is larger than the mp4 of the same presentations"
"$bin" --record s.mp4 --scale 1 --frames 5 || fail "--scale 1"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 s.mp4)" = "256,256" ] ||
  fail "--scale 1 does not give 256 x 256"

# Sized for sharing: file, options (words joined by _), the frame's size,
# the picture's place in it (x,y) and the frames it holds.
while read -r f options size place count; do
  "$bin" --record "$f" ${options//_/ } --quiet || fail "$f: ${options//_/ }"
  got=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=width,height,nb_read_frames -of csv=p=0 "$f")
  [ "$got" = "$size,$count" ] || fail "$f: $got, wanted $size,$count"
  # Black around the picture: every sample outside it, but for the codec's
  # ringing next to its edges.
  ffmpeg -nostdin -y -hide_banner -loglevel error -i "$f" -frames:v 1 -f rawvideo -pix_fmt rgb24 frame.raw || fail "$f: no frame"
  python3 - "${size%,*}" "${size#*,}" "${place%,*}" "${place#*,}" <<'PY' || fail "$f: no black border"
import sys
w, h, x0, y0 = map(int, sys.argv[1:])
d = open("frame.raw", "rb").read()
assert len(d) == w * h * 3
border = [d[(y * w + x) * 3 + c] for y in range(0, h, 2) for x in range(0, w, 2) for c in range(3)
          if not (x0 - 8 <= x < w - x0 + 8 and y0 - 8 <= y < h - y0 + 8)]
mean = sum(border) / len(border)
sys.exit(0 if mean < 1 else "border mean %.2f" % mean)
PY
done <<EOF
hd.mp4 --record-size_1080p_--start_$((lines - 50))_--frames_$((lines + 9)) 1920,1080 448,28 60
sd.webm --record-size_720p_--frames_30 1280,720 384,104 30
EOF
# The 1080p picture is the show's at 4x, as crisp as an mp4 of it alone.
mean=$(scene_two hd.mp4 1024:1024:448:28)
echo "1080p mp4: scene two at $mean dB"
python3 -c "import sys; assert float(sys.argv[1]) >= 35" "$mean" || fail "1080p: scene two at only $mean dB"

# A part of the show as a GIF: at 2x, 50 per second, no sound, and its
# first frame's colours close to the presentation's (a palette of 256 per
# frame loses a little).
"$bin" --record p.gif --start-scene 2 --frames $((scene2_first + 99)) --quiet || fail "gif"
got=$(ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 p.gif)
[ "$got" = "gif,512,512,50/1,100" ] || fail "gif: $got, wanted gif,512,512,50/1,100"
ffmpeg -hide_banner -loglevel error -i p.gif -frames:v 1 -vf scale=iw/2:ih/2:flags=neighbor -f rawvideo -pix_fmt rgb24 \
  gif1.raw || fail "gif does not decode"
python3 - gif1.raw "d/frame-$(printf %05d "$scene2_first").ppm" <<'PY' || fail "gif: the first frame's colours are not the show's"
import sys
a = open(sys.argv[1], "rb").read()
b = open(sys.argv[2], "rb").read()[-len(a):]
mean = sum(abs(x - y) for x, y in zip(a, b)) / len(a)
print("gif: the first frame off by %.2f a sample" % mean)
sys.exit(0 if len(a) == 256 * 256 * 3 and mean < 3 else 1)
PY
echo "record_formats: ok"
