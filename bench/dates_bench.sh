#!/usr/bin/env bash
# Times a list ordered by the date each picture was taken against the same
# list by name and against the floor of reading the dates, warm cache:
#
#   tree-dated-100k  1,000 folders of 100 small JPEGs, each with an EXIF
#                    DateTimeOriginal (bench/make_dated_pictures.py)
#
#   name    listbench --levels all --order name
#   taken   listbench --levels all --order taken
#   floor   head_floor: the first 64 KiB of every listed file, read by as
#           many threads as the program's date readers (8)
#
# The commands run round-robin, RUNS rounds, after one untimed round that
# warms the cache; each prints its median wall time. Then taken as a ratio
# of the floor, beside its target (3), and of name; a ratio that misses its
# target says MISSED. It also checks that both orders list the same files.
#
#   bench/dates_bench.sh [BUILD_DIR] [TREE_ROOT]
#
# BUILD_DIR defaults to build/ (it needs listbench and head_floor);
# TREE_ROOT to /tmp/vorandelix-bench, where the tree is made on the first
# run and kept. Environment: RUNS=5.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tree_root=${2:-/tmp/vorandelix-bench}
runs=${RUNS:-5}
listbench=$build/bench/listbench
floor=$build/bench/head_floor
readers=8
for tool in "$listbench" "$floor"; do
  [[ -x $tool ]] || { echo "dates_bench: $tool is missing; build it first" >&2; exit 1; }
done

tree=$tree_root/tree-dated-100k
if [[ ! -f $tree/.complete ]]; then
  echo "making $tree ..."
  rm -rf "$tree"
  mkdir -p "$tree"
  python3 "$root/bench/make_dated_pictures.py" "$tree" 1000 100
  touch "$tree/.complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$listbench" --folder "$tree" --levels all --out "$work/name.txt" >/dev/null

# Seconds of wall time of one run of the command.
timed() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {print b - a}' 
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -A commands=(
  [name]="$listbench --folder $tree --levels all --order name --out $work/by-name.txt"
  [taken]="$listbench --folder $tree --levels all --order taken --out $work/by-taken.txt"
  [floor]="$floor $work/name.txt $readers"
)
order=(name taken floor)
for c in "${order[@]}"; do ${commands[$c]} >/dev/null; done  # warm-up round
declare -A times
for ((r = 0; r < runs; r++)); do
  for c in "${order[@]}"; do
    # shellcheck disable=SC2086
    times[$c]+="$(timed ${commands[$c]}) "
  done
done

if [[ $(sort "$work/by-name.txt" | md5sum) != $(sort "$work/by-taken.txt" | md5sum) ]]; then
  echo "dates_bench: the orders do not list the same files" >&2
  exit 1
fi

echo "tree-dated-100k: $(wc -l <"$work/name.txt") files, $runs rounds, medians of wall time"
declare -A med
for c in "${order[@]}"; do
  med[$c]=$(tr ' ' '\n' <<<"${times[$c]}" | grep . | median)
  printf '  %-6s %8.3f s\n' "$c" "${med[$c]}"
done
ratio() { awk -v a="${med[$1]}" -v b="${med[$2]}" 'BEGIN {print a / b}'; }
report() {
  local what=$1 value=$2 target=$3
  local verdict=ok
  if [[ -n $target ]] && awk -v v="$value" -v t="$target" 'BEGIN {exit !(v > t)}'; then
    verdict=MISSED
  fi
  if [[ -n $target ]]; then
    printf '  %-22s %6.2f  (target <= %s) %s\n' "$what" "$value" "$target" "$verdict"
  else
    printf '  %-22s %6.2f\n' "$what" "$value"
  fi
}
report "taken / floor" "$(ratio taken floor)" 3
report "taken / name" "$(ratio taken name)" ""
echo "  load: $(uptime)"
