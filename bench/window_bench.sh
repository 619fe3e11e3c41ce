#!/usr/bin/env bash
# The window's share of a build, on trees of 100,000, 500,000 and 1,000,000
# matching files, beside the engine alone (listbench) and the editor
# component alone, in the same run:
#   - New List (F5), from the key press to the list shown and the progress
#     window gone: time against listbench's, peak memory against the size of
#     the list;
#   - Append List of the same files (the list doubles), Save List of the
#     doubled list, Undo of the append;
#   - a New List replacing the list, and Undo of it (the replaced list comes
#     back); the memory the replaced list keeps for Undo.
#   - New List pressed the moment the window, started in a folder of
#     500,000 files, is on the screen, under Xvfb with openbox
#     (window_open_bench.sh): time against listbench's, target <= 1.5.
# Then, on a list of 1,000,000 lines:
#   - the preview: from a caret move onto a 4000 x 3000 JPEG to the picture
#     on screen, and what the move adds for the preview on the window's
#     thread;
#   - Find: a name on the last line, from the top; a text that is nowhere.
#   bench/window_bench.sh [BUILD_DIR] [TREES_DIR]
# PARTS (default "build preview") picks what runs: "build" the trees,
# "preview" the preview and Find.
# Targets for New List of 500,000 files: window time <= 2.5 x listbench
# (aim 2.0), window peak memory <= 9 x the list's size (aim 6). Append,
# Save and Undo take at most about as long as the New List.
# RUNS (default 3) runs of each; the fastest time and the largest peak count.
# PLAIN=1 also times the QPlainTextEdit the window used to have.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
trees=${2:-/tmp/vorandelix-bench}
runs=${RUNS:-3}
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

# value NAME: the value of NAME=... in what the last run said.
value() { grep -o "\b$1=[0-9.]*" "$out/said" | head -n1 | cut -d= -f2; }

# measure NAME... -- COMMAND: runs COMMAND $runs times and prints, for each
# NAME, the smallest value it reported, then the whole process's shortest
# wall time and its largest peak memory in MB.
measure() {
  local names=() name
  while [ "$1" != "--" ]; do names+=("$1"); shift; done
  shift
  declare -A best=()
  local wall="" peak=0 m w v
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$out/mem" -f '%M %e' "$@" >"$out/said" 2>"$out/err" ||
      { cat "$out/err" >&2; exit 1; }
    read -r m w <"$out/mem"
    for name in "${names[@]}"; do
      v=$(value "$name")
      if [ -z "${best[$name]:-}" ] || awk -v a="$v" -v b="${best[$name]}" 'BEGIN{exit !(a<b)}'; then
        best[$name]=$v
      fi
    done
    if [ -z "$wall" ] || awk -v a="$w" -v b="$wall" 'BEGIN{exit !(a<b)}'; then wall=$w; fi
    [ "$m" -gt "$peak" ] && peak=$m
  done
  for name in "${names[@]}"; do printf '%s ' "${best[$name]}"; done
  echo "$wall $(awk -v k="$peak" 'BEGIN{printf "%.1f", k/1024}')"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }

bench_tree() {
  local tree=$1 list=$out/list.txt
  local args=(--folder "$tree" --levels all --pattern '*.jpg' --out "$list")
  "$listbench" "${args[@]}" >/dev/null  # warm the cache
  read -r t_engine wall_engine m_engine < <(measure seconds -- "$listbench" "${args[@]}")
  local lines bytes mb
  lines=$(wc -l <"$list")
  bytes=$(stat -c %s "$list")
  mb=$(awk -v b="$bytes" 'BEGIN{printf "%.1f", b/1048576}')

  read -r t_bare wall_bare m_bare < <(measure seconds -- "$window_bench" bare "$list")
  read -r t_window wall_window m_window < <(measure seconds -- "$window_bench" window "$tree")
  local shown; shown=$(value lines)
  [ "$shown" = "$lines" ] || echo "warning: the window listed $shown lines, listbench $lines"
  read -r t_append t_save t_undo_append wall_append m_append < <(
    measure seconds save undo -- "$window_bench" append "$tree")
  read -r t_again t_undo_again wall_again m_again < <(
    measure seconds undo -- "$window_bench" again "$tree")

  echo "tree: $tree ($lines matching files, a list of $mb MB)"
  printf '  %-44s %8s s %8s MB\n' "listbench (engine alone, its build)" "$t_engine" "$m_engine"
  printf '  %-44s %8s s\n' "listbench, whole process" "$wall_engine"
  printf '  %-44s %8s s %8s MB\n' "bare QScintilla, SCI_SETTEXT and paint" "$t_bare" "$m_bare"
  if [ "${PLAIN:-0}" = 1 ]; then
    read -r t_plain wall_plain m_plain < <(measure seconds -- "$window_bench" plain "$list")
    printf '  %-44s %8s s %8s MB\n' "bare QPlainTextEdit::setPlainText (before)" "$t_plain" "$m_plain"
  fi
  printf '  %-44s %8s s %8s MB\n' "window, New List: F5 to list shown" "$t_window" "$m_window"
  echo "  time:   window / listbench = $(ratio "$t_window" "$t_engine")" \
       "(whole process: $(ratio "$t_window" "$wall_engine"); target <= 2.5, aim 2.0)"
  echo "  memory: window peak / list size = $(ratio "$m_window" "$mb") (target <= 9, aim 6)"
  printf '  %-44s %8s s %8s MB\n' "window, Append List (F6), list doubles" "$t_append" "$m_append"
  printf '  %-44s %8s s   (%s lines)\n' "window, Save List of the doubled list" "$t_save" "$((2 * lines))"
  printf '  %-44s %8s s\n' "window, Undo of the Append" "$t_undo_append"
  printf '  %-44s %8s s %8s MB (+%s x the list kept for Undo)\n' \
    "window, New List replacing the list" "$t_again" "$m_again" \
    "$(awk -v a="$m_again" -v w="$m_window" -v l="$mb" 'BEGIN{printf "%.1f", (a-w)/l}')"
  printf '  %-44s %8s s\n' "window, Undo of that New List" "$t_undo_again"
}

bench_preview() {
  local lines=1000000
  read -r key shown ask picture keys wall_p m_p < <(
    measure key shown ask_us picture keys -- "$window_bench" preview "$lines")
  read -r found missing paint wall_f m_f < <(
    measure seconds missing paint -- "$window_bench" find "$lines")
  echo "list of $lines lines, beside the preview and above the find bar"
  printf '  %-52s %8s s\n' "preview: caret move onto a 4000x3000 JPEG to shown" "$shown"
  printf '  %-52s %8s s\n' "  the key and the list's repaint, on the last line" "$key"
  printf '  %-52s %8s µs\n' "  the preview's share of a caret move (read, ask)" "$ask"
  printf '  %-52s %8s s\n' "  the picture, from asked for to shown" "$picture"
  printf '  %-52s %8s s\n' "longest of 1,000 Down keys at the top of the list" "$keys"
  printf '  %-52s %8s s   (target <= 0.2)\n' "Find: a name on the last line, from the top" "$found"
  printf '  %-52s %8s s\n' "  the list's repaint there" "$paint"
  printf '  %-52s %8s s\n' "Find: a text that is nowhere (the list twice)" "$missing"
}

parts=${PARTS:-build preview}
if [[ " $parts " == *" build "* ]]; then
  make_tree "$trees/tree-200k" 200
  make_tree "$trees/tree-1m" 1000
  make_tree "$trees/tree-2m" 2000
  bench_tree "$trees/tree-200k"
  bench_tree "$trees/tree-1m"
  bench_tree "$trees/tree-2m"
  "$root/bench/window_open_bench.sh" "$build" "$trees"
fi
if [[ " $parts " == *" preview "* ]]; then
  bench_preview
fi
