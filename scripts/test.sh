#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build
# (warnings as errors), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run, and last the
# engine's tests under ThreadSanitizer and, beside them, the engine and the
# Windows host cross-built for Windows and run under wine.
#
# The work overlaps: what the tests run on and the Windows tools are
# installed while the normal build is made, the sanitizers' build is made
# while the normal build's tests run, and the ThreadSanitizer and Windows
# builds, needed last, whenever the processors have time. Work in the
# background runs at a lower priority than the step in front, on what it
# leaves of the processors (installs and tests wait on the network, the
# disks and windows part of the time), and its output is shown once it
# ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs=$(mktemp -d)
# Seconds since the run began, for the times each step reports.
began=$(date +%s)
elapsed() { echo $(($(date +%s) - began)); }
# Marks a step in front, with the time it starts at.
step() { echo "== $* (at $(elapsed) s)"; }
# Each step started in the background is a process group of its own, ended
# with the run, except the installs: a package manager stopped half-way
# leaves the machine's packages half installed. A run that fails early
# waits for them to finish.
set -m
background=()
installing=()
finish() {
  local pid
  for pid in "${background[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  for pid in "${installing[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      echo "test.sh: waiting for the installs to finish" >&2
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$logs"
}
trap finish EXIT

# Starts `name` (the rest of the arguments) at the lowest priority, its
# output and exit status kept for later.
start() { start_at 19 "$@"; }
# As start, at the priority (nice value) given first.
start_at() { launch "$@"; background+=("$(<"$logs/$2.pid")"); }
# As start, for an install: let finish if the run fails.
start_install() { launch 19 "$@"; installing+=("$(<"$logs/$1.pid")"); }
# Runs `name` (the arguments after the priority) in the background.
launch() {
  local priority=$1 name=$2; shift 2
  (
    status=0 from=$(elapsed)
    nice -n "$priority" "$@" >"$logs/$name.log" 2>&1 || status=$?
    echo "$name ran in the background from $from s to $(elapsed) s" >>"$logs/$name.log"
    echo "$status" >"$logs/$name.status"
  ) &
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
# Waits until the step `name` has left the mark `mark` in the logs' folder;
# returns 1 if it ended without. The steps in the background wait with it
# too.
await_mark() {
  local name=$1 mark=$2
  until [ -e "$logs/$mark" ]; do
    # Looked at again: the step may have left it just before it ended.
    if [ -e "$logs/$name.status" ]; then [ -e "$logs/$mark" ]; return; fi
    sleep 1
  done
}
export logs
export -f await_mark
# As await_mark, and fails the run if the step ends without the mark.
wait_mark() {
  await_mark "$1" "$2" && return
  finish_step "$1"
  echo "test.sh: $1 ended without $2" >&2
  exit 1
}

# Names the cases that the tests in the build folder $1 skipped: ctest
# counts a GoogleTest program as one test, passed when none of its cases
# failed, and shows no output of a test that passed.
skipped_cases() {
  awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
       /^\[  SKIPPED \] [A-Za-z][^ ]*$/ { print "skipped in " test ": " $4 }' \
    "$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}

# The compiler and what the engine builds on are installed first, then Qt;
# what the tests run on, and the Windows tools, go in while the builds are
# made, one install after the other. The ThreadSanitizer and Windows builds
# need neither Qt nor a display: they are made whenever the processors have
# time (the first while Qt goes in), and are needed last.
"$root/scripts/install-deps.sh" --engine
source "$root/scripts/ccache.sh"
start side-builds bash -c '
  set -euo pipefail
  "$1/scripts/tsan.sh" build "$1/build-tsan"
  touch "$logs/tsan-built"
  await_mark installs compiler-installed || { echo "the Windows tools were not installed"; exit 1; }
  "$1/scripts/test-windows.sh" --build-only "$1/build-windows"
  touch "$logs/windows-built"' side-builds "$root"
"$root/scripts/install-deps.sh" --windows
start_install installs bash -c '
  set -euo pipefail
  "$1/scripts/install-deps.sh" --tests
  touch "$logs/tests-installed"
  "$1/scripts/test-windows.sh" --install-compiler
  touch "$logs/compiler-installed"
  "$1/scripts/test-windows.sh" --install-wine' installs "$root"

step "build and test"
"$root/scripts/build.sh" "$root/build" -DVORANDELIX_WERROR=ON
# What the sanitizers' programs run with, from the listing of their tests
# after the build on.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
# Ahead of the side builds: the next tests wait for it.
start_at 10 sanitize-build env BUILD_TYPE=Debug "$root/scripts/build.sh" "$root/build-sanitize" \
  -DVORANDELIX_WERROR=ON -DVORANDELIX_SANITIZE=ON
wait_mark installs tests-installed
step "the normal build's tests"
ctest --test-dir "$root/build" --output-on-failure --timeout 600 -j "$jobs"
skipped_cases "$root/build"

step "build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
finish_step sanitize-build
step "the sanitizers' build's tests"
ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 900 -j "$jobs"
skipped_cases "$root/build-sanitize"

finish_step installs
# The last two steps side by side: the ThreadSanitizer tests as soon as
# their build is made, and the Windows build's tests under wine once the
# rest of the side builds is done.
wait_mark side-builds tsan-built
step "engine tests with ThreadSanitizer, and the Windows build's tests under wine"
start_at 0 windows-tests bash -c '
  await_mark side-builds windows-built || { echo "the Windows build was not made"; exit 1; }
  "$1/scripts/test-windows.sh" --test-only "$1/build-windows"' windows-tests "$root"
"$root/scripts/tsan.sh" test "$root/build-tsan"
finish_step side-builds
finish_step windows-tests
skipped_cases "$root/build-windows"
step "all passed"
