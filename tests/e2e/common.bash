# Shared by the window checks (sourced, not a test of its own).
# `in_xvfb "$0" "$@"` runs the calling script again inside a fresh Xvfb of
# 1024 x 768 (XVFB_SCREEN=WxHxD for another) that does not reset between
# clients, so a pointer warp made by one short-lived client stays in place
# for the next. Each check has a server of its own, so they run side by
# side. Every wait below is on an event, polled; its limit only guards
# against a hang, and is generous: a sanitizer build on a loaded machine
# runs many times slower.

# xvfb_start SCREEN: a fresh Xvfb of SCREEN (WxHxD) on a display number
# it picks itself (-displayfd: a free one, taken atomically, even with
# other checks starting theirs), on its local socket only; sets xvfb_pid
# and xvfb_display once it takes clients. It dies with the shell that
# started it, however that ends.
xvfb_start() {
  xvfb_dir=$(mktemp -d) || return 1
  mkfifo "$xvfb_dir/displayfd" || return 1
  setpriv --pdeathsig TERM Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$1" \
    3>"$xvfb_dir/displayfd" >"$xvfb_dir/log" 2>&1 &
  xvfb_pid=$!
  # The number comes once the server listens; end of file if it died.
  xvfb_display=""
  read -r -t 60 xvfb_display <"$xvfb_dir/displayfd"
  if [ -z "$xvfb_display" ]; then
    echo "FAIL: Xvfb did not start: $(cat "$xvfb_dir/log")" >&2
    xvfb_stop
    return 1
  fi
}
# xvfb_stop: the server started by xvfb_start ends, and is waited for.
xvfb_stop() {
  [ -n "${xvfb_pid:-}" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "${xvfb_dir:-}"
  xvfb_pid="" xvfb_dir=""
}
# with_xvfb SCREEN COMMAND...: COMMAND's status, run with DISPLAY on a
# fresh server of SCREEN of its own (a second one beside in_xvfb's, say
# with another visual), which ends with it.
with_xvfb() {
  (
    xvfb_start "$1" || exit 1
    shift
    export DISPLAY=":$xvfb_display"
    "$@"
    rc=$?
    xvfb_stop
    exit $rc
  )
}

in_xvfb() {
  local script=$1
  shift
  if [ -z "${INSIDE_XVFB:-}" ]; then
    xvfb_start "${XVFB_SCREEN:-1024x768x24}" || exit 1
    INSIDE_XVFB=1 DISPLAY=":$xvfb_display" bash "$script" "$@"
    local rc=$?
    xvfb_stop
    exit $rc
  fi
  [ -n "${XCTL:-}" ] || { echo "FAIL: XCTL not set"; exit 1; }
}

# A check that compares the window's picture with the show's runs it with
# --no-osd: a note over the picture would be a difference of its own
# (window_osd.sh checks the notes and the help).

# window_check "$0" "$@": the start of a window check, inside a fresh
# Xvfb (XVFB_SCREEN for another size) with SDL on X11 and no sound, and a
# scratch folder $tmp; at exit the folder goes, and any window manager
# and show still running.
# E2E_AUDIODRIVER=disk plays the sound into a file there instead, so that
# the device's own thread runs (the ThreadSanitizer pass).
window_check() {
  in_xvfb "$@"
  tmp=$(mktemp -d)
  # A job signalled while still a copy of this shell (between its fork and
  # its exec) runs this trap too: only the check's own shell cleans up.
  e2e_main_shell=$BASHPID
  trap '[ "$BASHPID" = "$e2e_main_shell" ] && { stop_show; stop_wm; rm -rf "$tmp"; }' EXIT
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${E2E_AUDIODRIVER:-dummy}
  [ "$SDL_AUDIODRIVER" = disk ] && export SDL_DISKAUDIOFILE="$tmp/device.raw"
  return 0
}

# own_lines FILE: what the program itself said, without the two lines
# SDL's disk audio driver prints when it opens (the ThreadSanitizer pass).
own_lines() {
  grep -v -e '^CRITICAL: You are using the SDL disk i/o audio driver!$' -e '^CRITICAL:  Writing to file ' "$1"
}

# fail MESSAGE: the check fails; the show ($pid) is ended and waited for
# first, so that it never outlives its X server.
fail() {
  echo "FAIL: $*"
  stop_show
  stop_wm
  exit 1
}

# stop_show: the show started as $pid, if still there, gets SIGTERM (and
# goes on if stopped, to take it) and is waited for until it is gone;
# SIGKILL after five minutes. Clears pid.
stop_show() {
  [ -n "${pid:-}" ] || return 0
  kill -TERM "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null
  wait_exit "$pid" 300 >/dev/null
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=""
  return 0
}

# start_wm NAME: "none" or a window manager (openbox) started in this X
# session; returns once it has announced itself on the root window.
start_wm() {
  wm_pid=""
  [ "$1" = none ] && return 0
  "$1" >"$tmp/wm.log" 2>&1 & wm_pid=$!
  wait_for 300 wm_announced
}
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
stop_wm() {
  [ -n "${wm_pid:-}" ] || return 0
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  wm_pid=""
  # The root window keeps the manager's announcement; the next run must
  # see a bare server.
  xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null
  return 0
}

# geometry WINDOW: the client area's "X Y W H" on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, tried again
# after a tenth of a second; false if it has not within SECONDS.
wait_for() {
  local until=$(( SECONDS + $1 ))
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1  # between polls
  done
}

# part_of PID: the temporary (.zantrivo-XXXXXX.part) an output of the run
# PID is written under: the run holds it open, locked, until it is renamed
# onto its target. The first one found, if the run has several.
part_of() {
  local fd to
  for fd in /proc/"$1"/fd/*; do
    to=$(readlink "$fd" 2>/dev/null) || continue
    case $to in */.zantrivo-*.part) echo "$to"; return 0 ;; esac
  done
  return 1
}

# same_image A B: the two pictures have the same size and pixels.
same_image() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# wait_window: sets wid to the show's window once it is mapped and has
# its icon. SDL may replace the window it shows first when its renderer
# starts; the icon is set after that, on the window the show keeps.
has_final_window() {
  find_window && xprop -id "$wid" _NET_WM_ICON 2>/dev/null | grep -q '^_NET_WM_ICON(CARDINAL) = '
}
wait_window() {
  wait_for 300 has_final_window && return 0
  # What there is instead, for the failure that follows.
  local w
  echo "no mapped ZANTRIVO window with its icon; the show is $(kill -0 "${pid:-0}" 2>/dev/null && echo running || echo gone)" >&2
  [ -n "${wm_pid:-}" ] && echo "the window manager is $(kill -0 "$wm_pid" 2>/dev/null && echo running || echo gone), said: $(cat "$tmp/wm.log")" >&2
  for w in $(xdotool search --name '^ZANTRIVO$' 2>/dev/null); do
    echo "window $w: $(xwininfo -id "$w" 2>&1 | grep -E 'Map State|geometry'), icon: $(xprop -id "$w" _NET_WM_ICON 2>&1 | head -c 40)" >&2
  done
  return 1
}

# wait_exit PID SECONDS: the process's exit status, or 124 if still
# running after SECONDS.
wait_exit() {
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1  # between polls
  done
  return 124
}

# The checks of the window's view below read $tmp, $wm ("none" or the
# window manager's name), $screen_w and $screen_h from the calling script.
# SDL may replace the window it first made when the renderer needs another
# kind: every check looks the window up again.
# Only mapped windows count: one that SDL replaced is gone.
find_window() { wid=$(xdotool search --onlyvisible --name '^ZANTRIVO$' 2>/dev/null | head -n1); [ -n "$wid" ]; }
# shot_is PNG / shot_differs PNG: the window, grabbed into $tmp/shot.png,
# is (or is not) that picture.
shot_is() {
  find_window || return 1
  import -window "$wid" "$tmp/shot.png" 2>/dev/null && same_image "$tmp/shot.png" "$1"
}
shot_differs() {
  find_window || return 1
  import -window "$wid" "$tmp/shot.png" 2>/dev/null && ! same_image "$tmp/shot.png" "$1"
}
# The window covers the screen of $screen_w x $screen_h.
is_full() { find_window && [ "$(geometry "$wid" 2>/dev/null)" = "0 0 $screen_w $screen_h" ]; }
# is_window SIDE: the client area is SIDE x SIDE and centred on the screen;
# under a window manager ($wm not "none") its frame may move it by its
# border and title bar.
is_window() {
  local x y w h
  find_window || return 1
  read -r x y w h < <(geometry "$wid" 2>/dev/null)
  local dx=$(( x - (screen_w - $1) / 2 )) dy=$(( y - (screen_h - $1) / 2 ))
  [ "$w $h" = "$1 $1" ] && [ "$wm" = none ] && [ "$dx $dy" = "0 0" ] && return 0
  [ "$w $h" = "$1 $1" ] && [ "$wm" != none ] && [ ${dx#-} -le 30 ] && [ ${dy#-} -le 30 ]
}
# press KEYS: xdotool keys to the show's window, once the X server says
# it has the focus (asked for again on every try); the check fails if it
# never gets it.
focused() {
  find_window || return 1
  xdotool windowfocus "$wid" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]
}
press() {
  wait_for 300 focused || fail "$1: the window never had the focus (it is $(xdotool getwindowfocus 2>&1))" >&2
  xdotool key "$1"
}
# "(X Y W H)" of the window, for failure messages.
say_geometry() { find_window; echo "($(geometry "$wid" 2>/dev/null))"; }

# escape_ends LABEL: Escape fades the show out and ends it with status 0.
escape_ends() {
  press Escape
  wait_exit "$pid" 300
  local rc=$?
  [ $rc -eq 0 ] || fail "$1: Escape: status $rc"
  pid=""
}

# shown: F12, and the number of the presentation on screen, which the
# screenshot it writes is named after, from the line the show prints on
# its standard output (redirected to $tmp/out, with --screenshot-dir);
# false if no new line comes. The show pumps once a frame and once a turn
# of its pause loop: two of these in a row give the same number only if
# no frame was presented in between. Only once a frame is on screen
# (wait_presented): F12 before that writes nothing and fails the run.
shown() {
  local before
  before=$(grep -c '^zantrivo: wrote ' "$tmp/out")
  press F12
  wait_for 300 more_lines_than "$before" || return 1
  grep '^zantrivo: wrote ' "$tmp/out" | tail -n1 | sed -n 's/^.*zantrivo-0*\([0-9][0-9]*\)\.png$/\1/p'
}
more_lines_than() { [ "$(grep -c '^zantrivo: wrote ' "$tmp/out")" -gt "$1" ]; }
# held: the show stands still (its F12 names the same presentation twice);
# held_at N: at presentation N.
held() { local n; n=$(shown) && [ "$(shown)" = "$n" ]; }
held_at() { [ "$(shown)" = "$1" ] && [ "$(shown)" = "$1" ]; }
# wait_presented DIR P: the show, started with --screenshot-at P
# --screenshot-dir DIR, has presented P (its first frame): the screenshot
# of it is there.
wait_presented() { wait_for 300 test -e "$1/zantrivo-$(printf %05d "$2").png"; }

# osd_looks KIND SHOT REF N: the grab SHOT of a window against the picture
# the show presented, N times over (REF): "note" a difference along the
# top, from the left edge, alone, with blocks of N by N pixels that are
# not of one colour (drawn at the window's pixels, not the picture's);
# "help" a difference over the middle, more than half the window across
# and down.
osd_looks() {
  python3 - "$@" <<'PY'
import subprocess, sys
kind, shot, ref, n = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def pixels(path):
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    w, h = map(int, size.split())
    return w, h, data
w, h, a = pixels(shot)
w2, h2, b = pixels(ref)
if (w, h) != (w2, h2):
    sys.exit(1)
px = lambda d, x, y: d[3 * (y * w + x):3 * (y * w + x) + 3]
xs, ys = [], []
for y in range(h):
    row = slice(3 * y * w, 3 * (y + 1) * w)
    if a[row] == b[row]:
        continue
    for x in range(w):
        if px(a, x, y) != px(b, x, y):
            xs.append(x)
            ys.append(y)
if not xs:
    sys.exit(1)
x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
if kind == "note":
    if x0 >= w // 8 or y0 >= h // 8 or y1 >= h // 4:
        sys.exit(1)
    unaligned = any(len({px(a, x + dx, y + dy) for dx in range(n) for dy in range(n)}) > 1
                    for y in range(y0 - y0 % n, y1 - n + 1, n) for x in range(x0 - x0 % n, x1 - n + 1, n))
    sys.exit(0 if unaligned else 1)
ok = x0 < w // 2 < x1 and y0 < h // 2 < y1 and x1 - x0 > w // 2 and y1 - y0 > h // 2
sys.exit(0 if ok else 1)
PY
}
