#!/usr/bin/env bash
# A headless run with a frame dump: the count, the names, the sizes, the
# header, and the same bytes on a second run.
set -u
bin=$1
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

"$bin" --headless --frames 300 --dump-frames "$tmp/a" || fail "exit status $?"
n=$(ls "$tmp/a" | wc -l)
[ "$n" -eq 300 ] || fail "$n files, wanted 300"
[ -f "$tmp/a/frame-00001.ppm" ] && [ -f "$tmp/a/frame-00300.ppm" ] || fail "names"
bad=$(find "$tmp/a" -name 'frame-*.ppm' ! -size 196639c | wc -l)
[ "$bad" -eq 0 ] || fail "$bad files are not 196639 bytes"
[ "$(head -c 31 "$tmp/a/frame-00001.ppm")" = "$(printf 'P6\n# ZANTRIVO dump\n256 256\n255\n')" ] || fail "header"

"$bin" --headless --frames 300 --dump-frames "$tmp/b" || fail "second run"
diff -r "$tmp/a" "$tmp/b" >/dev/null || fail "two runs differ"
echo "headless_dump: ok"
