#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build
# (warnings as errors), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run, then the
# engine's tests under ThreadSanitizer, and last the engine and the Windows
# host cross-built for Windows and run under wine.
#
# The builds overlap what comes before them: the ThreadSanitizer and Windows
# builds, which need no Qt, are made while the packages for the rest are
# installed, and the sanitizers' build while the normal build's tests run.
# Work in the background runs at the lowest priority, on what the step in
# front leaves of the processors (installs and tests wait on the network,
# the disks and windows part of the time), and its output is shown once it
# ends. wine is installed while the first build runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs=$(mktemp -d)
# Each step started in the background is a process group of its own, ended
# with the run.
set -m
background=()
finish() {
  local pid
  for pid in "${background[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap finish EXIT

# Starts `name` (the rest of the arguments) at the lowest priority, its
# output and exit status kept for later.
start() {
  local name=$1; shift
  (
    status=0
    nice -n 19 "$@" >"$logs/$name.log" 2>&1 || status=$?
    echo "$status" >"$logs/$name.status"
  ) &
  background+=($!)
  echo $! >"$logs/$name.pid"
}
# Waits for `name` to end and shows what it wrote; fails the run if it
# failed.
finish_step() {
  local name=$1 status
  wait "$(cat "$logs/$name.pid")" || true
  cat "$logs/$name.log"
  status=$(cat "$logs/$name.status" 2>/dev/null || echo 1)
  if ((status != 0)); then
    echo "test.sh: $name failed (exit $status)" >&2
    exit "$status"
  fi
}

# The ThreadSanitizer build and the Windows build need neither Qt nor a
# display: what they need is installed first, and they are made while the
# rest is installed.
"$root/scripts/tsan.sh" install
start tsan-build "$root/scripts/tsan.sh" build "$root/build-tsan"
"$root/scripts/test-windows.sh" --install-compiler
start windows-build "$root/scripts/test-windows.sh" --build-only "$root/build-windows"
"$root/scripts/install-deps.sh"
start wine "$root/scripts/test-windows.sh" --install-wine

echo "== build and test"
"$root/scripts/build.sh" "$root/build" -DVORANDELIX_WERROR=ON
# What the sanitizers' programs run with, from the listing of their tests
# after the build on.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
start sanitize-build env BUILD_TYPE=Debug "$root/scripts/build.sh" "$root/build-sanitize" \
  -DVORANDELIX_WERROR=ON -DVORANDELIX_SANITIZE=ON
ctest --test-dir "$root/build" --output-on-failure --timeout 600 -j "$jobs"

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
finish_step sanitize-build
ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 900 -j "$jobs"

echo "== engine tests with ThreadSanitizer"
finish_step tsan-build
"$root/scripts/tsan.sh" test "$root/build-tsan"

echo "== cross-build for Windows and test under wine"
finish_step windows-build
finish_step wine
"$root/scripts/test-windows.sh" --test-only "$root/build-windows"
