#!/usr/bin/env bash
# make install into a scratch DESTDIR, at the default prefix and another:
# exactly the files of an installed program, the installed show gives the
# golden pictures, its icons are make_icon's, the desktop entry, metainfo
# and manual page pass their validators, the xscreensaver mode is where
# Debian's xscreensaver looks (whatever the prefix) and leads to the
# program; make uninstall takes it all away.
#   tests/dist/install.sh BUILD
set -u
build=$(cd "${1:?usage: install.sh BUILD}" && pwd)
. "$(dirname "$0")/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
version=$("$build/zantrivo" --version | cut -d' ' -f2)
id=org.zantrivo.zantrivo

# What any prefix holds after make install.
expected() {
  echo bin/zantrivo
  echo share/applications/zantrivo.desktop
  echo share/doc/zantrivo/LICENSE
  echo share/doc/zantrivo/README.md
  for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/zantrivo.png"; done
  echo share/man/man6/zantrivo.6
  echo "share/metainfo/$id.metainfo.xml"
}
expected | sort > "$tmp/expected"
# xscreensaver's own folders, outside the prefix.
modes=usr/libexec/xscreensaver config=usr/share/xscreensaver/config
printf '%s\n' "$modes/zantrivo" "$config/zantrivo.xml" > "$tmp/outside"

for prefix in /usr/local /opt/zantrivo; do
  root=$tmp/root
  args=(DESTDIR="$root")
  [ "$prefix" = /usr/local ] || args+=(PREFIX="$prefix")  # /usr/local: make's default
  make -s -C "$src" install "${args[@]}" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "make install ${args[*]}"; }
  [ -d "$root$prefix" ] || fail "nothing under $prefix"
  (cd "$root$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) > "$tmp/installed"
  diff "$tmp/expected" "$tmp/installed" >"$tmp/diff" || fail "$prefix: installed files differ (< wanted, > found): $(cat "$tmp/diff")"
  (cd "$root" && find . -path "./${prefix#/}" -prune -o \( -type f -o -type l \) -print | sed 's|^\./||' | sort) > "$tmp/beside"
  diff "$tmp/outside" "$tmp/beside" >"$tmp/diff" || fail "$prefix: files outside the prefix differ (< wanted, > found): $(cat "$tmp/diff")"

  p=$root$prefix
  [ -x "$p/bin/zantrivo" ] || fail "$prefix: bin/zantrivo is not executable"
  [ "$("$p/bin/zantrivo" --version)" = "zantrivo $version" ] || fail "$prefix: --version"
  runs_golden "$p/bin/zantrivo" "$prefix: the installed show"
  same_icons "$p/share/icons/hicolor" "$prefix"
  cmp -s "$p/share/doc/zantrivo/README.md" "$src/README.md" || fail "$prefix: README"
  cmp -s "$p/share/doc/zantrivo/LICENSE" "$src/LICENSE" || fail "$prefix: LICENSE"
  grep -q '^MIT License$' "$src/LICENSE" || fail "LICENSE is not the MIT licence"

  desktop=$p/share/applications/zantrivo.desktop
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "$prefix: desktop-file-validate: $out"
  grep -qx 'Categories=Game;.*' "$desktop" || fail "$prefix: the desktop entry is not a game's"
  grep -qx 'Exec=zantrivo' "$desktop" || fail "$prefix: the desktop entry does not start zantrivo"
  grep -qx 'Icon=zantrivo' "$desktop" || fail "$prefix: the desktop entry's icon"

  metainfo=$p/share/metainfo/$id.metainfo.xml
  appstreamcli validate --no-net --pedantic "$metainfo" >"$tmp/as.log" 2>&1 || fail "$prefix: appstreamcli: $(cat "$tmp/as.log")"
  grep -q "<id>$id</id>" "$metainfo" || fail "$prefix: metainfo id"
  grep -q '<launchable type="desktop-id">zantrivo.desktop</launchable>' "$metainfo" || fail "$prefix: metainfo launchable"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$prefix: metainfo does not name release $version"
  grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "$prefix: no content rating"
  # No web site: AppStream's screenshots and home page would be addresses
  # that lead nowhere.
  ! grep -nE '\.example\b|https?://|<screenshots?|<url ' "$metainfo" || fail "$prefix: metainfo names a web address"

  # The mode: a relative link, which holds in the staged tree as it will
  # once installed, to this prefix's program; its description.
  [ -L "$root/$modes/zantrivo" ] || fail "$prefix: $modes/zantrivo is not a link"
  [ "$(realpath "$root/$modes/zantrivo")" = "$p/bin/zantrivo" ] ||
    fail "$prefix: $modes/zantrivo leads to $(readlink "$root/$modes/zantrivo"), not $prefix/bin/zantrivo"
  [ "$("$root/$modes/zantrivo" --version)" = "zantrivo $version" ] || fail "$prefix: the mode's --version"
  saver_config_ok "$root/$config/zantrivo.xml" "$p/bin/zantrivo" "$prefix"

  bin_for_help=$p/bin/zantrivo man_page_ok "$p/share/man/man6/zantrivo.6" "$prefix"
  # man finds the page through the prefix, as it would once installed.
  LC_ALL=C MANPATH="$p/share/man" man -w zantrivo 2>/dev/null | grep -qx "$p/share/man/man6/zantrivo.6" ||
    fail "$prefix: man -w zantrivo does not find the installed page"

  make -s -C "$src" uninstall "${args[@]}" >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; fail "make uninstall ${args[*]}"; }
  left=$(find "$root" -type f -o -type l)
  [ -z "$left" ] || fail "$prefix: make uninstall left $left"
  [ ! -e "$p/share/doc/zantrivo" ] || fail "$prefix: make uninstall left share/doc/zantrivo"
  rm -rf "$root"
done
echo "install: ok"
