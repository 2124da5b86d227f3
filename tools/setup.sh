#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, for one purpose:
#
#   bash tools/setup.sh play      build and play the game (tools/play.sh)
#   bash tools/setup.sh package   that, and make the Debian package (the README's Install)
#   bash tools/setup.sh test      that, and every test, benchmark and fuzz target and the
#                                 browser page (tools/test.sh); also with no purpose named
#   bash tools/setup.sh --list PURPOSE   prints the packages of PURPOSE, installs nothing
#
# This is the project's one list of Debian packages. Each purpose takes its own group and
# every group above it, so a group lists only what the ones above it lack. Only packages that
# are missing are installed; sudo is used when not run as root.
set -euo pipefail

# play: the compiler and build tools, the libraries the game links, the fonts it draws with
# (Noto Sans CJK for the bold weight of Chinese, Japanese and Korean texts).
play=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libasound2-dev zlib1g-dev
  nlohmann-json3-dev libssl-dev
  fonts-dejavu-core fonts-wqy-microhei fonts-noto-cjk
)
# package: cpack reads the binary's library dependencies with dpkg-shlibdeps (dpkg-dev), which
# it finds the binaries for with file.
package=(
  dpkg-dev file
)
# test, by what needs it:
test=(
  # the unit, scene and scenario tests and the benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the window tests: an X server of their own, a pointer and keys, a window manager
  xvfb xauth xdotool openbox libx11-dev
  # the installed game: the freedesktop validators and the Debian package checker
  desktop-file-utils appstream lintian
  # the fuzz targets (clang and its fuzzer runtime)
  clang-14 libclang-rt-14-dev
  # the browser build (clang 14 for wasm32 with its libraries, binaryen's wasm-opt), the browser its tests drive and
  # the runtime of those tests (npm comes below: it is in some builds of nodejs)
  lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 binaryen
  chromium nodejs
)
purposes=(play package test)

usage() {
  echo "usage: bash tools/setup.sh [--list] [play|package|test]" >&2
  exit 2
}

list=false
purpose=test
case $# in
  0) ;;
  1) if [ "$1" = --list ]; then list=true; else purpose=$1; fi ;;
  2) [ "$1" = --list ] || usage; list=true; purpose=$2 ;;
  *) usage ;;
esac

# The packages of the purpose: its group and every group above it.
wanted=()
found=false
for p in "${purposes[@]}"; do
  declare -n group=$p
  wanted+=("${group[@]}")
  unset -n group
  if [ "$p" = "$purpose" ]; then found=true; break; fi
done
$found || { echo "setup: no purpose '$purpose' (play, package or test)" >&2; usage; }

if $list; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup ($purpose): installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm is a package of its own in Debian's nodejs and comes with some other builds of it.
if [ "$purpose" = test ] && ! command -v npm >/dev/null 2>&1; then
  echo "setup ($purpose): installing npm"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends npm
fi
