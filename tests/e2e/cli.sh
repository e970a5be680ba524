#!/usr/bin/env bash
# The command line: help, version, bad options, and no display without --headless.
set -u
bin=$1
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --help | grep -q -- "--headless" || fail "--help does not list --headless"
"$bin" --version | grep -q "^zantrivo " || fail "--version"

for args in "--frames" "--frames 0" "--frames x" "--bogus" "--keys 1" "--pointer 3" \
            "--start 0" "--start-scene 6" "--headless --start 301 --frames 300" \
            "--record /nonexistent/x.mp4 --start 6000" "--headless --start-scene 2 --screenshot-at 1000"; do
  err=$("$bin" $args 2>&1 >/dev/null); rc=$?
  [ $rc -eq 2 ] || fail "'$args' exited $rc, wanted 2"
  [ "$(printf '%s\n' "$err" | head -n1 | grep -c "zantrivo:")" -eq 1 ] || fail "'$args' said: $err"
  printf '%s' "$err" | grep -q -- "--help" || fail "'$args' gives no usage hint"
done

# No display: one line that points at --headless, status 2.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 5 2>&1 >/dev/null); rc=$?
[ $rc -eq 2 ] || fail "no display: exit $rc, wanted 2"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "no display: more than one line: $err"
printf '%s' "$err" | grep -q -- "--headless" || fail "no display: message does not mention --headless: $err"

# A dump directory that cannot be made is an error before anything runs.
tmp=$(mktemp -d); touch "$tmp/file"
"$bin" --headless --frames 3 --dump-frames "$tmp/file/sub" 2>/dev/null; rc=$?
[ $rc -ne 0 ] || fail "unusable dump directory reported success"
rm -rf "$tmp"
echo "cli: ok"
