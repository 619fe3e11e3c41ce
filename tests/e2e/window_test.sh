#!/usr/bin/env bash
# The main window's promises on a desktop (Xvfb with openbox), driven by
# keys and mouse only:
#   - a list built or edited since it was saved is not thrown away without
#     a question: Ctrl+Z outside the list, the close box (the window
#     manager's Alt+F4) and Exit in the menu ask Save / Discard / Cancel,
#     and Escape means Cancel;
#   - Append after the list's last line end was deleted starts a new line;
#   - Results follow Undo: they describe the list on screen;
#   - a New List on a start folder that has gone says that no list was
#     made, and leaves the list and its figures as they were;
#   - a long problem line leaves every widget where it was, and at the
#     smallest window size the folder tree keeps a usable width.
#   window_test.sh PATH-TO-vorandelix [SCREENSHOT-DIR]
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")
shots=${2:-}

# --- Fixtures -----------------------------------------------------------
tree=$e2e_work/tree
for file in own.jpg a/pic1.jpg a/Pic2.JPG a/note.txt a/inner/deep.jpg b/img10.jpg b/img2.jpg; do
  mkdir -p "$(dirname "$tree/$file")"
  : >"$tree/$file"
done
level1=("$tree/a/pic1.jpg" "$tree/a/Pic2.JPG" "$tree/b/img2.jpg" "$tree/b/img10.jpg")
expect() { printf '%s\n' "$@" >"$e2e_work/expected.txt"; }
shot() { [[ -z $shots ]] || "$(dirname "$e2e_program")/../tests/e2e/grab_window" "$1" "$shots/$2.png"; }
title() { xdotool getwindowname "$main_window"; }
alive() { kill -0 "$e2e_app" 2>/dev/null; }
text_is() { [[ $(shown_text "$1") == "$2" ]]; }

# --- The question on leaving ------------------------------------------
start_program "$tree"
[[ $(title) == Vorandelix ]] || fail "a new window's title is \"$(title)\""
build_with F5
[[ $(title) == "Vorandelix*" ]] || fail "the title does not mark the built list unsaved: \"$(title)\""

# Ctrl+Z with New List holding the keyboard is Exit: it asks; Escape is
# Cancel. It used to end the program, and the list was gone.
xdotool key ctrl+z
wait_for "the question on Ctrl+Z" message_box
shot "$(message_box_id)" question
xdotool key Escape
wait_for "the question to go after Escape" eval '! message_box'
alive || fail "Escape on the question ended the program"
wait_for "the main window to be active again" main_window_active

# The close box: the window manager asks the window to close. Cancel.
xdotool key alt+F4
wait_for "the question on the close box" message_box
click_widget cmdQuestionCancel "$(message_box_id)"
wait_for "the question to go after Cancel" eval '! message_box'
alive || fail "Cancel on the question ended the program"
wait_for "the main window to be active again" main_window_active

# --- Append after the last line end was deleted -----------------------
# A click gives the list the keyboard.
click_widget rtxList
xdotool key ctrl+End BackSpace
build_with F6
expect "${level1[@]}" "${level1[@]}"
list_is "Append after the last line end was deleted" "$e2e_work/expected.txt"

# --- Results after Undo -----------------------------------------------
wait_for "the figures of the appended list" text_is lblStats 'List contains 8 files\nProcessed 2 folders'
xdotool key ctrl+z
wait_for "the figures of the list Undo brought back" text_is lblStats \
  'List contains 4 files\nProcessed 2 folders'
printf '%s\n' "${level1[@]}" | head -c -1 >"$e2e_work/expected.txt"
list_is "Undo of the Append" "$e2e_work/expected.txt"

# --- Exit in the menu: Save -------------------------------------------
xdotool key alt+f
wait_for "the File menu" eval 'grep -q "^window mnuFile " "$e2e_map"'
xdotool key x
wait_for "the question on Exit" message_box
click_widget cmdQuestionSave "$(message_box_id)"
wait_save_dialog
xdotool type --delay 5 "$e2e_work/kept.txt"
xdotool key Return
program_ends_well
cmp -s "$e2e_work/kept.txt" "$e2e_work/expected.txt" || fail "Save on the question did not save the list"

# --- A start folder that has gone -------------------------------------
vanishing=$e2e_work/vanishing
mkdir -p "$vanishing/x"
: >"$vanishing/x/one.jpg"
start_program "$vanishing"
build_with F5
expect "$vanishing/x/one.jpg"
click_widget rtxList
list_is "the list before the folder went" "$e2e_work/expected.txt"
figures=$(shown_text lblStats)
rm -rf "$vanishing"
click_widget cmdProcess
wait_for "the build to be refused" text_is txtProblems \
  "No list was made: could not read the folder $vanishing: no such file or folder."
[[ $(shown_text lblStats) == "$figures" ]] ||
  fail "the figures changed with no list made: $(shown_text lblStats)"
click_widget rtxList
list_is "the list after no list was made" "$e2e_work/expected.txt"
shot "$main_window" refused
xdotool key Tab ctrl+z
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well

# --- A long problem line, and the smallest window ---------------------
# A link that leads to itself cannot be examined: it is reported, with its
# long path, as a folder that could not be read.
long=$e2e_work/long
deep="$long/$(printf 'a-folder-with-a-name-that-is-long-%02d' 1)/$(printf 'x%.0s' {1..120})"
mkdir -p "$deep"
: >"$deep/../pic.jpg"
ln -s loop "$deep/loop"
start_program "$long"
# What the build changes: the figures, the problems, and the preview of
# the caret's line (an empty picture file: its name and why no picture).
changing='(lblStats|txtProblems|lblPicture|lblFileName|lblNoPicture|qt_[^ ]*)'
# "All Sub-Folders" by a click, where the box is.
click_widget chkIncludeSubdirectories
main_layout | grep -Ev " $changing " >"$e2e_work/before.txt"
shot "$main_window" layout-before
click_widget cmdProcess
wait_for "the problem line" eval '[[ $(shown_text txtProblems) == *"too many links, or round in a circle"* ]]'
window_settled
main_layout | grep -Ev " $changing " >"$e2e_work/after.txt"
shot "$main_window" layout-after
if ! cmp -s "$e2e_work/before.txt" "$e2e_work/after.txt"; then
  diff -u "$e2e_work/before.txt" "$e2e_work/after.txt" >&2 || true
  fail "a long problem line moved the widgets"
fi

list_place=$(widget_place rtxList)
xdotool windowsize "$main_window" 10 10
wait_for "the window to shrink" eval '[[ $(widget_place rtxList) != "$list_place" ]]'
window_settled
read -r _ _ tree_width tree_height <<<"$(widget_place Dir1)"
shot "$main_window" smallest
((tree_width >= 150 && tree_height >= 50)) ||
  fail "at the smallest size the folder tree is ${tree_width}x${tree_height}"

click_widget rtxList
xdotool key Tab ctrl+z
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well
echo "window_test: passed"
