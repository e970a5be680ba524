#!/bin/bash
# Recordings for sharing, measured on scene two (the finest lines): each
# format as --record makes it, and the VP9 settings tried for .webm, by
# size, time and PSNR against the lossless .mkv of the same presentations
# scaled up by whole-pixel blocks. Times are wall seconds and the CPU
# seconds of the whole process tree (user + kernel), one run each.
# Usage: bench/record_sizes.sh [build/zantrivo] [--sweep] [--cycle]
#   --sweep  also encode the mkv with each VP9 candidate below (ffmpeg alone)
#   --cycle  also record the start-up and one cycle as .mp4 and .webm
set -eu
bin=${1:-build/zantrivo}
shift || true
sweep=0 cycle=0
for a in "$@"; do
  case $a in --sweep) sweep=1 ;; --cycle) cycle=1 ;; *) echo "unknown argument $a" >&2; exit 2 ;; esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Where the scenes fall: from the scene table (tools/show_numbers.cpp).
eval "$("${SHOW_NUMBERS:-$(dirname "$bin")/tools/show_numbers}")"
part=(--start-scene 2 --frames "$scene2_last")

# timed COMMAND...: runs it, leaves "wall cpu" in $took.
timed() {
  took=$(python3 - "$@" <<'PY'
import os, sys, time
t = time.monotonic()
pid = os.spawnvp(os.P_NOWAIT, sys.argv[1], sys.argv[1:])
_, status, ru = os.wait4(pid, 0)
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.exit("%s failed" % sys.argv[1])
print("%.1f %.1f" % (time.monotonic() - t, ru.ru_utime + ru.ru_stime))
PY
)
}
# psnr FILE SCALE [CROP]: the mean PSNR of every frame (its CROP, as the
# crop filter takes it) against the mkv's at SCALE.
psnr() {
  ffmpeg -nostdin -hide_banner -loglevel error -i "$1" -i "$work/ref.mkv" -filter_complex \
    "[0:v]${3:+crop=$3,}format=rgb24,setpts=N/50/TB[a];[1:v]scale=iw*$2:ih*$2:flags=neighbor,format=rgb24,setpts=N/50/TB[b];[a][b]psnr=shortest=1:stats_file=$work/psnr.log" \
    -f null -
  awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { split($i, a, ":"); s += (a[2] == "inf" ? 99 : a[2]); n++ } }
       END { printf "%.2f", s / n }' "$work/psnr.log"
}
row() { printf '%-44s %8.1f MB %7s s %7s s CPU %7s dB\n' "$1" "$(awk -v b="$2" 'BEGIN { print b / 1e6 }')" $3 "$4"; }

"$bin" --record "$work/ref.mkv" "${part[@]}" --quiet
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/ref.mkv")
echo "scene two: presentations $scene2_first to $scene2_last ($frames frames)"
printf '%-44s %11s %9s %13s %10s\n' "" size wall cpu PSNR
# extension, the picture's scale, its place in the frame (none: all of
# it), and further options.
while read -r ext scale crop options; do
  timed "$bin" --record "$work/s.$ext" "${part[@]}" --quiet $options
  [ "$crop" = - ] && crop=
  row "--record s.$ext $options" "$(stat -c %s "$work/s.$ext")" "$took" "$(psnr "$work/s.$ext" "$scale" "$crop")"
done <<'EOF'
mp4 4 -
webm 4 -
gif 2 -
mp4 4 1024:1024:448:28 --record-size 1080p
webm 2 512:512:384:104 --record-size 720p
EOF

if [ $sweep = 1 ]; then
  echo "VP9 at 4x from the mkv (ffmpeg alone, the recorder's other words):"
  while read -r deadline cpu crf; do
    timed ffmpeg -nostdin -hide_banner -loglevel error -y -i "$work/ref.mkv" -map 0:v \
      -vf scale=iw*4:ih*4:flags=neighbor -pix_fmt yuv420p -c:v libvpx-vp9 -deadline "$deadline" -cpu-used "$cpu" \
      -row-mt 1 -tile-columns 2 -threads:v 8 -crf "$crf" -b:v 0 -f webm "$work/v.webm"
    row "-deadline $deadline -cpu-used $cpu -crf $crf" "$(stat -c %s "$work/v.webm")" "$took" "$(psnr "$work/v.webm" 4)"
  done <<'EOF'
realtime 8 30
good 4 34
good 4 35
good 3 35
good 2 35
good 2 36
good 1 35
good 1 36
good 1 38
good 0 37
EOF
fi

if [ $cycle = 1 ]; then
  echo "the start-up and one cycle:"
  for ext in mp4 webm; do
    timed "$bin" --record "$work/c.$ext" --quiet
    row "--record c.$ext" "$(stat -c %s "$work/c.$ext")" "$took" "-"
  done
fi
