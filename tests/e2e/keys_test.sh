#!/usr/bin/env bash
# The built program on a desktop (Xvfb with openbox), driven by keys alone,
# the way a user works through it: F5 and F6, a level ticked from the
# keyboard, a folder typed and listed with F5 at once, Ctrl+S the moment a
# build has ended, Save then F6 then Ctrl+S, F6 three times on a tree big
# enough to bring up the progress window, Help, and Ctrl+Z to leave; the
# level boxes' access keys, and Undo in the Edit menu opened by Alt+E.
#
# Every key must act without any help: no test step gives a window the
# keyboard. The program used to lose the keyboard after a build that showed
# the progress window, and no key did anything from then on.
#   keys_test.sh PATH-TO-vorandelix
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")

# --- Fixtures -----------------------------------------------------------
tree=$e2e_work/tree
for file in own.jpg a/pic1.jpg a/Pic2.JPG a/note.txt a/inner/deep.jpg \
            b/img10.jpg b/img2.jpg .hidden/secret.jpg "c d/x.jpg"; do
  mkdir -p "$(dirname "$tree/$file")"
  : >"$tree/$file"
done
# Big enough that every build brings up the progress window.
many=$e2e_work/many
python3 - "$many" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(20):
    folder = os.path.join(root, f"roll {d:02d}")
    os.makedirs(folder)
    for f in range(1, 1501):
        open(os.path.join(folder, f"IMG_{f}.jpg"), "wb").close()
PY
for d in $(seq -f '%02g' 0 19); do
  for f in $(seq 1500); do echo "$many/roll $d/IMG_$f.jpg"; done
done >"$e2e_work/many.txt"
mkdir "$e2e_work/out"

expect() { printf '%s\n' "$@" >"$e2e_work/expected.txt"; }
level1=("$tree/a/pic1.jpg" "$tree/a/Pic2.JPG" "$tree/b/img2.jpg" "$tree/b/img10.jpg"
        "$tree/c d/x.jpg")
level2=("$tree/a/pic1.jpg" "$tree/a/Pic2.JPG" "$tree/a/inner/deep.jpg" "$tree/b/img2.jpg"
        "$tree/b/img10.jpg" "$tree/c d/x.jpg")

start_program "$tree"

# New List has the keyboard at start; seven steps on is the list, which
# keeps it from here on: after every build the keyboard is back there.
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab
build_with F5
expect "${level1[@]}"
list_is "F5" "$e2e_work/expected.txt"

# From the list, three steps on is "2 levels deep"; three back is the list.
xdotool key --delay 30 Tab Tab Tab space shift+Tab shift+Tab shift+Tab
build_with F6
expect "${level1[@]}" "${level2[@]}"
list_is "F6 with 2 levels deep" "$e2e_work/expected.txt"

# --- Access keys and the Edit menu -------------------------------------
# Alt+2 clears "2 levels deep", then ticks it again; each time the box
# takes the keyboard, and three steps back is the list.
xdotool key --delay 30 alt+2 shift+Tab shift+Tab shift+Tab
build_with F5
expect "${level1[@]}"
list_is "F5 after Alt+2 cleared 2 levels deep" "$e2e_work/expected.txt"
xdotool key --delay 30 alt+2 shift+Tab shift+Tab shift+Tab
build_with F5
expect "${level2[@]}"
list_is "F5 after Alt+2 ticked 2 levels deep" "$e2e_work/expected.txt"
# Alt+E opens the Edit menu; its U undoes the last New List.
xdotool key alt+e
wait_for "the Edit menu" eval 'grep -q "^window mnuEdit " "$e2e_map"'
xdotool key u
expect "${level1[@]}"
list_is "Undo in the Edit menu" "$e2e_work/expected.txt"

# --- A folder typed into the path field, then F5 at once ---------------
# F5 used to list the folder open before and only then show the typed one.
xdotool key --delay 30 shift+Tab shift+Tab shift+Tab ctrl+a
xdotool type --delay 5 "$many"
build_with F5

# --- Ctrl+S once the build has ended -----------------------------------
save_list_first_time "$e2e_work/out/list.txt"
cmp -s "$e2e_work/out/list.txt" "$e2e_work/many.txt" ||
  fail "the saved list is not the typed folder's list"

# --- Save, then F6, then Ctrl+S ----------------------------------------
build_with F6
cat "$e2e_work/many.txt" "$e2e_work/many.txt" >"$e2e_work/twice.txt"
xdotool key ctrl+s
wait_for "the list to be saved again" file_is "$e2e_work/out/list.txt" "$e2e_work/twice.txt"
window_named '^Save List$' && fail "Save List asked for a name again"

# --- F6 three times, each one taking effect ----------------------------
# From the path field, three steps on is the list.
xdotool key --delay 30 Tab Tab Tab
build_with F5
list_is "F5 on the typed folder" "$e2e_work/many.txt"
cp "$e2e_work/many.txt" "$e2e_work/growing.txt"
for round in 1 2 3; do
  build_with F6
  cat "$e2e_work/many.txt" >>"$e2e_work/growing.txt"
  list_is "F6 number $round" "$e2e_work/growing.txt"
done

# --- Help answers at once; Ctrl+Z outside the list is Exit -------------
xdotool key F1
wait_for "the help message" window_named '^Vorandelix help$'
xdotool key Return
wait_for "the help message to close" no_window_named '^Vorandelix help$'
wait_for "the main window to be active again" main_window_active
# In the list Ctrl+Z is the editor's Undo; one step on it is Exit, which
# asks about the list changed since it was saved: Discard.
xdotool key Tab ctrl+z
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well
echo "keys_test: passed"
