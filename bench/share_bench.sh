#!/usr/bin/env bash
# Times listbench on a network share beside fdfind (its default threads and
# eight), and find | sort -f. The share is made here, on loopback, and taken
# down on every exit:
#
#   - a tree of 30,000 empty files in 331 folders, half of them *.jpg or *.JPG
#     (30 folders of 10 sub-folders of 100 files);
#   - sshd on a free loopback port, with its own host key, its own client key
#     and its own authorized_keys, all in a temporary folder: nothing of the
#     machine's ssh set-up is read or changed;
#   - a TCP proxy in front of it that holds everything it carries DELAY ms in
#     each direction (bench/delay_proxy.py);
#   - an sshfs mount through the proxy with the client's caches off
#     (dir_cache=no, attr_timeout=0, entry_timeout=0), as a share seen afresh.
#
# Every command lists the share's *.jpg files at every level. The commands run
# in rounds, each command once a round in an order drawn for the round (see
# round_order.sh), RUNS rounds after one untimed round, at each delay of DELAYS;
# for each delay it prints the median wall time of each command and
# listbench's time as a ratio of each, beside the targets at 0.5 and 2 ms: at
# most fdfind -j8's time, and an aim of a quarter of fdfind's default.
#
#   bench/share_bench.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/ (it needs the listbench target). Environment:
# RUNS=3 rounds; DELAYS="0.5 2 0" milliseconds; TREE_ROOT=/tmp/vorandelix-bench
# where the tree is made once and kept; PREVIOUS=DIR, a build of an earlier
# commit (bench/build_previous.sh), whose listbench runs in the same rounds.
# Needs /dev/fuse and root (or a user allowed to mount with fusermount3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/round_order.sh"
build=${1:-$root/build}
runs=${RUNS:-3}
delays=${DELAYS:-0.5 2 0}
tree_root=${TREE_ROOT:-/tmp/vorandelix-bench}
listbench=$build/bench/listbench
previous=${PREVIOUS:+$PREVIOUS/bench/listbench}

die() { echo "share_bench: $*" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number of rounds, 1 or more (got '$runs')"
[ -x "$listbench" ] || die "missing $listbench: build it with
  cmake --build $build --target listbench"
"$root/scripts/install-deps.sh" --packages openssh-server sshfs fd-find time python3
missing=$(source "$root/scripts/loopback-share.sh"; share_missing)
[ -z "$missing" ] || die "no sshfs share can be made here: $missing"

tree=$tree_root/share-30k
if [ ! -f "$tree/.complete" ]; then
  echo "making $tree (once)..."
  rm -rf "$tree"; mkdir -p "$tree"
  python3 "$root/bench/make_tree.py" "$tree" 30 10 100
  touch "$tree/.complete"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vorandelix-share-XXXXXX")
mnt=$work/mnt
mkdir -p "$mnt"
# shellcheck source=../scripts/loopback-share.sh
source "$root/scripts/loopback-share.sh"
trap 'share_stop; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
share_start_sshd "$work"

out=$work/out
mkdir "$out"
run() {  # run KEY CMD...: one timed run, its wall time added to $out/KEY.times
  local key=$1; shift
  local start=$EPOCHREALTIME end
  if ! "$@" >"$out/$key.out" 2>"$out/$key.err"; then
    echo "share_bench: $key failed:" >&2
    cat "$out/$key.err" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f\n", b - a}' >>"$out/$key.times"
}
median() {
  sort -g "$1" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
verdict() {  # verdict RATIO LIMIT
  awk -v r="$1" -v lim="$2" 'BEGIN{ print (r != "inf" && r + 0 <= lim + 0) ? "ok" : "MISSED" }'
}
row() { printf '  %-34s %9s  %6s  %-8s %s\n' "$@"; }

find_cmd=$(printf 'find %q -mindepth 1 -type f -iname %q | sort -f' "$mnt" '*.jpg')
echo "share_bench: $runs rounds after a warm-up round at each delay; ratio = listbench's median ÷ the command's"
for delay in $delays; do
  share_mount "$tree" "$mnt" "$delay" || exit 1
  rm -f "$out"/*.times
  keys=(listbench serial)
  if [ -n "$previous" ]; then keys+=(previous); fi
  keys+=(fd fd8 find)
  for round in $(seq 0 "$runs"); do
    for key in $(round_order "$round" "${keys[@]}"); do
      case $key in
        listbench) run listbench "$listbench" --folder "$mnt" --levels all --pattern '*.jpg' --out "$out/list.txt" ;;
        serial) run serial "$listbench" --folder "$mnt" --levels all --pattern '*.jpg' --out "$out/serial.txt" --no-read-ahead ;;
        previous) run previous "$previous" --folder "$mnt" --levels all --pattern '*.jpg' --out "$out/previous.txt" ;;
        fd) run fd fdfind -u -t f -e jpg . "$mnt" ;;
        fd8) run fd8 fdfind -j8 -u -t f -e jpg . "$mnt" ;;
        find) run find bash -c "$find_cmd" ;;
      esac
    done
    if [ "$round" = 0 ]; then rm -f "$out"/*.times; fi  # the warm-up round
  done
  share_unmount "$mnt"

  t_list=$(median "$out/listbench.times"); t_serial=$(median "$out/serial.times")
  t_fd=$(median "$out/fd.times"); t_fd8=$(median "$out/fd8.times"); t_find=$(median "$out/find.times")
  lines=$(wc -l <"$out/list.txt"); fd_lines=$(wc -l <"$out/fd.out"); find_lines=$(wc -l <"$out/find.out")
  echo
  echo "delay $delay ms each way: listbench lists $lines files, fdfind $fd_lines, find $find_lines"
  [ "$lines" = "$find_lines" ] || echo "  !!! COUNT MISMATCH between listbench and find !!!"
  row "command" "median s" "ratio" "target" ""
  row "listbench --levels all" "$(printf %.3f "$t_list")" "" "" ""
  row "listbench --no-read-ahead" "$(printf %.3f "$t_serial")" "$(ratio "$t_list" "$t_serial")" "" ""
  if [ -n "$previous" ]; then
    t_prev=$(median "$out/previous.times")
    row "previous build's listbench" "$(printf %.3f "$t_prev")" "$(ratio "$t_list" "$t_prev")" "" ""
    cmp -s "$out/list.txt" "$out/previous.txt" || echo "  !!! LISTS DIFFER: listbench and the previous build's !!!"
  fi
  r=$(ratio "$t_list" "$t_fd8")
  if [ "$delay" = 0.5 ] || [ "$delay" = 2 ]; then
    row "fdfind -j8 -u -t f -e jpg" "$(printf %.3f "$t_fd8")" "$r" "<= 1.00" "$(verdict "$r" 1.00)"
  else
    row "fdfind -j8 -u -t f -e jpg" "$(printf %.3f "$t_fd8")" "$r" "" ""
  fi
  r=$(ratio "$t_list" "$t_fd")
  if [ "$delay" = 0.5 ] || [ "$delay" = 2 ]; then
    row "fdfind -u -t f -e jpg" "$(printf %.3f "$t_fd")" "$r" "aim 0.25" "$(verdict "$r" 0.25)"
  else
    row "fdfind -u -t f -e jpg" "$(printf %.3f "$t_fd")" "$r" "" ""
  fi
  row "find -iname | sort -f" "$(printf %.3f "$t_find")" "$(ratio "$t_list" "$t_find")" "" ""
done
