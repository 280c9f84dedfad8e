#!/usr/bin/env bash
# Installs everything the build, the tools and the tests need on Debian 12.
# Safe to run again: apt-get skips what is there, the locale is generated once.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev cmake make ninja-build pkg-config
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb x11-utils x11-xserver-utils xdotool imagemagick
  locales fonts-ipafont-gothic fonts-ipafont-mincho
  libcairo2-dev libpango1.0-dev libx11-dev xrestop strace
  dpkg-dev file man-db unzip libxml2-utils python3
  xscreensaver xscreensaver-data
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
has_locale() { locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; }

# Only a machine that lacks something needs root.
if [ ${#missing[@]} -eq 0 ] && has_locale; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! has_locale; then
  sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
