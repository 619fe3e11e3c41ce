#!/usr/bin/env bash
# Configures and builds into build/ (or $1), passing the remaining arguments to CMake.
# Environment: BUILD_TYPE (RelWithDebInfo by default); BUILD_TARGETS, the
# targets to build (all by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}; shift || true
source "$root/scripts/ccache.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
