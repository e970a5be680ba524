#!/usr/bin/env bash
# The exe's headless runs under Wine give the golden digests: every frame
# and the sound of two whole cycles, keyless and with the key script that
# uses every command (tests/golden/, the lists of the Linux build).
set -u
here=$(dirname "$0")
. "$here/wine.bash"
golden=$here/../golden
# Frames are hashed and removed as they come: tmpfs when there is one.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"; wine_done' EXIT
for name in keyless every-command; do
  list=$golden/$name.sha256
  keys=$(head -n 1 "$list" | sed -n 's/^# [0-9]* presentations of a headless run with keys: //p')
  frames=$(head -n 1 "$list" | awk '{print $2}')
  args=(--headless --frames "$frames" --dump-frames "$scratch/d" --wav "$scratch/s.wav")
  [ "$keys" = none ] || args+=(--keys "$keys")
  python3 "$here/golden_check.py" "$list" "$scratch/d" "$scratch/s.wav" -- "$WINE" "$exe" "${args[@]}" ||
    fail "$name: the exe's run is not the golden one"
done
