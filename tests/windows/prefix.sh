#!/usr/bin/env bash
# Makes the Wine prefix the other checks run in (once per test run): a
# fresh one when it is missing or older than Wine itself.
set -u
exe=$(realpath "$1")
export WINEPREFIX=${WINEPREFIX:-$(dirname "$exe")/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
if [ -f "$WINEPREFIX/system.reg" ] && [ "$WINEPREFIX/system.reg" -nt "$WINE" ]; then
  echo "prefix: $WINEPREFIX is there"
  exit 0
fi
rm -rf "$WINEPREFIX"
"$WINE" wineboot -i >"$(dirname "$exe")/wineboot.log" 2>&1 || { echo "FAIL: wineboot"; cat "$(dirname "$exe")/wineboot.log"; exit 1; }
"$WINESERVER" -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: wineboot made no prefix"; exit 1; }
echo "prefix: made $WINEPREFIX"
