# The desktop the real-window tests run on, sourced by them: a virtual X
# display (Xvfb) with a window manager (openbox) on it, as every desktop has
# one. The tests drive the program by keys and mouse only; nothing here gives
# a window the keyboard, raises or activates it: that is the window
# manager's part, as it is for users.
#
#   source desktop.sh; on_desktop "$0" "$@"   (at the top of a test)

# Re-runs the calling script on a display of its own, then starts the window
# manager there. Xvfb picks a free display number itself and says which
# (-displayfd), so tests started at the same moment never share one.
on_desktop() {
  local script=$1
  shift
  if [[ -z ${VORANDELIX_E2E_DISPLAY:-} ]]; then
    local tool
    for tool in Xvfb xdotool xclip xprop openbox; do
      command -v "$tool" >/dev/null || { echo "$(basename "$script"): $tool is not installed" >&2; exit 1; }
    done
    local server_dir
    server_dir=$(mktemp -d "${TMPDIR:-/tmp}/vorandelix-xvfb-XXXXXX")
    # Without auto-repeat (-r): xdotool presses a key and lets it go in two
    # requests, and a test held up between them for longer than the repeat
    # delay (0.66 s, on a loaded machine) would press it again and again,
    # as a key held down does: Alt+R ticked a box and unticked it.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$server_dir/display" \
      >"$server_dir/xvfb.log" 2>&1 &
    local server=$! i
    for ((i = 0; i < 600; i++)); do
      [[ -s $server_dir/display ]] && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.05
    done
    if [[ ! -s $server_dir/display ]]; then
      echo "$(basename "$script"): Xvfb did not start" >&2
      cat "$server_dir/xvfb.log" >&2
      kill "$server" 2>/dev/null || true
      rm -rf "$server_dir"
      exit 1
    fi
    local status=0
    DISPLAY=:$(head -n1 "$server_dir/display") VORANDELIX_E2E_DISPLAY=1 \
      bash "$script" "$@" || status=$?
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$server_dir"
    exit "$status"
  fi
  # The program's collation follows the locale; a fixed UTF-8 one keeps the
  # expected orders true on every machine.
  export LC_ALL=C.UTF-8
  unset LANGUAGE
  export QT_QPA_PLATFORM=xcb
  e2e_work=$(mktemp -d "${TMPDIR:-/tmp}/vorandelix-e2e-XXXXXX")
  # A pipe that nobody writes to: pause waits on it.
  mkfifo "$e2e_work/pause"
  exec {e2e_pause}<>"$e2e_work/pause"
  # The program's settings (Play Options) are the test's own, not the
  # user's.
  export XDG_CONFIG_HOME=$e2e_work/config
  e2e_app=
  e2e_wm=
  trap e2e_cleanup EXIT
  start_window_manager
}

# Waits $1 seconds. The tests poll often, and a process started for each
# wait (sleep) cost more than the poll itself: this reads a pipe that never
# has anything to read, until the time is up.
pause() { read -r -t "$1" -u "$e2e_pause" _ || true; }

# The fixtures are written for the system's Python, which the tests' packages
# install; a version manager's shim in PATH would take half a second to
# start it.
python3() { command -p python3 "$@"; }

# Starts openbox and waits until it manages the screen. On a busy machine it
# now and then gives up on a display that has only just come up; it is then
# started again, a few times.
start_window_manager() {
  local attempt i
  for ((attempt = 1; attempt <= 5; attempt++)); do
    openbox --sm-disable >>"$e2e_work/openbox.log" 2>&1 &
    e2e_wm=$!
    for ((i = 0; i < 400; i++)); do
      window_manager_running && return 0
      kill -0 "$e2e_wm" 2>/dev/null || break
      pause 0.05
    done
    kill "$e2e_wm" 2>/dev/null || true
    wait "$e2e_wm" 2>/dev/null || true
    pause 0.5
  done
  fail "timed out waiting for the window manager"
}

e2e_cleanup() {
  if [[ -n $e2e_app ]] && kill -0 "$e2e_app" 2>/dev/null; then
    kill "$e2e_app" 2>/dev/null || true
    wait "$e2e_app" 2>/dev/null || true
  fi
  if [[ -n $e2e_wm ]]; then
    kill "$e2e_wm" 2>/dev/null || true
    wait "$e2e_wm" 2>/dev/null || true
  fi
  rm -rf "$e2e_work"
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

fail() {
  echo "FAILED: $*" >&2
  echo "--- windows on the screen:" >&2
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "  $(xdotool getwindowname "$w" 2>/dev/null)" >&2
  done
  echo "--- active window: $(xdotool getactivewindow getwindowname 2>/dev/null)" >&2
  if [[ -s ${e2e_map:-} ]]; then
    echo "--- the keyboard is in: $(awk '$1 == "focus" { print $2 }' "$e2e_map")" >&2
    echo "--- what the windows show:" >&2
    awk '$1 == "text" { print "  " substr($0, 6, 200) }' "$e2e_map" >&2
  fi
  if [[ -s $e2e_work/openbox.log ]]; then
    echo "--- the window manager said:" >&2
    cat "$e2e_work/openbox.log" >&2
  fi
  if [[ -s $e2e_work/program.log ]]; then
    echo "--- the program said:" >&2
    cat "$e2e_work/program.log" >&2
  fi
  exit 1
}

# Waits up to 60 s for a condition (a command that succeeds), polling often:
# never longer than it has to.
wait_for() {
  local what=$1
  shift
  local i
  for ((i = 0; i < 1200; i++)); do
    if "$@"; then return 0; fi
    pause 0.05
  done
  fail "timed out waiting for $what"
}

# A screenshot of window $1 as $shots/$2.png, when the test was given a
# folder for them ($shots; the test sets $grab_window).
shot() { [[ -z ${shots:-} ]] || "$grab_window" "$1" "$shots/$2.png"; }
# The main window's title ($main_window, set by the test).
title() { xdotool getwindowname "$main_window" 2>/dev/null; }
# Waits for the title bar to read $1 (at once when it does already); $2
# says what the test waits for.
wait_title() {
  local want=$1 what=$2 i
  for ((i = 0; i < 400; i++)); do
    [[ $(title) == "$want" ]] && return 0
    pause 0.05
  done
  fail "$what: the title is \"$(title)\", not \"$want\""
}
# The file $2 holds exactly the bytes of the file $3; $1 says after what.
same_bytes() {
  local what=$1 file=$2 expected=$3
  if ! cmp -s "$file" "$expected"; then
    diff -u "$expected" "$file" | head -n 20 >&2 || true
    fail "$what: $(basename "$file") is not what it should be"
  fi
}
window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
no_window_named() { ! window_named "$1"; }
window_id() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
file_is() { [[ -f $1 ]] && cmp -s "$1" "$2"; }

# Starts the program in folder $1 (with the arguments after it) and waits for its window; the window
# manager gives it the keyboard. The program keeps a map of its widgets and
# of what its labels say in $e2e_map (see windows/WidgetMap.h). When
# $e2e_program_path is set, the program runs with it as its PATH. Each start
# has settings of its own, as on a first run, unless $e2e_settings names the
# folder to keep them in (a test of what the program remembers).
start_program() {
  e2e_map=$e2e_work/widgets.map
  rm -f "$e2e_map"
  local settings=${e2e_settings:-}
  [[ -n $settings ]] || settings=$(mktemp -d "$e2e_work/config-XXXXXX")
  (cd "$1" && PATH=${e2e_program_path:-$PATH} VORANDELIX_WIDGET_MAP=$e2e_map \
    XDG_CONFIG_HOME=$settings exec "$e2e_program" "${@:2}") >"$e2e_work/program.log" 2>&1 &
  e2e_app=$!
  wait_for "the main window" window_named '^Vorandelix$'
  main_window=$(window_id '^Vorandelix$')
  wait_for "the main window to be active" main_window_active
  wait_for "the widget map" test -s "$e2e_map"
}

main_window_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$main_window" ]]; }

# --- What the program shows, from its widget map -------------------------
# Sets map_value to the number the widget map gives after the word $1 (0
# before the program has written a map), reading the map without starting
# a process: the waits below ask this many times.
map_number() {
  local key value
  map_value=0
  [[ -s $e2e_map ]] || return 0
  while read -r key value _; do
    if [[ $key == "$1" ]]; then
      map_value=$value
      return 0
    fi
  done <"$e2e_map"
}
# Whether the program has looked at its windows $1 times or more.
looked() { map_number looks; ((map_value >= $1)); }
# Waits until the program has looked twice more with its main window's
# widgets where they were the look before: whatever the last step set off
# (a layout, the window manager's resizing) has come to rest.
window_settled() {
  local last layout previous="" i
  for ((i = 0; i < 600; i++)); do
    map_number looks
    wait_for "the program to look at its windows" looked $((map_value + 2))
    layout=$(main_layout)
    if [[ -n $previous && $layout == "$previous" ]]; then return 0; fi
    previous=$layout
  done
  fail "the window did not come to rest"
}
# The number of builds that have ended.
builds() { map_number builds; echo "$map_value"; }
# Whether more builds than $1 have ended.
builds_beyond() { map_number builds; ((map_value > $1)); }
# The text a label shows, line ends as \n.
shown_text() { awk -v name="$1" '$1 == "text" && $2 == name { sub(/^text [^ ]+ ?/, ""); print; exit }' "$e2e_map"; }
# "X Y WIDTH HEIGHT" of a widget in its window.
widget_place() { awk -v name="$1" '$1 == "widget" && $2 == name { print $3, $4, $5, $6; exit }' "$e2e_map"; }
# The places of all the named widgets of the main window, one a line.
main_layout() {
  awk '$1 == "window" { inside = ($2 == "frmVorandelix") } inside && $1 == "widget" && $2 !~ /^qt_/' "$e2e_map"
}

# Clicks the middle of the widget named $1 in the window $2 (default: the
# main window), where the program says it is now.
click_widget() {
  local name=$1 window=${2:-$main_window} place
  wait_for "$name on the screen" eval '[[ -n $(widget_place "$name") ]]'
  place=$(widget_place "$name")
  local x y w h
  read -r x y w h <<<"$place"
  xdotool mousemove --window "$window" $((x + w / 2)) $((y + h / 2)) click 1
}

# Presses the keys $@ (which start a build) once, and waits for the build
# to end and the main window to have the keyboard back, as a user waits for
# the progress window to go before going on. No key is pressed again.
build_with() {
  local before
  before=$(builds)
  xdotool key "$@"
  wait_for "the build started by $* to end" builds_beyond "$before"
  wait_for "the main window to be active after the build" main_window_active
}

clipboard_holds() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }

# Copies the list into the file $1 now, waiting for the copy to arrive (the
# list must not be empty: copying an empty list changes nothing).
copy_list_now() {
  try_copy_list "$1" 600 ||
    fail "nothing was copied from the list (keys lost, or an empty list)"
}
# The list as a user copies it: Ctrl+A and Ctrl+C with the keyboard in the
# list, then the clipboard; the list must have the keyboard. As
# copy_list_now, but gives up after $2 tries of 50 ms and returns 1: an
# empty list copies nothing.
try_copy_list() {
  local marker="nothing copied yet"
  printf '%s' "$marker" | xclip -selection clipboard -i
  # xclip returns before the copy of it left serving the marker has claimed
  # the clipboard; claimed after the program's copy, it would hide that
  # copy. The program's keys wait until the marker reads back.
  wait_for "the clipboard to be cleared" clipboard_holds "$marker"
  xdotool key ctrl+a ctrl+c
  local i
  for ((i = 0; i < $2; i++)); do
    xclip -o -selection clipboard >"$1" 2>/dev/null || true
    [[ $(head -c ${#marker} "$1") != "$marker" ]] && return 0
    pause 0.05
  done
  return 1
}

# Waits for Save List's dialog (the name of the list's file is asked) to be
# on the screen with the keyboard.
wait_save_dialog() {
  wait_for "the save dialog" window_named '^Save List$'
  wait_for "the save dialog to have the keyboard" eval \
    '[[ $(xdotool getactivewindow getwindowname 2>/dev/null) == "Save List" ]]'
}

# Saves the list through Save List's dialog as the file $1 (a first save:
# the dialog asks for the name): Ctrl+S once, the name, Enter; waits for the
# file's name in the title bar.
save_list_first_time() {
  xdotool key ctrl+s
  wait_save_dialog
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_for "the file's name in the title bar" window_named "^Vorandelix - $(basename "$1")\$"
  wait_for "the main window to be active again" main_window_active
}

# Copies the list once, as a user would, and checks that it is exactly the
# file $2. A build must have ended (build_with): a key lost fails the test.
list_is() {
  local what=$1 expected=$2
  local copied=$e2e_work/copied.txt
  try_copy_list "$copied" 200 ||
    fail "$what: nothing was copied from the list (a key was lost, or the list is empty)"
  if ! cmp -s "$copied" "$expected"; then
    diff -u "$expected" "$copied" | head -n 40 >&2 || true
    fail "$what: the list is not the expected one"
  fi
}

# Waits for the program to end and checks that it ended well, so that a
# sanitizer's report at its end fails the test too.
program_ends_well() {
  wait_for "the program to end" bash -c "! kill -0 $e2e_app 2>/dev/null"
  local status=0
  wait "$e2e_app" || status=$?
  e2e_app=
  ((status == 0)) || fail "the program ended with status $status"
}

# A message box of the program's, over the main window: it is called
# "Vorandelix" too.
message_box() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Vorandelix' 2>/dev/null); do
    [[ $w != "$main_window" ]] && return 0
  done
  return 1
}
message_box_id() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Vorandelix' 2>/dev/null); do
    [[ $w != "$main_window" ]] && { echo "$w"; return 0; }
  done
  return 1
}

# The window manager lists the windows it manages on the root window. A
# second window of the program (the progress window, a dialog) that goes
# away takes its entry with it; counting those goings tells when a build
# with its progress window has ended, however short it was.
watch_windows() {
  xprop -root -spy _NET_CLIENT_LIST >"$e2e_work/clients.log" 2>/dev/null &
}
windows_gone() {
  awk '{ n = gsub(/0x[0-9a-f]+/, "&") } NR > 1 && n < last { gone++ } { last = n } END { print gone + 0 }' \
    "$e2e_work/clients.log"
}
# Waits until one more window than $1 has gone.
window_goes() {
  local before=$1 what=$2
  wait_for "$what" eval '(( $(windows_gone) > before ))'
}
