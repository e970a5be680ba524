# Shared by the checks of the Windows program under Wine (sourced). Every
# check runs the exe in a Wine prefix of our own in the build folder,
# made once per run by prefix.sh, with Wine's messages off and without its
# offers to download Mono and Gecko. The window checks reuse the helpers
# of the Linux ones (tests/e2e/common.bash).
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/common.bash"

exe=$(realpath "$1")
export WINEPREFIX=${WINEPREFIX:-$(dirname "$exe")/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
# alsa_device DIR [FILE]: the machine's sound cards are not ours to play
# on; Wine's sound driver gets ALSA's null device as its default, what it
# plays written into FILE (nowhere without it).
alsa_device() {
  cat >"$1/asound.conf" <<CONF
pcm.!default { type file; slave.pcm "silent"; file "${2:-/dev/null}"; format "raw" }
pcm.silent { type null }
CONF
  export ALSA_CONFIG_PATH=$1/asound.conf
}

[ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: no Wine prefix at $WINEPREFIX (tests/windows/prefix.sh makes it)"; exit 1; }

# zantrivo ARGS...: the exe under Wine, with our status.
zantrivo() { "$WINE" "$exe" "$@"; }
# Started in the background for a signal, the exe is run as "$WINE" "$exe":
# `zantrivo &` would give the id of a shell around it.

# wine_done: Wine's server ends with this check, so the next one (another
# X display) starts a fresh desktop.
wine_done() { "$WINESERVER" -k 2>/dev/null; "$WINESERVER" -w 2>/dev/null; return 0; }
