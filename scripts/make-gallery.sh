#!/usr/bin/env bash
# Remakes the README's gallery: one picture of each scene from a keyless
# headless run, written by the show's own --screenshot-at.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/zantrivo}
out=docs/gallery
# Presentations in the first cycle: the start-up ends at 97; the scenes
# follow with their grey fades (scene one 130-1129, two 1162-1911, three
# 1912-2661, four 2694-3443, five 3444-4943).
shots=(1060 1400 2600 3300 4900)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
"$bin" --headless --mute --frames "${shots[-1]}" --screenshot-dir "$tmp" \
  --screenshot-at "$(IFS=,; echo "${shots[*]}")"
mkdir -p "$out"
for i in "${!shots[@]}"; do
  cp "$tmp/$(printf 'zantrivo-%05d.png' "${shots[$i]}")" "$out/scene-$((i + 1)).png"
done
echo "gallery: ${#shots[@]} pictures in $out"
