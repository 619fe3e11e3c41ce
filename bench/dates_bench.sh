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
# With SHARE=1 it then does the same on a network share: a tree of 10,000
# of the pictures (100 folders of 100) on an sshfs mount on loopback behind
# a delay of DELAY ms each way (0.5), made as bench/share_bench.sh makes its
# share (scripts/loopback-share.sh), with the client's caches off. There
# every file's date waits for the server, and the readers' number counts.
#
#   bench/dates_bench.sh [BUILD_DIR] [TREE_ROOT]
#
# BUILD_DIR defaults to build/ (it needs listbench and head_floor);
# TREE_ROOT to /tmp/vorandelix-bench, where the trees are made on the first
# run and kept. Environment: RUNS=5, SHARE=0, DELAY=0.5.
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
mounted=
cleanup() {
  if [[ -n $mounted ]]; then share_unmount "$mounted" || true; share_stop || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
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

declare -A commands times med
order=(name taken floor)
# Times the three commands on the tree at $1, named $2 in what is printed.
measure() {
  local at=$1 label=$2
  "$listbench" --folder "$at" --levels all --out "$work/name.txt" >/dev/null
  commands=(
    [name]="$listbench --folder $at --levels all --order name --out $work/by-name.txt"
    [taken]="$listbench --folder $at --levels all --order taken --out $work/by-taken.txt"
    [floor]="$floor $work/name.txt $readers"
  )
  times=()
  for c in "${order[@]}"; do ${commands[$c]} >/dev/null; done  # warm-up round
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
  echo "$label: $(wc -l <"$work/name.txt") files, $runs rounds, medians of wall time"
  for c in "${order[@]}"; do
    med[$c]=$(tr ' ' '\n' <<<"${times[$c]}" | grep . | median)
    printf '  %-6s %8.3f s\n' "$c" "${med[$c]}"
  done
  report "taken / floor" "$(ratio taken floor)" 3
  report "taken / name" "$(ratio taken name)" ""
}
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

measure "$tree" tree-dated-100k
echo "  load: $(uptime)"

if [[ ${SHARE:-0} == 1 ]]; then
  share_tree=$tree_root/share-dated-10k
  if [[ ! -f $share_tree/.complete ]]; then
    rm -rf "$share_tree"
    mkdir -p "$share_tree"
    python3 "$root/bench/make_dated_pictures.py" "$share_tree" 100 100
    touch "$share_tree/.complete"
  fi
  # shellcheck source=../scripts/loopback-share.sh
  source "$root/scripts/loopback-share.sh"
  missing=$(share_missing)
  [[ -z $missing ]] || { echo "dates_bench: no sshfs share can be made here: $missing" >&2; exit 1; }
  share_start_sshd "$work"
  mkdir -p "$work/mnt"
  share_mount "$share_tree" "$work/mnt" "${DELAY:-0.5}"
  mounted=$work/mnt
  measure "$work/mnt" "share-dated-10k on sshfs, ${DELAY:-0.5} ms each way"
  echo "  load: $(uptime)"
fi
