#!/usr/bin/env bash
# Installs everything needed to build, run, test and package the program on
# Debian 12 (lupdate and lrelease for the translations, appstreamcli for the
# software-centre metadata, dpkg-shlibdeps and lintian for the package);
# with --packages, the packages named after it instead.
set -euo pipefail
if [[ ${1:-} == --packages ]]; then
  shift
  packages=("$@")
else
  packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev libgl-dev libicu-dev libgtest-dev libexiv2-dev
    qt6-image-formats-plugins
    xvfb xauth xdotool x11-utils openbox xclip python3 feh fd-find
    desktop-file-utils time librsvg2-bin
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libqscintilla2-qt6-l10n
    appstream dpkg-dev file lintian
    fuse3 python3-fuse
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
