#!/usr/bin/env bash
# New List pressed the moment the main window is on the screen, started in
# a folder of 500,000 files, on a desktop (Xvfb with openbox): the folder
# tree is still reading that folder then, and must not hold the build up.
# Beside listbench on the same folder (its own files, "Parent Folder" only).
#   bench/window_open_bench.sh [BUILD_DIR] [TREES_DIR]
# Target: window time <= 1.5 x listbench. RUNS (default 3) runs of each; the
# fastest counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
trees=${2:-/tmp/vorandelix-bench}
source "$root/tests/e2e/desktop.sh"
on_desktop "$0" "$build" "$trees"
runs=${RUNS:-3}
listbench=$build/bench/listbench
window_bench=$build/bench/window_bench
for tool in "$listbench" "$window_bench"; do
  [ -x "$tool" ] || fail "missing $tool (build first)"
done

flat=$trees/flat-500k
if [ ! -f "$flat/.complete" ]; then
  echo "making 500,000 files in $flat (once)..."
  rm -rf "$flat"; mkdir -p "$flat"
  python3 - "$flat" <<'PY'
import os, sys
folder = sys.argv[1]
for i in range(500000):
    open(os.path.join(folder, f"IMG_{i:06d}.jpg"), "wb").close()
PY
  touch "$flat/.complete"
fi

value() { grep -o "\b$1=[0-9.]*" <<<"$2" | head -n1 | cut -d= -f2; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(b == "" || a < b)}'; }

"$listbench" --folder "$flat" --parent --levels none --pattern '*.jpg' >/dev/null  # warm the cache
engine= window= lines=
for _ in $(seq "$runs"); do
  said=$("$listbench" --folder "$flat" --parent --levels none --pattern '*.jpg')
  t=$(value seconds "$said")
  if smaller "$t" "$engine"; then engine=$t; fi
  said=$(cd "$flat" && "$window_bench" open "$flat" 2>"$e2e_work/err") ||
    { cat "$e2e_work/err" >&2; fail "window_bench open failed"; }
  t=$(value seconds "$said")
  lines=$(value lines "$said")
  if smaller "$t" "$window"; then window=$t; fi
done
[ "$lines" = 500000 ] || echo "warning: the window listed $lines lines, not 500000"
echo "folder of 500,000 files, F5 the moment the window is on the screen (Xvfb, openbox):"
printf '  %-44s %8s s\n' "listbench (engine alone)" "$engine"
printf '  %-44s %8s s\n' "window: F5 to list shown" "$window"
echo "  window / listbench = $(awk -v a="$window" -v b="$engine" 'BEGIN{printf "%.2f", a/b}') (target <= 1.5)"
