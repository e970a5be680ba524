# Shared by the window checks (sourced, not a test of its own).
# `in_xvfb "$0" "$@"` runs the calling script again inside a fresh Xvfb of
# 1024 x 768 (XVFB_SCREEN=WxHxD for another) that does not reset between
# clients, so a pointer warp made by one short-lived client stays in place
# for the next.

in_xvfb() {
  local script=$1
  shift
  if [ -z "${INSIDE_XVFB:-}" ]; then
    exec env INSIDE_XVFB=1 xvfb-run -a -s "-noreset -screen 0 ${XVFB_SCREEN:-1024x768x24}" \
      bash "$script" "$@"
  fi
  [ -n "${XCTL:-}" ] || { echo "FAIL: XCTL not set"; exit 1; }
}

# window_check "$0" "$@": the start of a window check, inside a fresh
# Xvfb (XVFB_SCREEN for another size) with SDL on X11 and no sound, and a
# scratch folder $tmp; at exit the folder goes, and any window manager.
# E2E_AUDIODRIVER=disk plays the sound into a file there instead, so that
# the device's own thread runs (the ThreadSanitizer pass).
window_check() {
  in_xvfb "$@"
  tmp=$(mktemp -d)
  trap 'stop_wm; rm -rf "$tmp"' EXIT
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${E2E_AUDIODRIVER:-dummy}
  [ "$SDL_AUDIODRIVER" = disk ] && export SDL_DISKAUDIOFILE="$tmp/device.raw"
  return 0
}

# own_lines FILE: what the program itself said, without the two lines
# SDL's disk audio driver prints when it opens (the ThreadSanitizer pass).
own_lines() {
  grep -v -e '^CRITICAL: You are using the SDL disk i/o audio driver!$' -e '^CRITICAL:  Writing to file ' "$1"
}

fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  stop_wm
  exit 1
}

# start_wm NAME: "none" or a window manager (openbox) started in this X
# session; returns once it has announced itself on the root window.
start_wm() {
  wm_pid=""
  [ "$1" = none ] && return 0
  "$1" >/dev/null 2>&1 & wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 1
}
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
    sleep 0.1
  done
}

# same_image A B: the two pictures have the same size and pixels.
same_image() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# Sets wid to the show's window, waiting up to ten seconds.
wait_window() {
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^ZANTRIVO$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_exit PID SECONDS: the process's exit status, or 124 if still running.
wait_exit() {
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  return 124
}

# The checks of the window's view below read $tmp, $wm ("none" or the
# window manager's name), $screen_w and $screen_h from the calling script.
# SDL may replace the window it first made when the renderer needs another
# kind: every check looks the window up again.
find_window() { wid=$(xdotool search --name '^ZANTRIVO$' 2>/dev/null | head -n1); [ -n "$wid" ]; }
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
# press KEYS: xdotool keys to the show's window, focused first.
press() { find_window; xdotool windowfocus --sync "$wid" 2>/dev/null; xdotool key "$1"; }
# "(X Y W H)" of the window, for failure messages.
say_geometry() { find_window; echo "($(geometry "$wid" 2>/dev/null))"; }

# escape_ends LABEL: Escape fades the show out and ends it with status 0.
escape_ends() {
  press Escape
  wait_exit "$pid" 20
  local rc=$?
  [ $rc -eq 0 ] || fail "$1: Escape: status $rc"
  pid=""
}
