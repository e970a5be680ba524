# Shared by the window checks (sourced, not a test of its own).
# `in_xvfb "$0" "$@"` runs the calling script again inside a fresh Xvfb of
# 1024 x 768 that does not reset between clients, so a pointer warp made
# by one short-lived client stays in place for the next.

in_xvfb() {
  local script=$1
  shift
  if [ -z "${INSIDE_XVFB:-}" ]; then
    exec env INSIDE_XVFB=1 xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$script" "$@"
  fi
  [ -n "${XCTL:-}" ] || { echo "FAIL: XCTL not set"; exit 1; }
}

fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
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
