#!/usr/bin/env bash
# New List pressed the moment the main window is on the screen, started in
# a folder of 500,000 files, on a desktop (Xvfb with openbox): the folder
# tree is still reading that folder then, and must not hold the build up.
# Beside listbench on the same folder (its own files, "Parent Folder" only).
#   bench/window_open_bench.sh [BUILD_DIR] [TREES_DIR]
# Targets: window time <= 1.2 x listbench, the moment the window opens and
# once it has settled; window peak memory <= 4 x the list. RUNS (default 3)
# runs of each; the fastest time and the largest peak count.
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
# The fastest of RUNS runs of each: the window at once, and once it has
# settled (its folder tree done with the folder). Each F5 is set beside
# listbench run the same way: at once, and after the same pause. On a
# virtual machine the host may take back memory the guest has left free for
# a few seconds, and memory touched for the first time after that costs
# far more (about 1.5 ms a megabyte on the machine this was written on,
# against 0.1 ms at once); a build after a pause pays that for its names,
# sort keys and list, in the window and in listbench alike.
settle_ms=3000
engine= engine_settled= at_once= settled= lines= peak=0
for _ in $(seq "$runs"); do
  for settle in 0 "$settle_ms"; do
    ((settle == 0)) || sleep "$((settle / 1000))"
    said=$("$listbench" --folder "$flat" --parent --levels none --pattern '*.jpg' --out "$e2e_work/list.txt")
    t=$(value seconds "$said")
    if ((settle == 0)); then
      if smaller "$t" "$engine"; then engine=$t; fi
    elif smaller "$t" "$engine_settled"; then
      engine_settled=$t
    fi
    said=$(cd "$flat" && WINDOW_BENCH_SETTLE_MS=$settle /usr/bin/time -o "$e2e_work/mem" -f %M \
             "$window_bench" open "$flat" 2>"$e2e_work/err") ||
      { cat "$e2e_work/err" >&2; fail "window_bench open failed"; }
    t=$(value seconds "$said")
    lines=$(value lines "$said")
    m=$(tail -n1 "$e2e_work/mem")
    if [ "$m" -gt "$peak" ]; then peak=$m; fi
    if ((settle == 0)); then
      if smaller "$t" "$at_once"; then at_once=$t; fi
    elif smaller "$t" "$settled"; then
      settled=$t
    fi
  done
done
[ "$lines" = 500000 ] || echo "warning: the window listed $lines lines, not 500000"
list_mb=$(awk -v b="$(stat -c %s "$e2e_work/list.txt")" 'BEGIN{printf "%.1f", b / 1048576}')
verdict() { awk -v r="$1" -v lim="$2" 'BEGIN{ print (r + 0 <= lim + 0) ? "ok" : "MISSED" }'; }
echo "folder of 500,000 files, F5 in the window (Xvfb, openbox):"
for what in at_once settled; do
  t=${!what} base=$engine label="window: F5 to list shown, the moment it opens"
  if [ "$what" = settled ]; then
    base=$engine_settled label="window: F5 to list shown, once settled"
    printf '  %-44s %8s s\n' "listbench after a ${settle_ms} ms pause" "$base"
  else
    printf '  %-44s %8s s\n' "listbench (engine alone)" "$base"
  fi
  r=$(awk -v a="$t" -v b="$base" 'BEGIN{printf "%.2f", a/b}')
  printf '  %-44s %8s s  %5s x  (target <= 1.2) %s\n' "$label" "$t" "$r" "$(verdict "$r" 1.2)"
done
r=$(awk -v m="$peak" -v l="$list_mb" 'BEGIN{printf "%.2f", m / 1024 / l}')
printf '  %-44s %8s MB %5s x the list of %s MB (target <= 4) %s\n' "window peak memory" \
  "$(awk -v m="$peak" 'BEGIN{printf "%.1f", m / 1024}')" "$r" "$list_mb" "$(verdict "$r" 4)"
