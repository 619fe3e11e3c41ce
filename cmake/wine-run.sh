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
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)

if [ ! -e "$prefix/dosdevices/t:" ]; then
  mkdir -p "$prefix"
  # Tests run in parallel: one of them makes the prefix, the others wait.
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$prefix/dosdevices/t:" ]; then
    "$wine" wineboot.exe --init >/dev/null 2>&1 || true
    mkdir -p "$prefix-drive-t"
    ln -sfn "$prefix-drive-t" "$prefix/dosdevices/t:"
  fi
  flock -u 9
  exec 9>&-
fi
export VORANDELIX_TEST_DRIVE='T:\'
exec "$wine" "$@"
