#!/usr/bin/env bash
# The built program on a desktop (Xvfb with openbox) started the way a German
# user's desktop starts it, with LANG=de_DE.UTF-8 and nothing else: its
# windows speak German. F1 and F2 bring up Help and About under their German
# titles, Enter closes each, and Ctrl+Z leaves.
#   language_test.sh PATH-TO-vorandelix
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
on_desktop "$0" "$@"
# desktop.sh fixes LC_ALL for the other tests and for this script, whose
# xdotool matches the German titles; a German desktop sets LANG alone.
e2e_program=$e2e_work/as-german-user
printf '#!/bin/sh\nexec env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LANG=de_DE.UTF-8 "%s"\n' \
  "$(realpath "$1")" >"$e2e_program"
chmod +x "$e2e_program"

mkdir -p "$e2e_work/pictures/a"
: >"$e2e_work/pictures/a/pic.jpg"
start_program "$e2e_work/pictures"

# A window whose title is exactly $1. xdotool's --name matches the title as
# the old WM_NAME property holds it, which for "Ü" is not the text itself;
# getwindowname reads the title as the window manager shows it.
titled() {
  local w
  for w in $(xdotool search --onlyvisible --name 'Vorandelix' 2>/dev/null); do
    [[ $(xdotool getwindowname "$w" 2>/dev/null) == "$1" ]] && return 0
  done
  return 1
}
not_titled() { ! titled "$1"; }

for step in "F1:Hilfe zu Vorandelix" "F2:Über Vorandelix"; do
  key=${step%%:*} title=${step#*:}
  xdotool key "$key"
  wait_for "the window '$title' after $key" titled "$title"
  xdotool key Return
  wait_for "the window '$title' to close" not_titled "$title"
  wait_for "the main window to be active again" main_window_active
done

xdotool key ctrl+z
program_ends_well
