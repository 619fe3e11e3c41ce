#!/usr/bin/env bash
# Times New List in the main window, from the F5 key press to the list
# painted, on trees of 100,000 and 500,000 matching files, beside the engine
# alone (listbench) and a bare QPlainTextEdit::setPlainText of the same
# text, in the same run; and compares their peak memory.
#   bench/window_bench.sh [BUILD_DIR] [TREES_DIR]
# Targets: window <= 1.15 x (listbench + bare editor) in time, and window
# peak memory <= 1.20 x (bare editor peak + listbench peak).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
trees=${2:-/tmp/vorandelix-bench}
runs=${RUNS:-5}
listbench=$build/bench/listbench
window_bench=$build/bench/window_bench
for tool in "$listbench" "$window_bench" /usr/bin/time; do
  [ -x "$tool" ] || { echo "missing $tool (build first, or scripts/install-deps.sh)"; exit 1; }
done
export QT_QPA_PLATFORM=offscreen

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# make_tree DIR TOP: TOP folders of 10 sub-folders of 100 files, half *.jpg.
make_tree() {
  local dir=$1 top=$2
  if [ ! -f "$dir/.complete" ]; then
    echo "making the tree in $dir (once)..."
    rm -rf "$dir"; mkdir -p "$dir"
    python3 "$root/bench/make_tree.py" "$dir" "$top" 10 100
    touch "$dir/.complete"
  fi
}

# Runs a command $runs times; prints the smallest "seconds=" it reported and
# the largest peak memory in MB.
measure() {
  local best="" peak=0 t m
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$out/mem" -f %M "$@" >"$out/said" 2>"$out/err" ||
      { cat "$out/err" >&2; exit 1; }
    t=$(grep -o 'seconds=[0-9.]*' "$out/said" | cut -d= -f2)
    m=$(tail -n1 "$out/mem")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$t; fi
    [ "$m" -gt "$peak" ] && peak=$m
  done
  echo "$best $(awk -v k="$peak" 'BEGIN{printf "%.1f", k/1024}')"
}

bench_tree() {
  local tree=$1 list=$out/list.txt
  "$listbench" --folder "$tree" --levels all --pattern '*.jpg' --out "$list" >/dev/null  # warm the cache
  read -r t_engine m_engine < <(measure "$listbench" --folder "$tree" --levels all --pattern '*.jpg' --out "$list")
  local lines; lines=$(wc -l <"$list")
  read -r t_bare m_bare < <(measure "$window_bench" bare "$list")
  read -r t_window m_window < <(measure "$window_bench" window "$tree")
  local window_lines; window_lines=$(grep -o 'lines=[0-9]*' "$out/said" | cut -d= -f2)
  [ "$window_lines" = "$lines" ] || echo "warning: the window listed $window_lines lines, listbench $lines"
  read -r t_again m_again < <(measure "$window_bench" again "$tree")

  echo "tree: $tree ($lines matching files)"
  printf '  %-32s %8s s %8s MB\n' "listbench (engine alone)" "$t_engine" "$m_engine"
  printf '  %-32s %8s s %8s MB\n' "bare QPlainTextEdit" "$t_bare" "$m_bare"
  printf '  %-32s %8s s %8s MB\n' "window, F5 to list shown" "$t_window" "$m_window"
  awk -v w="$t_window" -v e="$t_engine" -v b="$t_bare" \
      'BEGIN{printf "  time:   window / (engine + bare) = %.2f (target <= 1.15)\n", w/(e+b)}'
  awk -v w="$m_window" -v e="$m_engine" -v b="$m_bare" \
      'BEGIN{printf "  memory: window / (engine + bare) = %.2f (target <= 1.20)\n", w/(e+b)}'
  # Not a target: a New List that replaces a list keeps the old one for Undo.
  printf '  %-32s %8s s %8s MB (old list kept for Undo)\n' "window, second F5 replacing it" "$t_again" "$m_again"
}

make_tree "$trees/tree-200k" 200
make_tree "$trees/tree-1m" 1000
bench_tree "$trees/tree-200k"
bench_tree "$trees/tree-1m"
