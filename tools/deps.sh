#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libsdl2-image-dev libpng-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libsqlite3-dev libsodium-dev libcurl4-openssl-dev xdg-utils xvfb
          libcli11-dev libnotify-bin fonts-noto-color-emoji desktop-file-utils appstream-util
          gettext libunibreak-dev fonts-noto-cjk fonttools
          help2man lintian dpkg-dev fakeroot file x11-utils xdotool imagemagick
          # opened by the game when first needed, not linked: named so they are always here
          libcurl4 libsdl2-mixer-2.0-0)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
