#!/usr/bin/env bash
# The Order box and the folders to leave out on a desktop (Xvfb with
# openbox), driven by keys and mouse only, checked by the saved list:
#   - Alt+O and the arrow keys choose "By date taken"; a click in "Leave out
#     folders" and typing leave a folder out; F5 lists the pictures by the
#     dates in their EXIF, across folders, and Ctrl+S saves them so;
#   - closed and started again from another folder, the window has kept
#     the folder, the order and the folders left out: F5 makes the same list.
#   order_test.sh PATH-TO-vorandelix PATH-TO-grab_window [SCREENSHOT-DIR]
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")
grab_window=$(realpath "$2")
shots=${3:-}

# --- Fixtures -----------------------------------------------------------
# Pictures whose names and folders say nothing of when they were taken.
start=$e2e_work/start
python3 - "$start" <<'PY'
import os, struct, sys
root = sys.argv[1]
def jpeg(date):
    text = date.encode() + b"\0"
    tiff = b"II*\0" + struct.pack("<I", 8)
    tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, 26) + struct.pack("<I", 0)
    tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x9003, 2, len(text), 44)
    tiff += struct.pack("<I", 0) + text
    body = b"Exif\0\0" + tiff
    return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(body) + 2) + body + b"\xff\xd9"
for name, date in [("alps/a.jpg", "2021:06:01 10:00:00"), ("alps/b.jpg", "2019:03:05 08:00:00"),
                   ("coast/c.jpg", "2020:01:01 12:00:00"), ("coast/d.jpg", "2022:12:24 18:30:00"),
                   ("scans/e.jpg", "2018:01:01 00:00:00")]:
    os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
    with open(os.path.join(root, name), "wb") as out:
        out.write(jpeg(date))
PY
elsewhere=$e2e_work/elsewhere
mkdir -p "$elsewhere/other"
: >"$elsewhere/other/z.jpg"
printf '%s\n' "$start/alps/b.jpg" "$start/coast/c.jpg" "$start/alps/a.jpg" \
  "$start/coast/d.jpg" >"$e2e_work/by-date.txt"

# The settings are kept between the two starts, in a folder of the test's.
e2e_settings=$e2e_work/kept-settings
mkdir -p "$e2e_settings"

start_program "$start"
# The order by keys: Alt+O reaches the box, Down goes to "By date taken".
xdotool key alt+o
xdotool key Down
# The folders to leave out by mouse and keys.
click_widget txtLeaveOut
xdotool key ctrl+a
xdotool type --delay 5 "scans;@eaDir"
build_with F5
wait_for "Results to count the folder left out" \
  eval '[[ $(shown_text lblStats) == *"Left out 1 folder by its name"* ]]'
shot "$main_window" by-date
save_list_first_time "$e2e_work/saved.txt"
same_bytes "the list saved by date taken" "$e2e_work/saved.txt" "$e2e_work/by-date.txt"

xdotool key alt+F4
program_ends_well

# --- Started again elsewhere: the same list -----------------------------
start_program "$elsewhere"
build_with F5
click_widget rtxList
list_is "the list of the kept settings" "$e2e_work/by-date.txt"
xdotool key alt+F4
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well
echo "order_test: passed"
