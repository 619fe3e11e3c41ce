#!/usr/bin/env bash
# From a folder of photos to a list file that a real image viewer plays, with
# the program in a real window driven only by keys, as a user would:
#   F5, Ctrl+S, a name typed into the save dialog, Enter; the file is checked
#   line by line and handed to feh; then Save List As to a second name, a line
#   deleted in the list, Ctrl+S, and the second file checked. It runs on a
#   desktop with a window manager and gives no window the keyboard itself.
#
# Usage: e2e_save_list.sh PROGRAM MAKE_PICTURES
# Runs itself on a virtual display of its own (see tests/e2e/desktop.sh).
set -euo pipefail

source "$(dirname "$0")/../e2e/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")
make_pictures=$(realpath "$2")
work=$e2e_work

# The File menu pops up as a second window of the program; a key pressed
# before it is there would go to the field with the focus instead.
open_file_menu() {
  xdotool key alt+f
  wait_for "the File menu" eval '(( $(xdotool search --onlyvisible --class "^vorandelix$" | wc -l) >= 2 ))'
}
dialog_active() { [[ $(xdotool getactivewindow getwindowname 2>/dev/null) == "Save List" ]]; }

# --- The fixture: sub-folders of real pictures ------------------------------
photos=$work/photos
mkdir -p "$photos/Holiday 2023" "$photos/Odd names" "$photos/plain/deeper" "$photos/Zürich café" \
  "$work/out"
# Names holding characters that some text widgets and viewers take for line
# ends (U+2028, U+2029, U+0085) and a noncharacter (U+FDD0): each is still
# one list line, byte for byte.
odd=(
  "$photos/Odd names/line"$'\u2028'"sep.jpg"
  "$photos/Odd names/next"$'\u0085'"line.jpg"
  "$photos/Odd names/non"$'\ufdd0'"char.jpg"
  "$photos/Odd names/para"$'\u2029'"sep.jpg"
)
pictures=(
  "$photos/Holiday 2023/IMG_2.JPG"
  "$photos/Holiday 2023/IMG_10.jpg"
  "$photos/Holiday 2023/beach view.png"
  "${odd[@]}"
  "$photos/plain/a.jpg"
  "$photos/plain/B.PNG"
  "$photos/plain/deeper/level two.jpg"
  "$photos/Zürich café/crème brûlée.jpg"
  "$photos/Zürich café/Straße.PNG"
  "$photos/own file.jpg"
)
"$make_pictures" "${pictures[@]}" || fail "could not make the fixture pictures"
echo "not a picture" >"$photos/plain/notes.txt"
echo "not a picture either" >"$photos/Holiday 2023/IMG_3.jpeg"

# Default settings: "1 level deep" only, so neither the start folder's own
# file nor the level-two one is listed. Folders and names in the order people
# expect: letter case ignored, digit runs by value.
expected=$work/expected.txt
printf '%s\n' \
  "$photos/Holiday 2023/beach view.png" \
  "$photos/Holiday 2023/IMG_2.JPG" \
  "$photos/Holiday 2023/IMG_10.jpg" \
  "${odd[@]}" \
  "$photos/plain/a.jpg" \
  "$photos/plain/B.PNG" \
  "$photos/Zürich café/crème brûlée.jpg" \
  "$photos/Zürich café/Straße.PNG" >"$expected"

# --- The program, in the fixture folder -------------------------------------
start_program "$photos"

# The pattern field is the sixth stop from the New List button, which has the
# keyboard at start. Both kinds of picture are asked for.
xdotool key --delay 40 Tab Tab Tab Tab Tab Tab End shift+Home
xdotool type --delay 20 '*.jpg;*.png'
xdotool key Return

# F5, and once the build has ended one step on to the list, which keeps the
# keyboard from here on.
build_with F5
xdotool key Tab
list_is "the list in the window (pattern typed into the wrong field?)" "$expected"

# --- Save List: the dialog, a name without extension ------------------------
first="$work/out/my slides.txt"
xdotool key ctrl+s
wait_for "the save dialog" window_named '^Save List$'
wait_for "the save dialog to have the keyboard" dialog_active
xdotool type --delay 20 "$work/out/my slides"
xdotool key Return
wait_for "the file's name in the title bar" window_named '^Vorandelix - my slides\.txt$'
diff -u "$expected" "$first" >&2 || fail "the saved list differs from the expected one"
if LC_ALL=C grep -q $'\r' "$first"; then fail "the saved list has CR line ends"; fi
wait_for "the main window to be active again" main_window_active

# --- A real viewer plays it -------------------------------------------------
feh --filelist "$first" --list >"$work/feh.out" 2>"$work/feh.err" ||
  fail "feh failed: $(cat "$work/feh.err")"
if [[ -s $work/feh.err ]]; then
  fail "feh could not load every file: $(cat "$work/feh.err")"
fi
# One row per picture after the header, the file name in the last column.
tail -n +2 "$work/feh.out" | cut -f8- >"$work/feh.files"
diff -u "$expected" "$work/feh.files" >&2 || fail "feh did not list every picture"

# --- Save List As, an edit, Save List ---------------------------------------
second=$work/out/second.txt
# Through the menu's access keys: in the list Ctrl+A selects all the text.
open_file_menu
xdotool key a
wait_for "the save dialog of Save List As" window_named '^Save List$'
wait_for "the save dialog to have the keyboard" dialog_active
xdotool type --delay 20 "$second"
xdotool key Return
wait_for "the second list file" file_is "$second" "$expected"
wait_for "the second name in the title bar" window_named '^Vorandelix - second\.txt$'
wait_for "the main window to be active again" main_window_active

# The user deletes the first line in the list and saves again: no dialog.
xdotool key ctrl+Home shift+Down Delete
xdotool key ctrl+s
tail -n +2 "$expected" >"$work/edited.txt"
wait_for "the edited list in the second file" file_is "$second" "$work/edited.txt"
if window_named '^Save List$'; then
  fail "Save List asked for a name again after Save List As"
fi
cmp -s "$first" "$expected" || fail "the first file changed after Save List As"
ls -A "$work/out" >"$work/out.list"
printf '%s\n' "my slides.txt" "second.txt" | diff -u - "$work/out.list" >&2 ||
  fail "unexpected files in the output folder (a temporary file left behind?)"

# Exit through the menu, so that a sanitizer's report at the end of the
# program fails the test too.
open_file_menu
xdotool key x
program_ends_well

echo "end to end: list saved, played by feh, saved again under a second name"
