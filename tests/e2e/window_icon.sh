#!/usr/bin/env bash
# The window's icon is the program's own (backends/icon.hpp), pixel for
# pixel the 64-pixel file that tools/make_icon writes for the desktop, and
# the window's class is the name the desktop entry's StartupWMClass gives.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
[ -n "${MAKE_ICON:-}" ] || fail "MAKE_ICON not set"

"$MAKE_ICON" png 64 "$tmp/icon.png" || fail "make_icon"
convert "$tmp/icon.png" -depth 8 rgb:"$tmp/icon.rgb" || fail "convert"

"$bin" --mute & pid=$!
wait_window || fail "no window titled ZANTRIVO"
# SDL may replace its first window when the renderer starts: look it up each time.
has_icon() { find_window && xprop -id "$wid" -notype 32c _NET_WM_ICON 2>/dev/null | grep -q '= 64, 64,'; }
wait_for 300 has_icon || fail "no 64 x 64 _NET_WM_ICON on the window"
xprop -id "$wid" -notype 32c _NET_WM_ICON > "$tmp/icon.prop"
xprop -id "$wid" WM_CLASS | grep -q '= "zantrivo", "zantrivo"$' || fail "WM_CLASS: $(xprop -id "$wid" WM_CLASS)"
grep -q '^StartupWMClass=zantrivo$' "$(dirname "$0")/../../dist/zantrivo.desktop" || fail "desktop file's StartupWMClass"

# _NET_WM_ICON: width, height, then one ARGB value a pixel.
python3 - "$tmp/icon.prop" "$tmp/icon.rgb" <<'PY' || fail "the window's icon is not the program's"
import sys
values = [int(v) for v in open(sys.argv[1]).read().split("=", 1)[1].split(",")]
w, h, argb = values[0], values[1], values[2:]
rgb = open(sys.argv[2], "rb").read()
assert (w, h, len(argb)) == (64, 64, 64 * 64), (w, h, len(argb))
for i, v in enumerate(argb):
    want = 0xFF000000 | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]
    assert v == want, f"pixel {i % 64},{i // 64}: {v:08x}, wanted {want:08x}"
PY

escape_ends "icon"
echo "window_icon: ok"
