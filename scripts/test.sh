#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build
# (warnings as errors), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run, then the
# engine's tests under ThreadSanitizer, and last the engine and the Windows
# host cross-built for Windows and run under wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=$(nproc)
echo "== build and test"
"$root/scripts/build.sh" "$root/build" -DVORANDELIX_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --timeout 600 -j "$jobs"

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
BUILD_TYPE=Debug "$root/scripts/build.sh" "$root/build-sanitize" -DVORANDELIX_WERROR=ON -DVORANDELIX_SANITIZE=ON
ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 900 -j "$jobs"

echo "== engine tests with ThreadSanitizer"
# The read-ahead file system's readers are the program's other threads: its
# own tests and the engine's tests reading through it run under
# ThreadSanitizer, where any report fails the run. Only that test program is
# built.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
tsan_launcher=()
if command -v ccache >/dev/null; then
  tsan_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORANDELIX_WERROR=ON -DVORANDELIX_TSAN=ON -DVORANDELIX_BUILD_WINDOWS=OFF \
  "${tsan_launcher[@]}" >/dev/null
cmake --build "$root/build-tsan" --parallel "$jobs" --target engine_tests
# ThreadSanitizer needs its own memory layout, which the wider address
# randomisation of some kernels breaks: run without it where that is allowed.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_layout=(setarch "$(uname -m)" -R)
fi
VORANDELIX_TEST_READ_AHEAD=1 "${fixed_layout[@]}" "$root/build-tsan/tests/engine/engine_tests" \
  --gtest_filter='ReadAhead*:Errand*:EngineTest.*:*/LevelsTest.*:HungFolderTest.*:OrderTest.*'
# Again through four readers, as on a network share.
VORANDELIX_TEST_READ_AHEAD=4 "${fixed_layout[@]}" "$root/build-tsan/tests/engine/engine_tests" \
  --gtest_filter='EngineTest.*:*/LevelsTest.*'

echo "== cross-build for Windows and test under wine"
"$root/scripts/test-windows.sh" "$root/build-windows"
