#!/usr/bin/env bash
# Takes the README's picture of the main window after a New List: the
# program runs on a virtual desktop (Xvfb with openbox) in a small folder of
# pictures, F5 is pressed, the caret goes to a picture's line for the
# preview to show it, and the window is saved to docs/screenshot.png.
#   scripts/screenshot.sh [BUILD-DIR]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/build.sh" "$build" >/dev/null
build=$(cd "$build" && pwd)

source "$root/tests/e2e/desktop.sh"
on_desktop "$0" "$build"
e2e_program=$build/app/vorandelix

pictures=$e2e_work/home/alex/Pictures
for album in "Beach 2024" Birthday Garden Mountains; do
  mkdir -p "$pictures/$album"
  for n in 01 02 03 04 05 06; do : >"$pictures/$album/IMG_$n.jpg"; done
done
# Real pictures, each of its own colour, for the preview.
"$build/tests/save/make_pictures" --size 640x480 "$pictures"/*/IMG_*.jpg
: >"$pictures/Garden/notes.txt"
for album in "Beach 2024" Birthday Garden Mountains; do
  for n in 01 02 03 04 05 06; do echo "$pictures/$album/IMG_$n.jpg"; done
done >"$e2e_work/expected.txt"

start_program "$pictures"
# New List has the keyboard; seven steps on is the list. The list is read
# through the clipboard to know that the build has ended.
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab
build_with F5
list_is "the demo list" "$e2e_work/expected.txt"
xdotool key ctrl+Home Down Down
sleep 0.5  # let the preview show the picture and the window repaint
mkdir -p "$root/docs"
"$build/tests/e2e/grab_window" "$main_window" "$root/docs/screenshot.png"
echo "saved $root/docs/screenshot.png"
