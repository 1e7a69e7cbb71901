#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev clang
          libclang-rt-dev lld pkg-config libbullet-dev libccd-dev python3 ccache bison flex libexpat1-dev
          libepoxy-dev libegl-dev clang-format libgl-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev libx11-dev xvfb xdotool
          imagemagick libopenal-dev libvorbis-dev libogg-dev universal-ctags)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
