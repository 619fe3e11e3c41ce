#!/usr/bin/env bash
# Stop clicked with the mouse on a desktop (Xvfb with openbox), once while
# the folder tree is scanned and once while the files are listed, each as
# soon as the progress window is there. Each click must take effect: the
# progress window used to go and come back between the phases of a build,
# and a click made while it came back was lost.
#   stop_test.sh PATH-TO-vorandelix
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
e2e_program=$(realpath "$1")

# --- Fixtures -----------------------------------------------------------
# A tree whose scan is long (many folders, with "All Sub-Folders") and
# whose listing is short: one picture in each top folder. Two readers go
# through 30,000 empty folders in about half a second, long after the click
# has landed.
scan=$e2e_work/scan
# A tree whose scan is one folder and whose listing is long.
listing=$e2e_work/listing
python3 - "$scan" "$listing" "$e2e_work/listing.txt" <<'PY'
import os, sys
scan, listing, expected = sys.argv[1:4]
for t in range(120):
    top = os.path.join(scan, f"top {t:03d}")
    for s in range(250):
        os.makedirs(os.path.join(top, f"sub {s:03d}"))
    open(os.path.join(top, "cover.jpg"), "wb").close()
# Links to one file per folder: a name costs less to make than a file. Long
# names that are not ASCII take the listing longest for the number of
# names: it has to last until the click lands.
os.makedirs(listing)
stem = "Ölbild vom Strand, Sommerferien mit der ganzen Familie"
with open(expected, "w", encoding="utf-8") as out:
    for d in range(80):
        folder = os.path.join(listing, f"roll {d:02d}")
        os.makedirs(folder)
        first = os.path.join(folder, f"{stem} 1.jpg")
        open(first, "wb").close()
        out.write(first + "\n")
        for f in range(2, 2501):
            name = os.path.join(folder, f"{stem} {f}.jpg")
            os.link(first, name)
            out.write(name + "\n")
PY

# Clicks the Stop button of the progress window as soon as the window
# manager has taken the window in, where the program says the button is.
# Quick, so that the click lands while the phase it is meant for still runs.
click_stop_at_once() {
  local line ids id progress= i
  for ((i = 0; i < 3000; i++)); do
    line=$(tail -n 1 "$e2e_work/clients.log")
    ids=${line#*#}
    for id in ${ids//,/ }; do
      if ((id != main_window)); then progress=$id; fi
    done
    [[ -n $progress ]] && break
    pause 0.01
  done
  [[ -n $progress ]] || fail "the progress window did not appear"
  click_widget cmdStop "$progress"
}

start_program "$scan"
watch_windows
# From New List, seven steps on is the list; from there five steps on is
# "All Sub-Folders".
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab
xdotool key --delay 30 Tab Tab Tab Tab Tab space shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab

# --- Stop during the scan: nothing is listed ---------------------------
gone=$(windows_gone)
before=$(builds)
xdotool key F5
click_stop_at_once
window_goes "$gone" "the progress window to go after Stop in the scan"
wait_for "the build to end" builds_beyond "$before"
wait_for "the main window to be active after the build" main_window_active
# An empty list copies nothing; saved, it makes an empty file.
save_list_first_time "$e2e_work/empty.txt"
[[ -f $e2e_work/empty.txt && ! -s $e2e_work/empty.txt ]] ||
  fail "Stop during the scan did not stop it: $(wc -l <"$e2e_work/empty.txt") lines listed: $(head -c 300 "$e2e_work/empty.txt")"
# Nothing was listed because of the click, not because the scan found
# nothing: the same build without Stop lists the covers.
build_with F5
for t in $(seq -f '%03g' 0 119); do echo "$scan/top $t/cover.jpg"; done >"$e2e_work/covers.txt"
list_is "the scan without Stop" "$e2e_work/covers.txt"

# The list was built after it was saved: leaving asks, and Discard leaves.
xdotool key Tab ctrl+z
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well

# --- Stop during the listing: whole folders, in order ------------------
# A fresh start with "1 level deep" only: the scan reads the start folder
# alone, and the listing reads the 80 folders.
start_program "$listing"
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab
# The click has to land while the folders are listed. On a fast machine the
# listing can be over before the click lands, and then the whole list is
# there, as it should be; a click that lands while the folders are sorted,
# before the first is listed, leaves the list empty. Either way the build
# is started again, up to five times.
stopped=
for attempt in 1 2 3 4 5; do
  gone=$(windows_gone)
  before=$(builds)
  xdotool key F5
  click_stop_at_once
  window_goes "$gone" "the progress window to go after Stop in the listing"
  wait_for "the build to end" builds_beyond "$before"
  wait_for "the main window to be active after the build" main_window_active
  lines=0
  if try_copy_list "$e2e_work/stopped.txt" 60; then
    lines=$(wc -l <"$e2e_work/stopped.txt")
  fi
  if ((lines > 0 && lines < 200000)); then
    stopped=yes
    break
  fi
  echo "stop_test: try $attempt left $lines lines: the click missed the listing"
done
[[ -n $stopped ]] || fail "Stop during the listing did not stop it in five tries ($lines lines listed)"
# The folders listed are the first ones, each whole and sorted: a list line
# is never one of a folder's files picked at random.
((lines % 2500 == 0)) || fail "Stop during the listing left part of a folder ($lines lines)"
head -n "$lines" "$e2e_work/listing.txt" | cmp -s - "$e2e_work/stopped.txt" ||
  fail "Stop during the listing kept other lines than the first $((lines / 2500)) folders"
echo "stop_test: the listing stopped after $((lines / 2500)) of 80 folders"

xdotool key Tab ctrl+z
wait_for "the question about the list" message_box
click_widget cmdQuestionDiscard "$(message_box_id)"
program_ends_well
echo "stop_test: passed"
