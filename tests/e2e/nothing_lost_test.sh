#!/usr/bin/env bash
# No list and no file is lost on a desktop (Xvfb with openbox), driven by
# keys and mouse only; each step is checked by the files' bytes and the
# title bar:
#   - Save List As onto a file that is there asks first: No leaves the file
#     as it was and the save dialog open, Yes replaces it with the list;
#   - New List drops the old list's file: the title names none, and Save
#     List asks for a name instead of writing over the old file; Undo in
#     the list brings back the old list with its file, and Append keeps it;
#   - Undo after a New List brings back an edited list still marked
#     unsaved, as Redo and Undo again do; closing the window then asks
#     about the list, and Cancel keeps the window and the list.
#   nothing_lost_test.sh PATH-TO-vorandelix PATH-TO-grab_window [SCREENSHOT-DIR]
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")
grab_window=$(realpath "$2")
shots=${3:-}

# --- Fixtures -----------------------------------------------------------
# The start folder: pictures and videos one level down (New List's first
# setting), and a file of the user's that is not a list of this program's.
start=$e2e_work/start
for file in pics/beach.jpg pics/dunes.jpg pics/harbour.jpg \
            videos/clip-a.mp4 videos/clip-b.mp4 videos/clip-c.mp4 videos/notes.txt; do
  mkdir -p "$(dirname "$start/$file")"
  : >"$start/$file"
done
printf 'Groceries: bread, olives\nCall the plumber on Monday\n' >"$start/precious.txt"
cp "$start/precious.txt" "$e2e_work/precious-before.txt"
lists=$e2e_work/lists
mkdir "$lists"

lines() { local file=$1; shift; printf '%s\n' "$@" >"$file"; }
pictures=("$start/pics/beach.jpg" "$start/pics/dunes.jpg" "$start/pics/harbour.jpg")
videos=("$start/videos/clip-a.mp4" "$start/videos/clip-b.mp4" "$start/videos/clip-c.mp4")
lines "$e2e_work/pictures.txt" "${pictures[@]}"
lines "$e2e_work/videos.txt" "${videos[@]}"

alive() { kill -0 "$e2e_app" 2>/dev/null; }

# Qt's save dialog asks whether to replace a file in a message box of its
# own title ("Save List"), over the dialog.
replace_question_id() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Save List$' 2>/dev/null); do
    [[ $w != "$save_dialog" ]] && { echo "$w"; return 0; }
  done
  return 1
}
replace_question() { replace_question_id >/dev/null; }
active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }

# Save List As has asked for a name: types the file $1 into the dialog and
# presses Enter; the file is there, and the question whether to replace it
# comes, with the keyboard. Sets $question.
name_a_file_that_is_there() {
  save_dialog=$(window_id '^Save List$')
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_for "the question whether to replace $(basename "$1")" replace_question
  question=$(replace_question_id)
  wait_for "the question to have the keyboard" active_is "$question"
}

# Closes the window as a user does with the window manager (Alt+F4); the
# list is not saved: the question comes, and Discard ends the program.
close_and_discard() {
  xdotool key alt+F4
  wait_for "the question about the list" message_box
  click_widget cmdQuestionDiscard "$(message_box_id)"
  program_ends_well
}

# --- Save List As onto a file that is there ---------------------------
start_program "$start"
build_with F5
wait_title "Vorandelix*" "a new list"
# New List has the keyboard: Ctrl+Shift+S is Save List As.
xdotool key ctrl+shift+s
wait_save_dialog
name_a_file_that_is_there "$start/precious.txt"
shot "$question" replace-question
# No: the question goes, the file stays as it was, the dialog stays open
# for another name; Escape then leaves it.
xdotool key n
wait_for "the question to go after No" eval '! replace_question'
wait_for "the save dialog to have the keyboard after No" active_is "$save_dialog"
same_bytes "No to replacing" "$start/precious.txt" "$e2e_work/precious-before.txt"
xdotool key Escape
wait_for "the save dialog to go after Escape" no_window_named '^Save List$'
wait_for "the main window to be active again" main_window_active
same_bytes "Escape after No" "$start/precious.txt" "$e2e_work/precious-before.txt"
wait_title "Vorandelix*" "the list after No and Escape"

# Again, from the File menu; Yes: the file holds the list.
xdotool key alt+f
wait_for "the File menu" eval 'grep -q "^window mnuFile " "$e2e_map"'
xdotool key a
wait_save_dialog
name_a_file_that_is_there "$start/precious.txt"
xdotool key y
wait_title "Vorandelix - precious.txt" "the list saved over precious.txt"
wait_for "the main window to be active again" main_window_active
no_window_named '^Save List$' || fail "the save dialog stayed after Yes"
same_bytes "Yes to replacing" "$start/precious.txt" "$e2e_work/pictures.txt"
# Saved: closing asks nothing.
xdotool key alt+F4
program_ends_well

# --- New List drops the old list's file --------------------------------
start_program "$start"
click_widget cmbFileType
xdotool key ctrl+a
xdotool type --delay 5 '*.mp4'
build_with F5
save_list_first_time "$lists/media.txt"
same_bytes "the first save" "$lists/media.txt" "$e2e_work/videos.txt"

# A New List of pictures has no file: the title names none, and Save List
# asks for a name instead of writing over media.txt.
click_widget cmbFileType
xdotool key ctrl+a
xdotool type --delay 5 '*.jpg'
build_with F5
wait_title "Vorandelix*" "a New List after media.txt was saved"
xdotool key ctrl+s
wait_save_dialog
same_bytes "Save List of the new list" "$lists/media.txt" "$e2e_work/videos.txt"
shot "$(window_id '^Save List$')" save-dialog-for-new-list
xdotool key Escape
wait_for "the save dialog to go after Escape" no_window_named '^Save List$'
wait_for "the main window to be active again" main_window_active
same_bytes "Escape from the save dialog" "$lists/media.txt" "$e2e_work/videos.txt"
wait_title "Vorandelix*" "the new list after Escape"

# Undo in the list brings back the media list, and its file with it.
click_widget rtxList
xdotool key ctrl+z
wait_title "Vorandelix - media.txt" "Undo of the New List"
list_is "Undo of the New List" "$e2e_work/videos.txt"

# Append keeps the file: Save List writes to it without asking.
build_with F6
wait_title "Vorandelix - media.txt*" "Append to the media list"
cat "$e2e_work/videos.txt" "$e2e_work/pictures.txt" >"$e2e_work/appended.txt"
list_is "Append to the media list" "$e2e_work/appended.txt"
xdotool key ctrl+s
wait_title "Vorandelix - media.txt" "Save List after Append"
window_named '^Save List$' && fail "Save List asked for a name after Append"
same_bytes "Save List after Append" "$lists/media.txt" "$e2e_work/appended.txt"
xdotool key alt+F4
program_ends_well

# --- Undo after a New List keeps an edited list unsaved ----------------
start_program "$start"
build_with F5
save_list_first_time "$lists/m.txt"
same_bytes "the first save of m.txt" "$lists/m.txt" "$e2e_work/pictures.txt"
# The second line selected from its start to the next one's, and deleted.
click_widget rtxList
xdotool key ctrl+Home Down shift+Down Delete
lines "$e2e_work/edited.txt" "${pictures[0]}" "${pictures[2]}"
list_is "the second line deleted" "$e2e_work/edited.txt"
wait_title "Vorandelix - m.txt*" "the edited list"

build_with F5
wait_title "Vorandelix*" "a New List over the edited list"
list_is "the New List" "$e2e_work/pictures.txt"
xdotool key ctrl+z
wait_title "Vorandelix - m.txt*" "Undo of the New List over the edited list"
list_is "Undo of the New List over the edited list" "$e2e_work/edited.txt"
xdotool key ctrl+y
wait_title "Vorandelix*" "Redo of the New List"
list_is "Redo of the New List" "$e2e_work/pictures.txt"
xdotool key ctrl+z
wait_title "Vorandelix - m.txt*" "Undo after Redo"
list_is "Undo after Redo" "$e2e_work/edited.txt"
same_bytes "Undo and Redo" "$lists/m.txt" "$e2e_work/pictures.txt"

# Closing the window asks about the edited list; Cancel keeps the window
# and the list.
xdotool key alt+F4
wait_for "the question about the edited list" message_box
shot "$(message_box_id)" unsaved-question
click_widget cmdQuestionCancel "$(message_box_id)"
wait_for "the question to go after Cancel" eval '! message_box'
alive || fail "Cancel on the question ended the program"
wait_for "the main window to be active after Cancel" main_window_active
wait_title "Vorandelix - m.txt*" "the list after Cancel"
list_is "the list after Cancel" "$e2e_work/edited.txt"
same_bytes "Cancel on the question" "$lists/m.txt" "$e2e_work/pictures.txt"
close_and_discard
same_bytes "Discard on the question" "$lists/m.txt" "$e2e_work/pictures.txt"
echo "nothing_lost_test: passed"
