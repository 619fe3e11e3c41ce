#!/usr/bin/env bash
# Installs everything needed to build, run, test, measure and package the
# program on Debian 12 (lupdate and lrelease for the translations,
# appstreamcli for the software-centre metadata, dpkg-shlibdeps and lintian
# for the package).
#
#   scripts/install-deps.sh [--build|--engine|--windows|--tests|--tools|--packages PACKAGE...]
#
# --build installs only what the build needs, in two halves: --engine (the
# compiler and what the engine, the host and their tests build on) and
# --windows (Qt and the list's editor); --tests what the tests run on;
# --tools what the benchmarks, the package and the icon's picture are made
# with. scripts/test.sh builds while the tests' packages go in.
# --packages installs the packages named after it instead.
set -euo pipefail
engine_packages=(
  build-essential cmake ninja-build pkg-config ccache python3
  libicu-dev libgtest-dev libgmock-dev libexiv2-dev
)
windows_packages=(
  qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools
)
build_packages=("${engine_packages[@]}" "${windows_packages[@]}")
test_packages=(
  qt6-image-formats-plugins
  xvfb xauth xdotool x11-utils openbox xclip feh
  desktop-file-utils
  qt6-translations-l10n libqscintilla2-qt6-l10n
  appstream
  fuse3 python3-fuse
  openssh-server sshfs
)
tool_packages=(
  fd-find time
  dpkg-dev file lintian
  librsvg2-bin
)
case ${1:-} in
  --packages) shift; packages=("$@") ;;
  --build) packages=("${build_packages[@]}") ;;
  --engine) packages=("${engine_packages[@]}") ;;
  --windows) packages=("${windows_packages[@]}") ;;
  --tests) packages=("${test_packages[@]}") ;;
  --tools) packages=("${tool_packages[@]}") ;;
  "") packages=("${build_packages[@]}" "${test_packages[@]}" "${tool_packages[@]}") ;;
  *) echo "usage: install-deps.sh [--build|--engine|--windows|--tests|--tools|--packages PACKAGE...]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # The package lists are fetched once: the installs that follow within the
  # hour (scripts/test.sh makes several) use them as they are.
  if [[ -z $(find /var/lib/apt/lists -maxdepth 0 -mmin -60 2>/dev/null) ]]; then
    $SUDO apt-get update -qq
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
