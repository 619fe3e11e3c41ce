#!/usr/bin/env bash
# Installs everything needed to build, run and test the program on Debian 12;
# with --packages, the packages named after it instead.
set -euo pipefail
if [[ ${1:-} == --packages ]]; then
  shift
  packages=("$@")
else
  packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev libgl-dev libicu-dev libgtest-dev
    xvfb xauth xdotool x11-utils openbox xclip python3 feh fd-find
    desktop-file-utils time librsvg2-bin
    openssh-server sshfs
  )
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
