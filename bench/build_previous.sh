#!/usr/bin/env bash
# Builds the benchmarks' programs (listbench, readdir_floor, window_bench and
# the program itself) of an earlier commit, from this repository, the same
# way as the current build, for a column beside the current binaries:
#
#   bench/build_previous.sh COMMIT [DIR]
#
# DIR defaults to /tmp/vorandelix-previous/<the commit's short hash>; the
# source is checked out in DIR/src and built in DIR/build, whose path it
# prints last. A build already there is brought up to date.
#   PREVIOUS=$(bench/build_previous.sh origin/main | tail -n1) bench/engine_bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:?usage: bench/build_previous.sh COMMIT [DIR]}
hash=$(git -C "$root" rev-parse --short "$commit^{commit}")
dir=${2:-/tmp/vorandelix-previous/$hash}
mkdir -p "$dir"
if [ ! -d "$dir/src" ]; then
  git -C "$root" worktree add --detach "$dir/src" "$hash" >&2
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >&2
targets=(listbench readdir_floor)
# Older commits may lack some of the programs.
for t in window_bench vorandelix; do
  if cmake --build "$dir/build" --target help | grep -q "^$t:"; then targets+=("$t"); fi
done
cmake --build "$dir/build" --parallel "$(nproc)" --target "${targets[@]}" >&2
echo "$dir/build"
