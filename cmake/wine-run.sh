#!/usr/bin/env bash
# Runs a Windows program under wine for the tests of a cross build:
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# PREFIX is the wine prefix (the Windows installation wine makes up), kept
# inside the build folder and made on first use (about 15 seconds). Drive T:
# of that prefix is an empty folder beside it, for tests that start at a
# drive root; they find it in VORANDELIX_TEST_DRIVE.
set -euo pipefail
prefix=$1; shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# wine writes a Windows name on the Linux disk in the locale's character set:
# in a locale that is not UTF-8 (none set at all is "C", ASCII) a test's
# name that is not ASCII cannot be made.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then export LC_ALL=C.UTF-8; fi
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)

if [ ! -e "$prefix/vorandelix-ready" ]; then
  # Tests run in parallel: one of them makes the prefix, the others wait.
  mkdir -p "$prefix"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$prefix/vorandelix-ready" ]; then
    # The drive is mapped before wine first starts: the drive list is read
    # once, when wine starts.
    # With dosdevices there already, wine makes none of its drives itself.
    mkdir -p "$prefix/dosdevices" "$prefix/drive_c" "$prefix-drive-t"
    ln -sfn ../drive_c "$prefix/dosdevices/c:"
    ln -sfn / "$prefix/dosdevices/z:"
    ln -sfn "$prefix-drive-t" "$prefix/dosdevices/t:"
    "$wine" wineboot.exe --init >/dev/null 2>&1 || true
    # wine hides Linux names that start with a dot; Windows does not.
    "$wine" reg.exe add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 || true
    touch "$prefix/vorandelix-ready"
  fi
  flock -u 9
  exec 9>&-
fi
# A wine server that stays for a while after its last program has ended
# saves every test the second or more it takes to start one. Starting it
# fails when one is running already. The first program a new server runs
# starts wine's own background programs, which hold on to that program's
# output as long as the server lives: here they get none, or CTest would
# wait for them after the test.
exec 9>"$prefix.lock"
flock 9
if "$wineserver" -p30 >/dev/null 2>&1; then
  "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
fi
flock -u 9
exec 9>&-
export VORANDELIX_TEST_DRIVE='T:\'
exec "$wine" "$@"
