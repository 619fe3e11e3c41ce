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
  # Three runs side by side, of about the same length: the read-ahead's own
  # tests (with the hung-folder and order tests), and the engine's through
  # one reader and through four, as on a network share. Their outputs are
  # shown once all three have ended.
  outputs=$(mktemp -d)
  trap 'rm -rf "$outputs"' EXIT
  run() {
    local name=$1 readers=$2 filter=$3
    VORANDELIX_TEST_READ_AHEAD=$readers "${fixed_layout[@]}" "$dir/tests/engine/engine_tests" \
      --gtest_filter="$filter" >"$outputs/$name" 2>&1
  }
  run read_ahead 1 'ReadAhead*:Errand*:HungFolderTest.*:OrderTest.*' & first=$!
  run one_reader 1 'EngineTest.*:*/LevelsTest.*' & second=$!
  status=0
  run four_readers 4 'EngineTest.*:*/LevelsTest.*' || status=$?
  wait "$first" || status=$?
  wait "$second" || status=$?
  for name in read_ahead one_reader four_readers; do
    echo "== $name"
    cat "$outputs/$name"
  done
  exit "$status"
fi
