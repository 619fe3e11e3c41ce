#!/usr/bin/env bash
# Installs what is needed, builds the program for /usr with Debian's
# hardening flags into build-package/ (or $1), makes the Debian package with
# CPack, and checks it with lintian, which fails on errors. Prints where the
# package is; install it with: sudo apt-get install ./build-package/vorandelix_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
"$root/scripts/install-deps.sh"

# Debian's compiler and linker flags: fortified functions, stack protector,
# read-only relocations, bind now.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"

rm -f "$build"/vorandelix_*.deb
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DVORANDELIX_BUILD_TESTS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target vorandelix compressed_docs
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/vorandelix_*.deb)
echo "== lintian"
lintian --fail-on error --display-info "$deb"
echo "made $deb"
