#!/usr/bin/env bash
# The exe's outputs under Windows' rules for names, judged before anything
# runs: names equal but for case (full paths, `.`, `..` and separators
# resolved) are one file, and two outputs on one are refused as on Linux;
# a name Windows keeps for a device is refused, but NUL, written as a
# stream as /dev/null is on Linux; a name too long, and a read-only file,
# are refused. Each refusal: one line, status 2, nothing made. Stale temporaries of killed
# runs go, a live run's stays (its lock), and a run that presented
# nothing puts nothing in place.
set -u
here=$(dirname "$0")
. "$here/wine.bash"
tmp=$(mktemp -d)
pid=""
trap 'stop_show; rm -rf "$tmp"; wine_done' EXIT
mkdir "$tmp/c"
cd "$tmp/c" || exit 1
parts() { [ "$(ls -A | grep -c '^\.zantrivo-.*\.part$')" -eq "$1" ]; }

long=$(printf 'a%.0s' $(seq 256))
collide="which --dump-frames or --screenshot-at also write: give it a file of its own"
device="a name Windows keeps for a device"
while IFS='|' read -r args line; do
  # Word splitting on purpose: each line is an argument list.
  # shellcheck disable=SC2086
  zantrivo --headless --frames 10 $args >out 2>err; rc=$?
  [ $rc -eq 2 ] || fail "'$args': status $rc, wanted 2: $(cat err)"
  [ "$(cat err)" = "zantrivo: $line" ] || fail "'$args' said: $(cat err)"
  [ -z "$(ls -A | grep -v -e '^err$' -e '^out$')" ] || fail "'$args' left: $(ls -A)"
  echo "ok: $(sed -E 's/a{20,}/a...a/' err): $rc"
done <<EOF
--wav Zantrivo-00005.png --screenshot-at 5|--wav names Zantrivo-00005.png, $collide
--wav dd/FRAME-00003.PPM --dump-frames dd|--wav names dd/FRAME-00003.PPM, $collide
--wav DD/../dd/./Frame-00003.ppm --dump-frames dd/|--wav names DD/../dd/./Frame-00003.ppm, $collide
--wav dd\\frame-00003.ppm --dump-frames ./DD|--wav names dd\\frame-00003.ppm, $collide
--wav CON|cannot create WAV file CON: $device
--wav con.wav|cannot create WAV file con.wav: $device
--wav aux.wav|cannot create WAV file aux.wav: $device
--wav COM1|cannot create WAV file COM1: $device
--wav LPT1.wav|cannot create WAV file LPT1.wav: $device
--wav dd/Prn.tar.gz|cannot create WAV file dd/Prn.tar.gz: $device
--wav $long.wav|cannot create WAV file $long.wav: File name too long
EOF

# A read-only file (the attribute, from the mode under Wine) is refused
# as on Linux, whoever runs it: Windows would not replace it either.
zantrivo --headless --frames 5 --wav ro.wav || fail "ro.wav: the first run"
chmod 444 ro.wav
cp -p ro.wav ro.good
zantrivo --headless --frames 9 --wav RO.WAV 2>err; rc=$?
[ $rc -eq 2 ] && [ "$(cat err)" = "zantrivo: cannot create WAV file RO.WAV: Permission denied" ] ||
  fail "a read-only RO.WAV: status $rc: $(cat err)"
cmp -s ro.wav ro.good && [ -z "$(ls -A | grep -v -e '^err$' -e '^out$' -e '^ro\.wav$' -e '^ro\.good$')" ] ||
  fail "a read-only RO.WAV: changed, or left $(ls -A)"
echo "ok: $(cat err): $rc"
rm -f ro.wav ro.good

# NUL takes the capture as a stream: nothing made, status 0.
for name in NUL nul.wav; do
  zantrivo --headless --frames 10 --wav "$name" >out 2>err; rc=$?
  [ $rc -eq 0 ] && [ ! -s err ] || fail "--wav $name: status $rc: $(cat err)"
  [ -z "$(ls -A | grep -v -e '^err$' -e '^out$')" ] || fail "--wav $name left: $(ls -A)"
  echo "ok: --wav $name: a stream, status 0"
done

# A live run (seeking to a start it never reaches before Ctrl+C) holds its
# temporary; stale ones with the names of old runs beside it go with the
# next run's first output, the live one stays.
far=1000000000000
"$WINE" "$exe" --headless --start $far --frames $far --wav live.wav 2>live.err & pid=$!
wait_for 600 parts 1 || fail "the live run made no temporary: $(cat live.err)"
for i in $(seq 0 9); do : > ".zantrivo-1-$i.part"; done
zantrivo --headless --frames 10 --wav w.wav 2>err; rc=$?
[ $rc -eq 0 ] && [ ! -s err ] || fail "beside stale temporaries: status $rc: $(cat err)"
parts 1 || fail "stale temporaries left: $(ls -A | grep '^\.zantrivo' | tr '\n' ' ')"
kill -0 "$pid" 2>/dev/null || fail "the live run ended: $(cat live.err)"
kill -INT "$pid"
wait_exit "$pid" 300; rc=$?
pid=""
[ $rc -eq 130 ] || fail "the live run, Ctrl+C: status $rc: $(cat live.err)"
[ "$(cat live.err)" = "zantrivo: no WAV file written to live.wav: nothing was presented" ] ||
  fail "the live run said: $(cat live.err)"
parts 0 && [ ! -e live.wav ] || fail "the live run left: $(ls -A)"
echo "ok: stale temporaries removed, a live run's kept; $(cat live.err)"
echo "outputs: ok"
