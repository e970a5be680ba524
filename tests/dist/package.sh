#!/usr/bin/env bash
# The Debian package that make package built: its fields (version, section,
# Depends from the library scan plus SDL and Xlib, which are loaded at run
# time, ffmpeg suggested and nothing recommended, no home page or
# placeholder address), its files, the unpacked show against the golden
# pictures, the files Debian asks for, and lintian without errors or
# warnings (its infos are printed).
#   tests/dist/package.sh BUILD
set -u
build=$(cd "${1:?usage: package.sh BUILD}" && pwd)
. "$(dirname "$0")/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
version=$("$build/zantrivo" --version | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
deb=$build/zantrivo_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb (make package)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zantrivo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# ffmpeg serves --record alone: a plain install must not pull it in.
[ "$(field Suggests)" = ffmpeg ] || fail "Suggests: $(field Suggests)"
[ -z "$(field Recommends)" ] || fail "Recommends: $(field Recommends), which apt installs by default"
[ "$(field Enhances)" = xscreensaver ] || fail "Enhances: $(field Enhances)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# The project has no web site and no address: the package names none that
# is not so (a placeholder domain, a home page).
[ -z "$(field Homepage)" ] || fail "Homepage: $(field Homepage)"
depends=$(field Depends)
for dep in libsdl2-2.0-0 libx11-6 'libpng16-16 (>=' 'libc6 (>='; do
  [[ ", $depends," == *", $dep"* ]] || fail "Depends lacks $dep: $depends"
done
# The C++ run-time is linked into the program: neither a dependency nor a
# library it loads.
[[ ", $depends," != *", libstdc++6"* && ", $depends," != *", libgcc-s1"* ]] ||
  fail "Depends names the C++ run-time, which the program links in: $depends"
dpkg-deb -I "$deb" > "$tmp/info" || fail "dpkg-deb -I"
grep -q '^ *[0-9]* bytes, *[0-9]* lines *md5sums' "$tmp/info" || fail "no md5sums in the control archive"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort > "$tmp/files"
{
  echo usr/games/zantrivo
  echo usr/libexec/xscreensaver/zantrivo
  echo usr/share/applications/zantrivo.desktop
  echo usr/share/doc/zantrivo/README.md
  echo usr/share/doc/zantrivo/changelog.gz
  echo usr/share/doc/zantrivo/copyright
  for size in 16 22 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/zantrivo.png"; done
  echo usr/share/man/man6/zantrivo.6.gz
  echo usr/share/metainfo/org.zantrivo.zantrivo.metainfo.xml
  echo usr/share/xscreensaver/config/zantrivo.xml
} | sort > "$tmp/expected"
diff "$tmp/expected" "$tmp/files" > "$tmp/diff" || fail "the package's files differ (< wanted, > found): $(cat "$tmp/diff")"

root=$tmp/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
needed=$(readelf -d "$root/usr/games/zantrivo" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[[ " $needed" != *" libstdc++"* && " $needed" != *" libgcc_s"* ]] || fail "the program loads the C++ run-time: $needed"
[ "$("$root/usr/games/zantrivo" --version)" = "zantrivo $version" ] || fail "the unpacked program's --version"
runs_golden "$root/usr/games/zantrivo" "the unpacked show"
# xscreensaver's mode: a link where it looks, relative within /usr as
# Debian's policy asks, to the program in /usr/games.
[ "$(readlink "$root/usr/libexec/xscreensaver/zantrivo")" = ../../games/zantrivo ] ||
  fail "the xscreensaver mode leads to $(readlink "$root/usr/libexec/xscreensaver/zantrivo")"
[ "$("$root/usr/libexec/xscreensaver/zantrivo" --version)" = "zantrivo $version" ] || fail "the mode's --version"
saver_config_ok "$root/usr/share/xscreensaver/config/zantrivo.xml" "$root/usr/games/zantrivo" "package"
same_icons "$root/usr/share/icons/hicolor" "package"
desktop=$root/usr/share/applications/zantrivo.desktop
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=/usr/games/zantrivo' "$desktop" || fail "the menu entry does not start /usr/games/zantrivo"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.zantrivo.zantrivo.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  fail "appstreamcli: $(cat "$tmp/as.log")"
bin_for_help=$root/usr/games/zantrivo man_page_ok "$root/usr/share/man/man6/zantrivo.6.gz" "package"
head -n1 "$root/usr/share/doc/zantrivo/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not machine-readable"
[ "$(zcat "$root/usr/share/doc/zantrivo/changelog.gz" | head -n1)" = "zantrivo ($version) unstable; urgency=medium" ] ||
  fail "the changelog's first entry is not version $version"
zcat "$root/usr/share/doc/zantrivo/changelog.gz" | grep -qF -- " -- $(field Maintainer)  " ||
  fail "the changelog's entry is not signed by the package's maintainer, $(field Maintainer)"
placeholders=$( { dpkg-deb -f "$deb"; cat "$root/usr/share/doc/zantrivo/copyright" "$root"/usr/share/metainfo/*.xml;
  zcat "$root/usr/share/doc/zantrivo/changelog.gz"; } | grep -v '^Format: https://www.debian.org/' |
  grep -niE '\.example\b|https?://' )
[ -z "$placeholders" ] || fail "the package names addresses that are not the project's: $placeholders"

# apt install on a machine with nothing installed yet (an empty package
# status, this machine's package lists): the package and its libraries,
# and no ffmpeg. Without the lists there is nothing to resolve against.
if apt-cache policy libsdl2-2.0-0 2>/dev/null | grep -q 'Candidate: [0-9]'; then
  : >"$tmp/status"
  apt-get install -s -o Dir::State::status="$tmp/status" "$deb" >"$tmp/apt" 2>&1 || fail "apt install -s: $(tail -n 3 "$tmp/apt")"
  grep -q '^Inst zantrivo ' "$tmp/apt" || fail "apt install -s does not install the package: $(tail -n 3 "$tmp/apt")"
  ! grep -q '^Inst ffmpeg ' "$tmp/apt" || fail "apt install pulls ffmpeg in"
  echo "package: apt install on an empty system: $(grep -c '^Inst ' "$tmp/apt") packages, no ffmpeg"
else
  echo "package: SKIP apt install -s: no package lists (apt-get update)"
fi

# lintian says it is not meant to run as root; the infos are kept for the log.
lintian --display-info --pedantic --fail-on error,warning "$deb" > "$tmp/lintian" 2>&1
rc=$?
grep -v '^running with root privileges is not recommended!$' "$tmp/lintian" | sed 's/^/lintian: /'
[ $rc -eq 0 ] || fail "lintian found errors or warnings (status $rc)"
echo "package: ok"
