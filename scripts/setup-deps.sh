#!/usr/bin/env bash
# Installs the Debian packages of the named tiers that are missing, and
# nothing else:  scripts/setup-deps.sh TIER...  (the Makefile's targets
# name theirs; README's "Set-up" lists them). A new tier is one more list
# here, named tier_NAME, and its name where a Makefile target needs it.
set -euo pipefail

# Building the desktop program and watching it (make, make run).
tier_run=(build-essential cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev)

# make package: CPack's Debian generator finds the binaries to scan for
# their libraries with file(1); dpkg-shlibdeps comes with build-essential.
tier_package=(file)

# The suite (make test): GoogleTest, the window checks under Xvfb (and
# xscreensaver running the show as its display mode), the captures' own
# checks, the installed files' validators and the browsers.
tier_test=(
  libgtest-dev libgmock-dev python3
  xvfb xauth xdotool x11-utils imagemagick openbox strace xscreensaver
  ffmpeg sox
  desktop-file-utils appstream man-db lintian libxml2-utils
  chromium firefox-esr
)

# The libFuzzer targets (make fuzz, run by make test).
tier_fuzz=(clang libclang-rt-14-dev)

# The browser build (make web; make serve-web serves it with python3).
tier_web=(
  clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
  libclang-rt-14-dev-wasm32 binaryen python3
)

# The Windows program, cross-built and run under Wine (make windows, run
# by make test), and its zip for download.
tier_windows=(mingw-w64 g++-mingw-w64-x86-64-posix wine64 zip)

# The benchmarks (make bench); the page's rows run it in Chromium.
tier_bench=(libbenchmark-dev chromium python3)

[ $# -gt 0 ] || { echo "usage: scripts/setup-deps.sh TIER... (tiers: run package test fuzz web windows bench)" >&2; exit 2; }

packages=()
for tier in "$@"; do
  list="tier_$tier[@]"
  declare -p "tier_$tier" >/dev/null 2>&1 || { echo "setup: no tier '$tier'" >&2; exit 2; }
  packages+=("${!list}")
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
