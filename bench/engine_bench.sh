#!/usr/bin/env bash
# Times the whole listbench process against find | sort -f, fdfind, a bare
# readdir walk (readdir_floor) and the floor of its whole job (job_floor) on
# three generated trees, warm cache:
#
#   tree-1m         1,000 folders of 10 sub-folders of 100 files (a million),
#                   ASCII names; listbench --levels all
#   tree-100k-intl  100 folders of 10 sub-folders of 100 files, folder and file
#                   names in many scripts and languages, some differing only in
#                   case or accents; listbench --levels all
#   tree-flat-300k  one folder of 300,000 files; listbench --parent --levels none
#
# Half of every tree's files are *.jpg or *.JPG, and every command lists them.
# The commands run in rounds, RUNS of them (each round runs each command once,
# so a noisy moment hits them all alike, in an order drawn for the round, so
# that no command always follows the same one), after one untimed round
# that warms the cache. For
# each tree it prints the median wall time of each command, listbench's
# median user and system CPU time and the median of the seconds= it prints
# (building the list alone), listbench's time with every
# folder read on one thread (--no-read-ahead), and listbench's time as a
# ratio of each of the others, beside the target (job_floor, the walk on
# every processor and the save of a list of the same size, is the floor of
# listbench's whole job); then listbench's peak
# memory (the largest max RSS of the rounds) as a ratio of the size of the list
# it wrote: the whole process's, and the engine's own (what the process holds
# beyond what it holds listing an empty folder: its code, its libraries and
# ICU's data). A line that misses its target says MISSED. It also checks that
# listbench and find list the same number of files, and that the previous
# build's list is byte for byte the same.
#
#   bench/engine_bench.sh [BUILD_DIR] [TREE_ROOT]
#
# BUILD_DIR defaults to build/ (it needs the listbench, readdir_floor and
# job_floor targets); TREE_ROOT to /tmp/vorandelix-bench, where the trees are made on
# the first run and kept. Environment: RUNS=5 rounds; TREES="tree-1m
# tree-100k-intl tree-flat-300k" (any of them, by space or comma);
# PREVIOUS=DIR, a build of an earlier commit (bench/build_previous.sh makes
# one) whose listbench runs in the same rounds, so that a slowdown shows in
# one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/round_order.sh"
build=${1:-$root/build}
tree_root=${2:-/tmp/vorandelix-bench}
runs=${RUNS:-5}
all_trees="tree-1m tree-100k-intl tree-flat-300k"
trees=${TREES:-$all_trees}
trees=${trees//,/ }
listbench=$build/bench/listbench
floor=$build/bench/readdir_floor
job_floor=$build/bench/job_floor
previous=${PREVIOUS:+$PREVIOUS/bench/listbench}

die() { echo "engine_bench: $*" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number of rounds, 1 or more (got '$runs')"
for t in $trees; do
  [[ " $all_trees " == *" $t "* ]] || die "unknown tree '$t' in TREES (the trees: $all_trees)"
done
for tool in "$listbench" "$floor" "$job_floor" $previous; do
  [ -x "$tool" ] || die "missing $tool: build it with
  cmake --build $build --target listbench readdir_floor job_floor"
done
command -v fdfind >/dev/null || die "missing fdfind (Debian package fd-find): run scripts/install-deps.sh"
[ -x /usr/bin/time ] || die "missing /usr/bin/time (Debian package time): run scripts/install-deps.sh"
command -v python3 >/dev/null || die "missing python3, which makes the trees: run scripts/install-deps.sh"

# make_tree NAME: makes TREE_ROOT/NAME unless a finished one is there.
make_tree() {
  local dir=$tree_root/$1
  [ -f "$dir/.complete" ] && return
  echo "making $dir (once)..."
  rm -rf "$dir"; mkdir -p "$dir"
  case $1 in
    tree-1m) python3 "$root/bench/make_tree.py" "$dir" 1000 10 100 ;;
    tree-100k-intl) python3 "$root/bench/make_tree.py" --intl "$dir" 100 10 100 ;;
    tree-flat-300k) python3 "$root/bench/make_tree.py" --flat "$dir" 300000 ;;
  esac
  touch "$dir/.complete"
}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run KEY CMD...: runs CMD once under /usr/bin/time, its output to
# $out/KEY.out, and adds a line "wall user sys maxrss_kb" to $out/KEY.times.
# Wall time is taken here, to the microsecond; time's own %e has only
# hundredths.
#
# Every command starts with nothing waiting to be written: the lists written
# by the one before (find's and fdfind's outputs are files too) would
# otherwise be flushed by the next listbench's save, which waits for its own
# file to reach the disk, and whichever listbench ran after them would pay.
run() {
  local key=$1; shift
  sync
  local start=$EPOCHREALTIME end
  if ! /usr/bin/time -o "$out/time" -f '%U %S %M' "$@" >"$out/$key.out" 2>"$out/$key.err"; then
    end=$EPOCHREALTIME
    echo "engine_bench: $key failed on $tree:" >&2
    cat "$out/$key.err" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f", b - a}') $(tail -n1 "$out/time")" >>"$out/$key.times"
}

# median FILE COLUMN
median() { awk -v c="$2" '{print $c}' "$1" | middle; }
# median_of KEY NAME: the median of the NAME= values that KEY's runs printed.
median_of() { sed -n "s/.*\b$2=\([0-9.]*\).*/\1/p" "$out/$1.said" | middle; }
# The median of the numbers on standard input, one a line.
middle() {
  sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
largest() { awk -v c="$2" '$c > m {m = $c} END {print m}' "$1"; }
# ratio A B, to two places
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
# verdict RATIO OP LIMIT [AIM]: ok, MISSED, or over the aim (the ratio as printed is judged)
verdict() {
  awk -v r="$1" -v op="$2" -v lim="$3" -v aim="${4:-}" 'BEGIN{
    if (r == "inf") { print "MISSED"; exit }
    met = (op == "<") ? (r + 0 < lim + 0) : (r + 0 <= lim + 0)
    if (!met) print "MISSED"
    else if (aim != "" && r + 0 > aim + 0) print "ok, over the aim of " aim
    else print "ok" }'
}

row() { printf '  %-28s %9s %8s %8s  %6s  %-8s %s\n' "$@"; }

bench_tree() {
  local name=$1 tree=$tree_root/$1
  local list_args find_depth fd_depth=()
  if [ "$name" = tree-flat-300k ]; then
    list_args=(--parent --levels none); find_depth=(-maxdepth 1); fd_depth=(--max-depth 1)
  else
    list_args=(--levels all); find_depth=(-mindepth 2)
  fi
  rm -f "$out"/*.times "$out"/*.said
  local find_cmd
  find_cmd=$(printf 'find %q %s -type f -iname %q | sort -f' "$tree" "${find_depth[*]}" '*.jpg')

  # run_one KEY: runs the command KEY stands for.
  run_one() {
    case $1 in
      listbench)
        run listbench "$listbench" --folder "$tree" "${list_args[@]}" --pattern '*.jpg' --out "$out/list.txt"
        sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$out/listbench.out" >>"$out/build.times" ;;
      serial)
        run serial "$listbench" --folder "$tree" "${list_args[@]}" --pattern '*.jpg' --out "$out/serial.txt" --no-read-ahead ;;
      previous)
        run previous "$previous" --folder "$tree" "${list_args[@]}" --pattern '*.jpg' --out "$out/previous.txt" ;;
      find) run find bash -c "$find_cmd" ;;
      fdfind) run fdfind fdfind -u -t f -e jpg "${fd_depth[@]}" . "$tree" ;;
      floor) run floor "$floor" "$tree" ;;
      jobfloor)
        run jobfloor "$job_floor" "$tree" "$out/jobfloor.txt"
        cat "$out/jobfloor.out" >>"$out/jobfloor.said" ;;
    esac
  }
  local keys=(listbench serial)
  if [ -n "$previous" ]; then keys+=(previous); fi
  keys+=(find fdfind floor jobfloor)
  local round key
  for round in $(seq 0 "$runs"); do
    for key in $(round_order "$round" "${keys[@]}"); do
      run_one "$key"
    done
    if [ "$round" = 0 ]; then rm -f "$out"/*.times "$out"/*.said; fi  # the warm-up round
  done

  local t_list t_serial t_build t_find t_fd t_floor t_job user sys mem_kb list_bytes lines find_lines fd_lines
  t_list=$(median "$out/listbench.times" 1)
  t_serial=$(median "$out/serial.times" 1)
  user=$(median "$out/listbench.times" 2)
  sys=$(median "$out/listbench.times" 3)
  mem_kb=$(largest "$out/listbench.times" 4)
  t_build=$(median "$out/build.times" 1)
  t_find=$(median "$out/find.times" 1)
  t_fd=$(median "$out/fdfind.times" 1)
  t_floor=$(median "$out/floor.times" 1)
  t_job=$(median "$out/jobfloor.times" 1)
  list_bytes=$(stat -c %s "$out/list.txt")
  lines=$(wc -l <"$out/list.txt")
  find_lines=$(wc -l <"$out/find.out")
  fd_lines=$(wc -l <"$out/fdfind.out")

  echo
  echo "$name: $tree"
  if [ "$lines" = "$find_lines" ]; then
    echo "  listbench and find both list $lines files (fdfind $fd_lines)"
  else
    echo "  !!! COUNT MISMATCH: listbench lists $lines files, find lists $find_lines (fdfind $fd_lines) !!!"
  fi
  if [ -n "$previous" ]; then
    if cmp -s "$out/list.txt" "$out/previous.txt"; then
      echo "  the previous build's list is byte for byte the same"
    else
      echo "  !!! LISTS DIFFER: listbench and the previous build's listbench !!!"
    fi
  fi
  row "command" "median s" "user s" "sys s" "ratio" "target" ""
  row "listbench" "$(printf %.3f "$t_list")" "$user" "$sys" "" "" ""
  row "  building the list alone" "$(printf %.3f "$t_build")" "" "" "" "" ""
  row "  without read-ahead" "$(printf %.3f "$t_serial")" "" "" "" "" ""
  local r
  if [ -n "$previous" ]; then
    local t_prev
    t_prev=$(median "$out/previous.times" 1)
    r=$(ratio "$t_list" "$t_prev")
    row "previous build's listbench" "$(printf %.3f "$t_prev")" "$(median "$out/previous.times" 2)" \
      "$(median "$out/previous.times" 3)" "$r" "<= 1.00" "$(verdict "$r" "<=" 1.00)"
  fi
  # Several readers beat one walk on a tree of many folders; one folder is
  # read by one thread.
  local floor_target=1.80
  if [ "$name" = tree-1m ]; then floor_target=0.80; fi
  r=$(ratio "$t_list" "$t_floor")
  row "readdir_floor" "$(printf %.3f "$t_floor")" "" "" "$r" "<= $floor_target" "$(verdict "$r" "<=" "$floor_target")"
  # What listbench's job costs with nothing of the engine in it: the walk
  # on every processor, then a list of the same size held and saved as the
  # program saves one. Below it, the walk alone, and the save.
  r=$(ratio "$t_list" "$t_job")
  row "job_floor" "$(printf %.3f "$t_job")" "" "" "$r" "" \
    "(itself $(ratio "$t_job" "$t_floor") x readdir_floor)"
  row "  its walk on $(nproc) threads" "$(median_of jobfloor walk)" "" "" "" "" ""
  row "  its save of the list" "$(median_of jobfloor save)" "" "" "" "" ""
  r=$(ratio "$t_list" "$t_fd")
  row "fdfind -u -t f -e jpg" "$(printf %.3f "$t_fd")" "" "" "$r" "< 1.00" "$(verdict "$r" "<" 1.00)"
  r=$(ratio "$t_list" "$t_find")
  row "find -iname | sort -f" "$(printf %.3f "$t_find")" "" "" "$r" "<= 0.60" "$(verdict "$r" "<=" 0.60)"
  r=$(ratio "$((mem_kb * 1024))" "$list_bytes")
  printf '  %-28s %9s %17s  %6s  %-8s %s\n' "listbench peak memory" "$(mb $((mem_kb * 1024)))" \
    "list $(mb "$list_bytes")" "$r" "" ""
  r=$(ratio "$(((mem_kb - empty_kb) * 1024))" "$list_bytes")
  # The target is the million-file tree's; on the others the names kept for
  # the listing (every file's, matching or not) outweigh a short list.
  if [ "$name" = tree-1m ]; then
    printf '  %-28s %9s %17s  %6s  %-8s %s\n' "  the engine's own" "$(mb $(((mem_kb - empty_kb) * 1024)))" \
      "" "$r" "<= 1.50" "$(verdict "$r" "<=" 1.50)"
  else
    printf '  %-28s %9s %17s  %6s\n' "  the engine's own" "$(mb $(((mem_kb - empty_kb) * 1024)))" "" "$r"
  fi
  if [ -n "$previous" ]; then
    local prev_kb
    prev_kb=$(largest "$out/previous.times" 4)
    printf '  %-28s %9s\n' "previous build's peak" "$(mb $((prev_kb * 1024)))"
  fi
  echo "  (listbench on an empty folder: $(mb $((empty_kb * 1024))))"
}
mb() { awk -v b="$1" 'BEGIN{printf "%.1f MB", b / 1048576}'; }

# What listbench holds before it lists anything: its code, its libraries and
# their data, counted in every peak below.
mkdir "$out/empty"
/usr/bin/time -o "$out/time" -f %M "$listbench" --folder "$out/empty" --levels all --out "$out/empty.txt" >/dev/null
empty_kb=$(tail -n1 "$out/time")

echo "engine_bench: $runs rounds after a warm-up round; ratio = listbench's median ÷ the command's"
for t in $trees; do
  make_tree "$t"
  bench_tree "$t"
done
