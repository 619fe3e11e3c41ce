#!/usr/bin/env bash
# Times listbench against find | sort -f, fdfind and a bare readdir walk on
# a generated tree of a million files (1,000 folders of 10 sub-folders of 100
# files, half of them *.jpg or *.JPG), warm cache, and measures listbench's
# peak memory against the size of the list it writes.
#
#   bench/engine_bench.sh [BUILD_DIR] [TREE_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tree=${2:-/tmp/vorandelix-bench/tree-1m}
runs=${RUNS:-5}
listbench=$build/bench/listbench
floor=$build/bench/readdir_floor
for tool in "$listbench" "$floor" /usr/bin/time fdfind; do
  command -v "$tool" >/dev/null || { echo "missing $tool (build first, or scripts/install-deps.sh)"; exit 1; }
done

if [ ! -f "$tree/.complete" ]; then
  echo "making the tree in $tree (once)..."
  rm -rf "$tree"; mkdir -p "$tree"
  python3 "$root/bench/make_tree.py" "$tree" 1000 10 100
  touch "$tree/.complete"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Best of $runs wall-clock seconds of a shell command.
best() {
  local cmd=$1 best="" t
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$out/time" -f %e bash -c "$cmd" >/dev/null 2>&1
    t=$(tail -n1 "$out/time")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$t; fi
  done
  echo "$best"
}

# Warm the cache.
"$floor" "$tree" >/dev/null; "$floor" "$tree" >/dev/null

t_list=$(best "'$listbench' --folder '$tree' --levels all --pattern '*.jpg' --out '$out/list.txt'")
t_find=$(best "find '$tree' -mindepth 2 -type f -iname '*.jpg' | sort -f > '$out/find.txt'")
t_fd=$(best "fdfind -u -t f -e jpg . '$tree' > '$out/fd.txt'")
t_floor=$(best "'$floor' '$tree'")

/usr/bin/time -o "$out/mem" -f %M "$listbench" --folder "$tree" --levels all --pattern '*.jpg' --out "$out/list.txt" >/dev/null
mem_kb=$(tail -n1 "$out/mem")
list_bytes=$(stat -c %s "$out/list.txt")
lines=$(wc -l < "$out/list.txt")
find_lines=$(wc -l < "$out/find.txt")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.2f", a/b; else print "inf" }'; }
echo "tree: $tree ($lines listed; find lists $find_lines)"
printf '%-34s %8s s\n' "listbench (levels all, *.jpg)" "$t_list"
printf '%-34s %8s s   listbench/find = %s (target <= 0.80)\n' "find -iname | sort -f" "$t_find" "$(ratio "$t_list" "$t_find")"
printf '%-34s %8s s   listbench/fdfind = %s (aim <= 1.00)\n' "fdfind -u -t f -e jpg" "$t_fd" "$(ratio "$t_list" "$t_fd")"
printf '%-34s %8s s   listbench/floor = %s (target <= 2.50)\n' "bare readdir walk" "$t_floor" "$(ratio "$t_list" "$t_floor")"
printf '%-34s %8s MB  list file %s MB, ratio %s (target <= 4.00)\n' "listbench peak memory" \
  "$(awk -v k="$mem_kb" 'BEGIN{printf "%.1f", k/1024}')" \
  "$(awk -v b="$list_bytes" 'BEGIN{printf "%.1f", b/1048576}')" \
  "$(ratio "$((mem_kb * 1024))" "$list_bytes")"
