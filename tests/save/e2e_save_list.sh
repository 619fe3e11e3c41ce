#!/usr/bin/env bash
# From a folder of photos to a list file that a real image viewer plays, with
# the program in a real window driven only by keys, as a user would:
#   F5, Ctrl+S, a name typed into the save dialog, Enter; the file is checked
#   line by line and handed to feh; then Save List As to a second name, a line
#   deleted in the list, Ctrl+S, and the second file checked.
#
# Usage: e2e_save_list.sh PROGRAM MAKE_PICTURES
# Runs itself under xvfb-run when there is no display of its own.
set -euo pipefail

program=$(realpath "$1")
make_pictures=$(realpath "$2")

if [[ -z ${VORANDELIX_E2E_DISPLAY:-} ]]; then
  export VORANDELIX_E2E_DISPLAY=1
  # xvfb-run -a picks the first free display from its start number; two
  # test scripts starting at the same moment from the same number can pick
  # the same one, so each begins its search somewhere else.
  exec xvfb-run -a -n $((100 + $$ % 400)) -s "-screen 0 1280x1024x24" "$0" "$@"
fi

# The program's collation follows the locale; a fixed UTF-8 one keeps the
# expected order below true on every machine, and lets the names with
# non-ASCII letters through.
export LC_ALL=C.UTF-8
unset LANGUAGE
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d "${TMPDIR:-/tmp}/vorandelix-e2e-XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- windows on the screen:" >&2
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "  $(xdotool getwindowname "$w" 2>/dev/null)" >&2
  done
  if [[ -s $work/program.log ]]; then
    echo "--- the program said:" >&2
    cat "$work/program.log" >&2
  fi
  exit 1
}

# Waits up to 30 s for a condition (a command that succeeds): polls, never
# sleeps longer than it has to.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
file_is() { [[ -f $1 ]] && cmp -s "$1" "$2"; }
# There is no window manager under Xvfb to hand the keyboard back to the main
# window when the progress window or a dialog goes away; do what it would.
focus_main() { xdotool windowfocus --sync "$main"; }
# The File menu pops up as a second window of the program; a key pressed
# before it is there would go to the field with the focus instead.
open_file_menu() {
  xdotool key alt+f
  wait_for "the File menu" eval '(( $(xdotool search --onlyvisible --class "^vorandelix$" | wc -l) >= 2 ))'
}
focus_dialog() {
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Save List$' | head -n1)"
}

# --- The fixture: sub-folders of real pictures ------------------------------
photos=$work/photos
mkdir -p "$photos/Holiday 2023" "$photos/plain/deeper" "$photos/Zürich café" "$work/out"
pictures=(
  "$photos/Holiday 2023/IMG_2.JPG"
  "$photos/Holiday 2023/IMG_10.jpg"
  "$photos/Holiday 2023/beach view.png"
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
  "$photos/plain/a.jpg" \
  "$photos/plain/B.PNG" \
  "$photos/Zürich café/crème brûlée.jpg" \
  "$photos/Zürich café/Straße.PNG" >"$expected"

# --- The program, in the fixture folder -------------------------------------
export VORANDELIX_TEST_LIST_COPY=$work/built.txt
(cd "$photos" && exec "$program") >"$work/program.log" 2>&1 &
pid=$!

wait_for "the main window" window_named '^Vorandelix$'
main=$(xdotool search --onlyvisible --name '^Vorandelix$' | head -n1)
focus_main

# The pattern field is the sixth stop from the New List button, which has the
# focus at start. Both kinds of picture are asked for.
xdotool key --delay 40 Tab Tab Tab Tab Tab Tab End shift+Home
xdotool type --delay 20 '*.jpg;*.png'
xdotool key Return

xdotool key F5
wait_for "the list to be built" test -f "$work/built.txt"
focus_main
if ! cmp -s "$work/built.txt" "$expected"; then
  diff -u "$expected" "$work/built.txt" >&2 || true
  fail "the list in the window is not the expected one (pattern typed into the wrong field?)"
fi

# --- Save List: the dialog, a name without extension ------------------------
first="$work/out/my slides.txt"
xdotool key ctrl+s
wait_for "the save dialog" window_named '^Save List$'
focus_dialog
xdotool type --delay 20 "$work/out/my slides"
xdotool key Return
wait_for "the first list file" file_is "$first" "$expected"
wait_for "the file's name in the title bar" window_named '^Vorandelix - my slides\.txt$'
focus_main
diff -u "$expected" "$first" >&2 || fail "the saved list differs from the expected one"
if LC_ALL=C grep -q $'\r' "$first"; then fail "the saved list has CR line ends"; fi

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
# Through the menu's access keys: Ctrl+A would select the text of the pattern
# field, which has the focus.
open_file_menu
xdotool key a
wait_for "the save dialog of Save List As" window_named '^Save List$'
focus_dialog
xdotool type --delay 20 "$second"
xdotool key Return
wait_for "the second list file" file_is "$second" "$expected"
wait_for "the second name in the title bar" window_named '^Vorandelix - second\.txt$'
focus_main

# The user deletes the first line in the list and saves again: no dialog.
xdotool key Tab  # from the pattern field to the list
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
focus_main
open_file_menu
xdotool key x
wait_for "the program to end after Exit" bash -c "! kill -0 $pid 2>/dev/null"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "the program ended with status $status"

echo "end to end: list saved, played by feh, saved again under a second name"
