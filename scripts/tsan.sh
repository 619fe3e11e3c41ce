#!/usr/bin/env bash
# The engine's tests under ThreadSanitizer, where any report fails the run:
# the read-ahead file system's readers are the program's other threads, and
# its own tests and the engine's tests reading through it run here. Only
# that test program is built.
#
#   scripts/tsan.sh build|test|all [BUILD_DIR]     (build-tsan/ by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
step=${1:-all}
dir=${2:-$root/build-tsan}

if [[ $step == build || $step == all ]]; then
  BUILD_TARGETS=engine_tests "$root/scripts/build.sh" "$dir" \
    -DVORANDELIX_WERROR=ON -DVORANDELIX_TSAN=ON -DVORANDELIX_BUILD_WINDOWS=OFF
fi
if [[ $step == test || $step == all ]]; then
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  # ThreadSanitizer needs its own memory layout, which the wider address
  # randomisation of some kernels breaks: run without it where that is
  # allowed.
  fixed_layout=()
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed_layout=(setarch "$(uname -m)" -R)
  fi
  # Two runs side by side, each on one processor for most of its time: the
  # read-ahead's own tests and the engine's through one reader, and the
  # engine's through four readers, as on a network share. The second's
  # output is shown after the first's.
  four_readers=$(mktemp)
  trap 'rm -f "$four_readers"' EXIT
  VORANDELIX_TEST_READ_AHEAD=4 "${fixed_layout[@]}" "$dir/tests/engine/engine_tests" \
    --gtest_filter='EngineTest.*:*/LevelsTest.*' >"$four_readers" 2>&1 &
  second=$!
  status=0
  VORANDELIX_TEST_READ_AHEAD=1 "${fixed_layout[@]}" "$dir/tests/engine/engine_tests" \
    --gtest_filter='ReadAhead*:Errand*:EngineTest.*:*/LevelsTest.*:HungFolderTest.*:OrderTest.*' || status=$?
  wait "$second" || status=$?
  echo "With four readers:"
  cat "$four_readers"
  exit "$status"
fi
