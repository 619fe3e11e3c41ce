#!/usr/bin/env bash
# Takes the README's picture of the main window after a New List: the
# program runs under a virtual X display (Xvfb) in a small folder of
# pictures, F5 is pressed, and the window is saved to docs/screenshot.png.
#   scripts/screenshot.sh [BUILD-DIR]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/build.sh" "$build" >/dev/null

if [ -z "${VORANDELIX_IN_XVFB:-}" ]; then
  export VORANDELIX_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi

work=$(mktemp -d /tmp/vorandelix-demo.XXXXXX)
trap 'kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
pictures=$work/home/alex/Pictures
for album in "Beach 2024" Birthday Garden Mountains; do
  mkdir -p "$pictures/$album"
  for n in 01 02 03 04 05 06; do : >"$pictures/$album/IMG_$n.jpg"; done
done
: >"$pictures/Garden/notes.txt"

cd "$pictures"
VORANDELIX_TEST_LIST_COPY=$work/list.txt "$build/app/vorandelix" &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Vorandelix$' | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" F5
for _ in $(seq 100); do [ -s "$work/list.txt" ] && break; sleep 0.1; done
[ -s "$work/list.txt" ] || { echo "screenshot: the list did not appear" >&2; exit 1; }
sleep 0.5  # let the window repaint after the build
mkdir -p "$root/docs"
"$build/tests/e2e/grab_window" "$window" "$root/docs/screenshot.png"
echo "saved $root/docs/screenshot.png"
