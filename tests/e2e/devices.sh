#!/usr/bin/env bash
# Missing devices. No display to open a window on (an X server that is not
# there, a name that is no display): one line that points at --headless,
# status 2. No sound device (an unknown driver, an ALSA device that does
# not exist, a disk file that cannot be made): the show runs silent to its
# end with status 0 and one warning, and ALSA's own lines stay out of it.
set -u
bin=$1
. "$(dirname "$0")/common.bash"
in_xvfb "$0" "$@"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# A display number no server listens on, under this Xvfb's.
while read -r label name vars; do
  env -u WAYLAND_DISPLAY DISPLAY=$name $vars "$bin" --frames 5 >/dev/null 2>"$tmp/err"; rc=$?
  [ $rc -eq 2 ] || fail "$label: status $rc, wanted 2"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] && [ "$(cat "$tmp/err")" = "zantrivo: cannot open display $name (use --headless without a display)" ] ||
    fail "$label: said: $(cat "$tmp/err")"
  echo "ok: $label: $(cat "$tmp/err")"
done <<'EOF'
no-server :987
no-server-x11 :987 SDL_VIDEODRIVER=x11
not-a-name nonsense
EOF

export SDL_VIDEODRIVER=x11
while read -r label vars; do
  env $vars "$bin" --frames 150 >/dev/null 2>"$tmp/err"; rc=$?
  [ $rc -eq 0 ] || fail "$label: status $rc, wanted 0 (said: $(cat "$tmp/err"))"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] && grep -q "^zantrivo: warning: no sound.*; the show runs silent$" "$tmp/err" ||
    fail "$label: said: $(cat "$tmp/err")"
  echo "ok: $label: $(cat "$tmp/err")"
done <<'EOF'
unknown-driver SDL_AUDIODRIVER=nosuchdriver
no-alsa-card SDL_AUDIODRIVER=alsa AUDIODEV=hw:99
no-alsa-device SDL_AUDIODRIVER=alsa AUDIODEV=nosuchpcm
disk-unwritable SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/zantrivo.raw
EOF
echo "devices: ok"
