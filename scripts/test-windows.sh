#!/usr/bin/env bash
# Cross-builds for 64-bit Windows with mingw-w64 into build-windows/ (or $1)
# and runs the tests under wine: the list engine, the Windows host on real
# folders, and listbench.exe. The Qt windows are not built (Debian has no Qt
# for mingw-w64); README.md says how to build the whole program on Windows.
#
#   scripts/test-windows.sh [--install-only|--install-compiler|--install-wine|
#                            --build-only|--test-only] [BUILD_DIR]
#
# does all three steps unless told to do one (scripts/test.sh does them at
# different times). The install comes in two halves, for the same reason:
# --install-compiler (what the build needs) and --install-wine (what the
# tests run on); --install-only is both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
step=all
case ${1:-} in
  --install-only) step=install; shift ;;
  --install-compiler) step=install-compiler; shift ;;
  --install-wine) step=install-wine; shift ;;
  --build-only) step=build; shift ;;
  --test-only) step=test; shift ;;
esac
build=${1:-$root/build-windows}

# mingw-w64 with POSIX threads (std::thread needs them) and GoogleTest's
# sources, which the cross build compiles; wine for 64-bit programs.
if [[ $step == all || $step == install || $step == install-compiler ]]; then
  "$root/scripts/install-deps.sh" --packages cmake ninja-build ccache g++-mingw-w64-x86-64-posix googletest
fi
if [[ $step == all || $step == install || $step == install-wine ]]; then
  "$root/scripts/install-deps.sh" --packages wine64
fi

if [[ $step == all || $step == build ]]; then
  "$root/scripts/build.sh" "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVORANDELIX_BUILD_WINDOWS=OFF -DVORANDELIX_WERROR=ON
fi
[[ $step == all || $step == test ]] || exit 0

# The tests start through cmake/wine-run.sh, which keeps wine's files in
# $build/wine and a wine server running between them; it is ended here.
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" || status=$?
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
WINEPREFIX=$build/wine "$wineserver" -k 2>/dev/null || true
exit "$status"
