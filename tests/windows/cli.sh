#!/usr/bin/env bash
# The exe's command line under Wine against the Linux program's: the same
# bytes on stdout and stderr and the same status for --version and bad
# options (one line and status 2); --help is the table's own for Windows
# (the Linux program's options but the recorder's and the X windows' a
# screensaver draws into, the same keys), and those are refused in one
# line.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
native=${ZANTRIVO_NATIVE:-$here/../../build/zantrivo}
[ -x "$native" ] || fail "no Linux program at $native (ZANTRIVO_NATIVE)"
help=${PROGRAM_HELP:-$here/../../build/tests/program_help}
[ -x "$help" ] || fail "no program_help at $help (PROGRAM_HELP)"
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
--headless --frames 10 --bogus
CASES

"$help" windows >"$tmp/want-help" || fail "program_help windows"
"$native" --help >"$tmp/linux-help" || fail "the Linux program's --help"
# The table's text is what a program prints: the Linux one's, to the byte.
"$help" linux | cmp -s - "$tmp/linux-help" || fail "program_help linux is not the Linux program's --help"
options() { grep -o '^  --[a-z-]*' "$1"; }
for args in --help -h; do
  zantrivo $args >"$tmp/out" 2>"$tmp/err"; rc=$?
  [ $rc -eq 0 ] || fail "'$args': status $rc"
  [ ! -s "$tmp/err" ] || fail "'$args' said on stderr: $(cat "$tmp/err")"
  cmp -s "$tmp/out" "$tmp/want-help" || fail "'$args' is not the Windows help: $(diff "$tmp/want-help" "$tmp/out" | head -n 20)"
  [ "$(options "$tmp/out")" = "$(options "$tmp/linux-help" | grep -vx -e '  --record' -e '  --record-size' -e '  --quiet' -e '  --window-id' -e '  --root')" ] ||
    fail "'$args' lists $(options "$tmp/out" | tr '\n' ' ')"
  ! grep -q -e --record -e --quiet "$tmp/out" || fail "'$args' speaks of the recorder: $(grep -e --record -e --quiet "$tmp/out")"
  [ "$(sed -n '/^keys:$/,$p' "$tmp/out")" = "$(sed -n '/^keys:$/,$p' "$tmp/linux-help")" ] || fail "'$args': the keys differ"
done

# The recorder's options and the X windows', whatever their value, are one
# line.
while IFS= read -r args; do
  # shellcheck disable=SC2086
  zantrivo $args >"$tmp/out" 2>"$tmp/err"; rc=$?
  [ $rc -eq 2 ] || fail "'$args': status $rc, wanted 2"
  [ "$(cat "$tmp/err")" = "zantrivo: ${args%% *} is not available on Windows (use the Linux program)" ] ||
    fail "'$args' said: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "'$args' said on stdout: $(cat "$tmp/out")"
done <<'CASES'
--record a.avi
--quiet
--quiet --headless --frames 3
--window-id 0x400001
--root
CASES

zantrivo --record "$tmp/a.mp4" 2>"$tmp/err"; rc=$?
[ $rc -eq 2 ] || fail "--record: status $rc, wanted 2"
[ "$(cat "$tmp/err")" = "zantrivo: --record is not available on Windows (use the Linux program)" ] ||
  fail "--record said: $(cat "$tmp/err")"
[ ! -e "$tmp/a.mp4" ] || fail "--record left a file"
echo "cli: ok"
