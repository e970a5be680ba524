# Shared by the install and package checks (sourced).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(cd "$here/../.." && pwd)

fail() {
  echo "FAIL: $*"
  exit 1
}

# runs_golden BIN LABEL: a headless run of BIN gives the golden pictures of
# the first presentations (start-up and the first of scene one): each
# frame's RGB bytes, the dump's header left out, hashed as the golden file
# lists them.
runs_golden() {
  local bin=$1 label=$2 n=300 frames
  frames=$(mktemp -d)
  "$bin" --headless --frames $n --dump-frames "$frames" || fail "$label: the headless run ended with status $?"
  local i got
  for i in $(seq $n); do
    got=$(tail -c $((256 * 256 * 3)) "$(printf '%s/frame-%05d.ppm' "$frames" "$i")" | sha256sum | cut -d' ' -f1)
    printf '%d %s\n' "$i" "$got"
  done > "$frames/digests"
  grep -E '^[0-9]+ ' "$src/tests/golden/keyless.sha256" | head -n $n > "$frames/golden"
  if ! diff -q "$frames/golden" "$frames/digests" >/dev/null; then
    local first
    first=$(diff "$frames/golden" "$frames/digests" | sed -n 's/^> \([0-9]*\) .*/\1/p' | head -n1)
    rm -rf "$frames"
    fail "$label: presentation $first is not the golden one"
  fi
  rm -rf "$frames"
}

# same_icons DIR LABEL: DIR/<size>x<size>/apps/zantrivo.png for every size,
# each the picture tools/make_icon writes for it.
same_icons() {
  local dir=$1 label=$2 size make_icon=$build/tools/make_icon
  [ -x "$make_icon" ] || fail "no $make_icon"
  for size in 16 22 24 32 48 64 128 256; do
    local png=$dir/${size}x${size}/apps/zantrivo.png
    [ -f "$png" ] || fail "$label: no icon of $size pixels"
    [ "$(file -b "$png")" = "PNG image data, $size x $size, 8-bit/color RGB, non-interlaced" ] ||
      fail "$label: $png is $(file -b "$png")"
    "$make_icon" png "$size" "$tmp/icon.png" || fail "make_icon $size"
    cmp -s "$png" "$tmp/icon.png" || fail "$label: the icon of $size pixels is not make_icon's"
  done
}

# man_page_ok FILE LABEL: renders without a warning and says what --help,
# README and the version say.
man_page_ok() {
  local page=$1 label=$2 warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$label: man --warnings: $warnings"
  LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null > "$tmp/man.txt"
  python3 "$here/check_docs.py" "$tmp/man.txt" "$src/README.md" "$bin_for_help" || fail "$label: the manual page"
}

# saver_config_ok XML BIN LABEL: xscreensaver's description of the display
# mode parses, names the program (the mode's file name) and its label, runs
# it with --root, and every option it can add is one BIN --help lists.
saver_config_ok() {
  local xml=$1 bin=$2 label=$3 arg
  xmllint --noout "$xml" 2>"$tmp/xmllint.log" || fail "$label: xmllint $xml: $(cat "$tmp/xmllint.log")"
  [ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = zantrivo ] || fail "$label: the mode is not named zantrivo"
  [ "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" = Zantrivo ] || fail "$label: the mode is not labelled Zantrivo"
  [ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = --root ] || fail "$label: the mode's command is not --root"
  [ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml")" ] || fail "$label: the mode has no description"
  "$bin" --help >"$tmp/help.txt" || fail "$label: $bin --help"
  for arg in $(xmllint --xpath '//@arg | //@arg-set' "$xml" | sed 's/^ *[a-z-]*="\([^"]*\)"$/\1/'); do
    grep -q -- "^  $arg " "$tmp/help.txt" || fail "$label: the mode's option $arg is not the program's"
  done
}
