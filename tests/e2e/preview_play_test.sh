#!/usr/bin/env bash
# The preview, Play List and Find on a desktop (Xvfb with openbox), driven
# by keys and mouse only:
#   - the preview beside the list shows the picture of the caret's line,
#     and follows the caret as it moves (the colour on the screen);
#   - F9 plays the list as it is on screen, edited and not saved, in feh:
#     feh's title names the first file of the edited list, it reads a
#     private copy of the list, and the copy goes once feh has ended;
#   - F9 starts at the caret's line (feh is given it by --start-at, and
#     shows it first), Shift+F9 at the top; Results says what plays until
#     the player has ended; Play Options, by keys, reach feh;
#   - with no slideshow program installed, F9 says what to install; on an
#     empty list it says there is nothing to play;
#   - Find: Ctrl+F, a name in another case, Enter or F3 moves the caret to
#     its line; Escape closes the bar and the list has the keyboard again;
#   - a double-click on a line whose file is not there says so.
#   preview_play_test.sh PATH-TO-vorandelix PATH-TO-grab_window [SCREENSHOT-DIR]
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")
grab_window=$(realpath "$2")
shots=${3:-}
command -v feh >/dev/null || fail "feh is not installed (scripts/install-deps.sh installs it)"

# --- Fixtures -----------------------------------------------------------
# Pictures of one colour each, named so that they list in this order, in
# a folder one level down (New List's first setting).
tree=$e2e_work/tree
album=$tree/album
mkdir -p "$album"
python3 - "$album" <<'EOF'
import struct, sys, zlib
def png(path, rgb, width=64, height=48):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
for name, rgb in (("1-red", (220, 30, 30)), ("2-green", (30, 200, 60)), ("3-blue", (40, 60, 220))):
    png(f"{sys.argv[1]}/{name}.png", rgb)
EOF
red="220 30 30"
green="30 200 60"
blue="40 60 220"
expect() { printf '%s\n' "$@" >"$e2e_work/expected.txt"; }
shot() { [[ -z $shots ]] || "$grab_window" "$1" "$shots/$2.png"; }
title() { xdotool getwindowname "$main_window"; }

# The colour in the middle of the preview on the screen, "R G B".
preview_colour() {
  local x y w h
  read -r x y w h <<<"$(widget_place frmPreview)"
  [[ -n $w ]] || return 1
  "$grab_window" "$main_window" --pixel $((x + w / 2)) $((y + h / 2)) 2>/dev/null
}
# Whether the preview's middle is the colour $1 ("R G B"), give or take a
# little for the screen's colour depth.
preview_is() {
  local shown want i
  shown=($(preview_colour)) || return 1
  want=($1)
  ((${#shown[@]} == 3)) || return 1
  for i in 0 1 2; do
    ((shown[i] - want[i] <= 8 && want[i] - shown[i] <= 8)) || return 1
  done
}
wait_preview() {
  local what=$1 colour=$2 i
  for ((i = 0; i < 400; i++)); do
    preview_is "$colour" && return 0
    pause 0.05
  done
  fail "the preview does not show $what: its middle is \"$(preview_colour)\", not \"$colour\""
}

# A message box named $1 is on the screen; the words it shows.
message_named() { grep -q "^window $1 " "$e2e_map"; }
message_words() {
  awk -v name="$1" '$1 == "window" { inside = ($2 == name) }
       inside && $1 == "text" && $2 == "qt_msgbox_label" {
         sub(/^text [^ ]+ ?/, ""); print; exit
       }' "$e2e_map"
}

# The list of the three pictures: the pattern typed into the pattern
# field, then New List.
build_pictures() {
  click_widget cmbFileType
  xdotool key ctrl+a
  xdotool type --delay 5 '*.png'
  build_with F5
}

# feh as installed, behind a wrapper that records what it is given, one
# file per start.
real_feh=$(command -v feh)
mkdir -p "$e2e_work/bin" "$e2e_work/feh-args"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/feh-args/$$"\nexec "%s" "$@"\n' \
  "$e2e_work" "$real_feh" >"$e2e_work/bin/feh"
chmod +x "$e2e_work/bin/feh"
# The arguments of the feh started since the last feh_forget, once there.
feh_started() { compgen -G "$e2e_work/feh-args/*" >/dev/null; }
feh_arguments() { cat "$e2e_work"/feh-args/*; }
feh_forget() { rm -f "$e2e_work"/feh-args/*; }
# Ends the feh whose window's title matches $1, and waits for it to go.
end_feh() {
  local pid
  pid=$(xdotool getwindowpid "$(window_id "$1")")
  [[ -n $pid ]] || fail "feh's window has no process id"
  kill "$pid"
  wait_for "feh to end" no_window_named '^feh '
}

# --- The preview follows the caret ----------------------------------------
export TMPDIR=$e2e_work/tmp
mkdir -p "$TMPDIR"
e2e_program_path=$e2e_work/bin:$PATH
start_program "$tree"
[[ -n $(widget_place frmPreview) ]] || fail "no preview beside the list in a new window"
build_pictures
click_widget rtxList
xdotool key ctrl+Home
wait_preview "the first line's picture" "$red"
xdotool key Down
wait_preview "the second line's picture after Down" "$green"
xdotool key Down
wait_preview "the third line's picture after Down" "$blue"
shot "$main_window" preview
xdotool key Up
wait_preview "the second line's picture after Up" "$green"

# --- F9 plays the edited list, not saved ----------------------------------
# The first line deleted: feh starts on the second picture.
xdotool key ctrl+Home shift+Down Delete
expect "$album/2-green.png" "$album/3-blue.png"
list_is "the list with its first line deleted" "$e2e_work/expected.txt"
[[ $(title) == "Vorandelix*" ]] || fail "the edited list is not marked unsaved: \"$(title)\""
xdotool key F9
wait_for "feh's window" window_named '^feh .*2-green\.png'
feh_window=$(window_id '^feh .*2-green\.png')
feh_title=$(xdotool getwindowname "$feh_window")
[[ $feh_title == *"of 2"* ]] ||
  fail "feh does not play the two lines of the edited list: \"$feh_title\""
shopt -s nullglob
copies=("$TMPDIR"/vorandelix-play-*/*)
((${#copies[@]} == 1)) ||
  fail "feh plays no private copy of the list in $TMPDIR: ${copies[*]:-none}"
cmp -s "${copies[0]}" "$e2e_work/expected.txt" ||
  fail "the copy feh plays is not the list on screen"
[[ $(stat -c %a "$(dirname "${copies[0]}")") == 700 ]] || fail "the copy's folder is open to others"
feh_pid=$(xdotool getwindowpid "$feh_window")
[[ -n $feh_pid ]] || fail "feh's window has no process id"
kill "$feh_pid"
wait_for "feh to end" no_window_named '^feh '
wait_for "the copy of the list to go once feh has ended" eval \
  '[[ -z $(find "$TMPDIR" -maxdepth 1 -name "vorandelix-play-*" -print -quit) ]]'
shopt -u nullglob
[[ $(title) == "Vorandelix*" ]] || fail "Play List changed the title: \"$(title)\""
wait_for "the main window to be active after feh" main_window_active
feh_arguments | grep -q -- '^--start-at$' && fail "F9 on the first line started feh at a line"
feh_forget

# --- F9 from the caret's line, Shift+F9 from the top ----------------------
# The caret moved by keys to the second line of the two.
xdotool key ctrl+Home Down F9
wait_for "feh's window on the caret's line" window_named '^feh .*3-blue\.png'
feh_title=$(xdotool getwindowname "$(window_id '^feh ')")
[[ $feh_title == *"2 of 2"* ]] ||
  fail "feh does not start at the caret's line of two: \"$feh_title\""
wait_for "feh's arguments" feh_started
feh_arguments | grep -x -A1 -- '--start-at' | tail -n1 | grep -qx -- "$album/3-blue.png" ||
  fail "feh was not started at the caret's line: $(feh_arguments | tr '\n' ' ')"
wait_for "Results to say what plays" eval '[[ $(shown_text lblPlaying) == "Playing in feh" ]]'
shot "$main_window" playing
shot "$(window_id '^feh ')" feh-start-at
end_feh '^feh .*3-blue\.png'
wait_for "Results to stop saying so once feh has ended" eval '[[ -z $(widget_place lblPlaying) ]]'
wait_for "the main window to be active after feh" main_window_active
feh_forget
# The caret stays on the second line: Shift+F9 plays from the first.
xdotool key shift+F9
wait_for "feh's window from the top" window_named '^feh .*2-green\.png'
wait_for "feh's arguments" feh_started
feh_arguments | grep -q -- '^--start-at$' &&
  fail "Shift+F9 started feh at a line: $(feh_arguments | tr '\n' ' ')"
end_feh '^feh .*2-green\.png'
wait_for "the main window to be active after feh" main_window_active
feh_forget

# --- Play Options: full screen, 3 seconds a picture ------------------------
xdotool key alt+f
wait_for "the File menu" eval 'grep -q "^window mnuFile " "$e2e_map"'
xdotool key y
wait_for "Play Options" window_named '^Play Options$'
wait_for "Play Options to have the keyboard" eval \
  '[[ $(xdotool getactivewindow getwindowname 2>/dev/null) == "Play Options" ]]'
xdotool key space alt+t ctrl+a
xdotool type --delay 5 3
shot "$(window_id '^Play Options$')" play-options
xdotool key Return
wait_for "Play Options to close" no_window_named '^Play Options$'
wait_for "the main window to be active again" main_window_active
xdotool key F9
wait_for "feh's window from the caret's line" window_named '^feh .*3-blue\.png'
wait_for "feh's arguments" feh_started
[[ $(feh_arguments | head -n4 | tr '\n' ' ') == "--scale-down -F -D 3 " ]] ||
  fail "Play Options did not reach feh: $(feh_arguments | tr '\n' ' ')"
end_feh '^feh .*3-blue\.png'
wait_for "the main window to be active after feh" main_window_active
feh_forget

# --- Find -------------------------------------------------------------
xdotool key ctrl+Home ctrl+f
wait_for "the find bar" eval '[[ -n $(widget_place txtFind) ]]'
read -r _ list_y _ list_h <<<"$(widget_place rtxList)"
read -r _ bar_y _ _ <<<"$(widget_place frmFind)"
((bar_y >= list_y + list_h)) || fail "the find bar covers the list"
xdotool type --delay 5 '3-BLUE'
xdotool key Return
wait_preview "the line found by Enter" "$blue"
shot "$main_window" find
xdotool key ctrl+a
xdotool type --delay 5 '2-Green'
xdotool key F3
wait_preview "the line found by F3" "$green"
xdotool key Escape
wait_for "the find bar to close on Escape" eval '[[ -z $(widget_place frmFind) ]]'
# The list has the keyboard, the found name still selected: typing
# replaces it.
xdotool type --delay 5 'X'
expect "$album/X.png" "$album/3-blue.png"
list_is "the found name typed over after Escape" "$e2e_work/expected.txt"

# --- A double-click on a line whose file is not there -----------------
read -r list_x list_y _ _ <<<"$(widget_place rtxList)"
xdotool mousemove --window "$main_window" $((list_x + 40)) $((list_y + 8)) click --repeat 2 1
wait_for "the message on opening a missing file" message_named msgOpenFile
[[ $(message_words msgOpenFile) == "\"$album/X.png\" is not the full path of a file." ]] ||
  fail "a double-click on a missing file's line says \"$(message_words msgOpenFile)\""
xdotool key Return
wait_for "the message to go" eval '! message_named msgOpenFile'
wait_for "the main window to be active again" main_window_active

xdotool key alt+F4
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well

# --- No slideshow program installed -----------------------------------
# The program's PATH holds none of feh, nsxiv and mpv.
e2e_program_path=$e2e_work/no-players
mkdir -p "$e2e_program_path"
start_program "$tree"
xdotool key F9
wait_for "the message on an empty list" message_named msgPlayList
[[ $(message_words msgPlayList) == "The list is empty: there is nothing to play." ]] ||
  fail "Play List of an empty list says \"$(message_words msgPlayList)\""
xdotool key Return
wait_for "the message to go" eval '! message_named msgPlayList'
wait_for "the main window to be active again" main_window_active
build_pictures
xdotool key F9
wait_for "the message naming what to install" message_named msgPlayList
[[ $(message_words msgPlayList) == *"Install feh, nsxiv or mpv"* ]] ||
  fail "with no slideshow program, Play List says \"$(message_words msgPlayList)\""
shot "$(window_id '^Play List$')" no-player
xdotool key Return
wait_for "the message to go" eval '! message_named msgPlayList'
wait_for "the main window to be active again" main_window_active
no_window_named '^(feh|nsxiv|mpv)' || fail "a player started with none on the PATH"
xdotool key alt+F4
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well
echo "preview_play_test: passed"
