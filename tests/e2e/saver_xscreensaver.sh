#!/usr/bin/env bash
# The show as a display mode of a real xscreensaver daemon (Debian's): a
# ~/.xscreensaver that runs only our mode, `xscreensaver-command -activate`,
# and the screen then shows the headless frame three times over (1024 x 768
# takes scale 3), centred on black, pixel for pixel; `-deactivate` ends our
# process, which said nothing. xscreensaver runs no display mode as root:
# as root, the daemon and the show run as nobody.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
window_check "$0" "$@"
command -v xscreensaver >/dev/null || fail "no xscreensaver (scripts/setup-deps.sh test installs it)"

# The frame held from the second presentation on (window_pixels.sh).
keys=1:p
"$bin" --headless --mute --keys "$keys" --dump-frames "$tmp/d" || fail "headless run"
last=$(ls "$tmp/d" | sort | tail -n 1)
convert "$tmp/d/$last" -scale 300% -background black -gravity center -extent 1024x768 "$tmp/want.png"

# The daemon's user: this one, or nobody in place of root, with a home of
# its own and a copy of the program it may run.
as=()
[ "$(id -u)" -eq 0 ] && as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
chmod 755 "$tmp"
mkdir -p "$tmp/home" "$tmp/bin"
cp "$bin" "$tmp/bin/zantrivo"
show_command="$tmp/bin/zantrivo --root --keys $keys"
# Our mode alone, at once, without the fades or a splash screen in front.
cat >"$tmp/home/.xscreensaver" <<END
mode:		one
selected:	0
programs:	$show_command \\n
fade:		False
unfade:		False
splash:		False
lock:		False
dpmsEnabled:	False
timeout:	1:00:00
END
[ ${#as[@]} -eq 0 ] || chown -R nobody:nogroup "$tmp/home"

"${as[@]}" env HOME="$tmp/home" xscreensaver -no-splash -verbose >"$tmp/xss.log" 2>&1 & xss_pid=$!
stop_xss() {
  [ -n "${xss_pid:-}" ] || return 0
  xscreensaver-command -exit >/dev/null 2>&1
  wait_exit "$xss_pid" 300 >/dev/null || { kill "$xss_pid" 2>/dev/null; wait "$xss_pid" 2>/dev/null; }
  xss_pid=""
}
trap '[ "$BASHPID" = "$e2e_main_shell" ] && { stop_xss; rm -rf "$tmp"; }' EXIT
say() { echo "$*; xscreensaver said: $(grep -v '^\s*#' "$tmp/xss.log" | tail -n 15)"; }
# The daemon answers once it has put its window's properties on the root.
answers() { kill -0 "$xss_pid" 2>/dev/null && xscreensaver-command -time >/dev/null 2>&1; }
wait_for 300 answers || fail "$(say "xscreensaver did not start")"

xscreensaver-command -activate >/dev/null 2>&1 || fail "$(say "xscreensaver-command -activate")"
show_pid() { saver=$(pgrep -f -x "$show_command" | head -n1); [ -n "$saver" ]; }
wait_for 300 show_pid || fail "$(say "xscreensaver did not start the show")"
screen_is() { import -window root "$tmp/shot.png" 2>/dev/null && same_image "$tmp/shot.png" "$tmp/want.png"; }
wait_for 300 screen_is ||
  fail "$(say "the screen differs from $last tripled and centred in $(compare -metric AE "$tmp/shot.png" "$tmp/want.png" null: 2>&1) pixels")"
cp "$tmp/shot.png" "$(dirname "$bin")/saver-xscreensaver.png"  # left beside the program, to look at

xscreensaver-command -deactivate >/dev/null 2>&1 || fail "$(say "xscreensaver-command -deactivate")"
gone() { ! kill -0 "$saver" 2>/dev/null; }
wait_for 300 gone || fail "$(say "-deactivate did not end the show")"
grep -q 'zantrivo: ' "$tmp/xss.log" && fail "$(say "the show said something")"
grep -h "pid $saver" "$tmp/xss.log"
stop_xss
echo "saver_xscreensaver: ok ($last)"
