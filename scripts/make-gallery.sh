#!/usr/bin/env bash
# Remakes the README's gallery: one picture of each scene from a keyless
# headless run, written by the show's own --screenshot-at.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/zantrivo}
out=docs/gallery
# Where the scenes fall in the first cycle, from the scene table
# (tools/show_numbers.cpp, built beside the program).
eval "$("$(dirname "$bin")/tools/show_numbers")"
# One frame of each scene, this far into it.
into=(930 238 688 606 1456)
shots=()
for k in "${!into[@]}"; do
  first=scene$((k + 1))_first last=scene$((k + 1))_last
  shot=$((${!first} + into[k]))
  [ "$shot" -le "${!last}" ] || { echo "make-gallery: scene $((k + 1)) ends at ${!last}, before $shot" >&2; exit 1; }
  shots+=("$shot")
done
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
"$bin" --headless --mute --frames "${shots[-1]}" --screenshot-dir "$tmp" \
  --screenshot-at "$(IFS=,; echo "${shots[*]}")"
mkdir -p "$out"
for i in "${!shots[@]}"; do
  cp "$tmp/$(printf 'zantrivo-%05d.png' "${shots[$i]}")" "$out/scene-$((i + 1)).png"
done
echo "gallery: ${#shots[@]} pictures in $out"
