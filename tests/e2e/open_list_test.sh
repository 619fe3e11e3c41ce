#!/usr/bin/env bash
# Open List on a desktop (Xvfb with openbox), driven by keys and mouse only;
# each step is checked by the title bar, the list as a user copies it, and
# the files' bytes:
#   - Ctrl+O over a list not saved asks first: Cancel keeps the list, and
#     Discard goes on to the dialog;
#   - a playlist with relative paths opens with full paths, named in the
#     title; Save List writes it back as it was, relative paths and all;
#   - Ctrl+O over a saved list asks nothing; a plain list opens as it is;
#   - a file that is no list is refused in words, and the list stays;
#   - Save List As a playlist by keys, with relative paths.
#   open_list_test.sh PATH-TO-vorandelix PATH-TO-grab_window [SCREENSHOT-DIR]
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")
grab_window=$(realpath "$2")
shots=${3:-}

# --- Fixtures -----------------------------------------------------------
start=$e2e_work/start
for file in pics/beach.jpg pics/dunes.jpg videos/clip-a.mp4; do
  mkdir -p "$(dirname "$start/$file")"
  : >"$start/$file"
done
lists=$start/lists
mkdir "$lists"
# A playlist as players write it: a comment, an empty line, paths relative
# to its folder.
printf '#EXTM3U\n#EXTINF:-1,Beach\n../pics/beach.jpg\n\n../videos/clip-a.mp4\n' >"$lists/show.m3u8"
cp "$lists/show.m3u8" "$e2e_work/show-before.m3u8"
printf '%s\n' "$start/pics/dunes.jpg" "$start/videos/clip-a.mp4" >"$lists/plain.txt"
printf 'GIF89a\0\0\0\0' >"$lists/picture.txt"

lines() { local file=$1; shift; printf '%s\n' "$@" >"$file"; }
lines "$e2e_work/built.txt" "$start/pics/beach.jpg" "$start/pics/dunes.jpg"
lines "$e2e_work/show-full.txt" "$start/pics/beach.jpg" "$start/videos/clip-a.mp4"

active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
active_named() { [[ $(xdotool getactivewindow getwindowname 2>/dev/null) == "$1" ]]; }

# Waits for Open List's dialog with the keyboard, types the file $1 and
# presses Enter.
open_in_dialog() {
  wait_for "the Open List dialog" window_named '^Open List$'
  wait_for "the Open List dialog to have the keyboard" active_named "Open List"
  xdotool type --delay 5 "$1"
  xdotool key Return
}

# The question about the list on screen, with the keyboard.
wait_question() {
  wait_for "the question about the list" message_box
  question=$(message_box_id)
  wait_for "the question to have the keyboard" active_is "$question"
}

start_program "$start"
build_with F5
wait_title "Vorandelix*" "a new list"
# The keyboard in the list, for copying it; Ctrl+O works from there too.
click_widget rtxList
list_is "the new list" "$e2e_work/built.txt"

# --- Ctrl+O over a list not saved asks first ----------------------------
xdotool key ctrl+o
wait_question
shot "$question" open-question
no_window_named '^Open List$' || fail "the dialog came before the question"
click_widget cmdQuestionCancel "$question"
wait_for "the question to go after Cancel" eval '! message_box'
wait_for "the main window to be active after Cancel" main_window_active
no_window_named '^Open List$' || fail "Cancel on the question went on to the dialog"
wait_title "Vorandelix*" "the list after Cancel"
list_is "the list after Cancel" "$e2e_work/built.txt"

# Discard: the dialog, and the playlist opened with full paths.
xdotool key ctrl+o
wait_question
click_widget cmdQuestionDiscard "$question"
open_in_dialog "$lists/show.m3u8"
wait_title "Vorandelix - show.m3u8" "the playlist opened"
wait_for "the main window to be active after Open List" main_window_active
shot "$main_window" playlist-opened
list_is "the playlist opened" "$e2e_work/show-full.txt"
same_bytes "opening the playlist" "$lists/show.m3u8" "$e2e_work/show-before.m3u8"

# Save List writes the playlist again, relative, without asking.
click_widget rtxList
xdotool key ctrl+End
xdotool type --delay 5 "$start/pics/dunes.jpg"
xdotool key Return
wait_title "Vorandelix - show.m3u8*" "the playlist edited"
xdotool key ctrl+s
wait_title "Vorandelix - show.m3u8" "the playlist saved"
window_named '^Save List$' && fail "Save List asked for a name for the opened playlist"
printf '#EXTM3U\n../pics/beach.jpg\n../videos/clip-a.mp4\n../pics/dunes.jpg\n' >"$e2e_work/show-after.m3u8"
same_bytes "Save List of the playlist" "$lists/show.m3u8" "$e2e_work/show-after.m3u8"

# --- Over a saved list nothing is asked; a plain list opens as it is ----
xdotool key ctrl+o
open_in_dialog "$lists/plain.txt"
wait_title "Vorandelix - plain.txt" "the plain list opened"
message_box && fail "Open List over a saved list asked a question"
wait_for "the main window to be active after Open List" main_window_active
click_widget rtxList
list_is "the plain list opened" "$lists/plain.txt"

# Undo brings back the playlist, named again; it is marked as not saved,
# since the list last saved or opened is the plain one.
xdotool key ctrl+z
wait_title "Vorandelix - show.m3u8*" "Undo of Open List"
lines "$e2e_work/show-edited.txt" "$start/pics/beach.jpg" "$start/videos/clip-a.mp4" \
  "$start/pics/dunes.jpg"
list_is "Undo of Open List" "$e2e_work/show-edited.txt"

# --- A file that is no list ---------------------------------------------
# The list is not saved: the question comes, and Discard lets it go only
# for a list that opens.
xdotool key ctrl+o
wait_question
click_widget cmdQuestionDiscard "$question"
open_in_dialog "$lists/picture.txt"
wait_for "the message about the file" message_box
refusal=$(message_box_id)
shot "$refusal" not-a-list
xdotool key Return
wait_for "the message to go" eval '! message_box'
wait_for "the main window to be active after the message" main_window_active
wait_title "Vorandelix - show.m3u8*" "the list after the refusal"
list_is "the list after the refusal" "$e2e_work/show-edited.txt"

# --- Save List As a playlist, by keys -----------------------------------
# Alt+R ticks "Paths relative to the playlist's folder", Alt+N goes back
# to the name; a name ending in .m3u8 makes a playlist.
xdotool key alt+f
wait_for "the File menu" eval 'grep -q "^window mnuFile " "$e2e_map"'
xdotool key a
wait_save_dialog
xdotool key alt+r alt+n
xdotool type --delay 5 "$lists/new.m3u8"
# The picture is taken once the dialog has had a moment to draw the box;
# the test itself is judged by the file written.
[[ -z $shots ]] || { sleep 0.5; shot "$(window_id '^Save List$')" save-as-playlist; }
xdotool key Return
wait_title "Vorandelix - new.m3u8" "the list saved as a playlist"
wait_for "the main window to be active again" main_window_active
same_bytes "Save List As a relative playlist" "$lists/new.m3u8" "$e2e_work/show-after.m3u8"
# Saved: closing asks nothing.
xdotool key alt+F4
program_ends_well
echo "open_list_test: passed"
