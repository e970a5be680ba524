#!/usr/bin/env bash
# The exe's command line under Wine against the Linux program's: the same
# bytes on stdout and stderr and the same status for --help, --version and
# bad options (one line and status 2); --record is refused in one line.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
native=${ZANTRIVO_NATIVE:-$here/../../build/zantrivo}
[ -x "$native" ] || fail "no Linux program at $native (ZANTRIVO_NATIVE)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; wine_done' EXIT

while IFS= read -r args; do
  # Word splitting on purpose: each line is an argument list.
  # shellcheck disable=SC2086
  zantrivo $args >"$tmp/out" 2>"$tmp/err"; rc=$?
  # shellcheck disable=SC2086
  "$native" $args >"$tmp/want-out" 2>"$tmp/want-err"; want=$?
  [ $rc -eq $want ] || fail "'$args': status $rc, the Linux program's $want"
  cmp -s "$tmp/out" "$tmp/want-out" || fail "'$args': stdout differs: $(head -c 300 "$tmp/out")"
  cmp -s "$tmp/err" "$tmp/want-err" || fail "'$args': stderr differs: $(cat "$tmp/err")"
done <<'CASES'
--help
-h
--version
--bogus
--frames
--frames 0
--frames abc
--scale 9
--scale 0
--keys x
--keys 12:ab
--pointer 3
--screenshot-at 0
--dump-frames
--record a.avi
--headless --frames 10 --bogus
CASES

zantrivo --record "$tmp/a.mp4" 2>"$tmp/err"; rc=$?
[ $rc -eq 2 ] || fail "--record: status $rc, wanted 2"
[ "$(cat "$tmp/err")" = "zantrivo: --record is not available on Windows (use the Linux program)" ] ||
  fail "--record said: $(cat "$tmp/err")"
[ ! -e "$tmp/a.mp4" ] || fail "--record left a file"
echo "cli: ok"
