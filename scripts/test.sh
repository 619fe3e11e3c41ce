#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build
# (warnings as errors), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run, and last the
# engine and the Windows host cross-built for Windows and run under wine.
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
ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 900 -j "$jobs" -LE no-sanitize

echo "== cross-build for Windows and test under wine"
"$root/scripts/test-windows.sh" "$root/build-windows"
