#!/usr/bin/env bash
# The built program in a real window: started under Xvfb in a fixture
# folder and driven by keys alone. F5 makes a new list; "2 levels deep" is
# ticked from the keyboard; F6 appends; Ctrl+Z (outside the list) leaves.
# The list is read back through VORANDELIX_TEST_LIST_COPY, which the
# program honours only to copy its list to that one file after a build.
#   keys_test.sh PATH-TO-vorandelix
set -euo pipefail
program=$(realpath "$1")

if [ -z "${VORANDELIX_IN_XVFB:-}" ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "keys_test: $tool is not installed" >&2; exit 1; }
  done
  export VORANDELIX_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program"
fi

work=$(mktemp -d)
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

tree=$work/tree
for file in own.jpg a/pic1.jpg a/Pic2.JPG a/note.txt a/inner/deep.jpg \
            b/img10.jpg b/img2.jpg .hidden/secret.jpg "c d/x.jpg"; do
  mkdir -p "$(dirname "$tree/$file")"
  : >"$tree/$file"
done
copy=$work/list.txt

fail() { echo "keys_test: $*" >&2; exit 1; }

# Waits for the program to copy its list after a build, then compares it.
expect_list() {
  local what=$1 expected=$2
  for _ in $(seq 200); do [ -f "$copy" ] && break; sleep 0.1; done
  [ -f "$copy" ] || fail "$what: the list never appeared"
  if ! diff -u <(printf '%s' "$expected") "$copy"; then
    fail "$what: the list differs from the expected lines (above)"
  fi
  rm -f "$copy"
}

# Gives the main window the keyboard again after a build. A window manager
# would do this when the progress window goes away; a bare X server leaves
# it to whoever wants it, and the program only tries.
focus_main_window() {
  xdotool windowfocus --sync "$window"
  # Let the program see the focus arrive before keys follow.
  sleep 0.3
}

cd "$tree"
VORANDELIX_TEST_LIST_COPY=$copy "$program" &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Vorandelix$' | head -1)
[ -n "$window" ] || fail "the main window did not appear"
xdotool windowfocus --sync "$window"

xdotool key F5
expect_list "F5" "$tree/a/pic1.jpg
$tree/a/Pic2.JPG
$tree/b/img2.jpg
$tree/b/img10.jpg
$tree/c d/x.jpg
"

# From "New List", three steps back are "All Sub-Folders", "3 levels deep"
# and "2 levels deep".
focus_main_window
xdotool key shift+Tab shift+Tab shift+Tab space
xdotool key F6
expect_list "F6 with 2 levels deep" "$tree/a/pic1.jpg
$tree/a/Pic2.JPG
$tree/b/img2.jpg
$tree/b/img10.jpg
$tree/c d/x.jpg
$tree/a/pic1.jpg
$tree/a/Pic2.JPG
$tree/a/inner/deep.jpg
$tree/b/img2.jpg
$tree/b/img10.jpg
$tree/c d/x.jpg
"

# Ctrl+Z outside the list is Exit; the program ends with status 0.
focus_main_window
xdotool key ctrl+z
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "Ctrl+Z did not end the program"
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "keys_test: passed"
