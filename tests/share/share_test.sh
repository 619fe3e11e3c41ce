#!/usr/bin/env bash
# Lists a small tree twice, straight from the disk and through an sshfs
# share of it on loopback, where the read-ahead uses its several readers and
# reads sub-folders before the walk asks: the two lists must be the same,
# line for line, once the share's path is put back. Skipped (exit 77), with
# the reason, where no share can be mounted.
#
#   share_test.sh LISTBENCH
set -euo pipefail
listbench=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/loopback-share.sh
source "$root/scripts/loopback-share.sh"
missing=$(share_missing)
if [ -n "$missing" ]; then
  echo "skipped: no sshfs share can be made here: $missing"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vorandelix-share-test-XXXXXX")
trap 'share_stop; rm -rf "$work"' EXIT
tree=$work/tree mnt=$work/mnt
mkdir -p "$mnt"

# Wide and deep enough for every reader to have work, with the awkward
# cases: mixed case, digits, non-ASCII names, a hidden folder, links to a
# folder and a file (relative, so that they lead to the same place on the
# share) and a dangling one.
for a in 1 2 10 Ä b; do
  for b in x Y 3 über; do
    for c in p q; do
      mkdir -p "$tree/$a/$b/$c"
      touch "$tree/$a/$b/$c/IMG_2.jpg" "$tree/$a/$b/$c/IMG_10.JPG" "$tree/$a/$b/$c/note.txt"
    done
    touch "$tree/$a/$b/Bild_$a$b.jpg"
  done
  touch "$tree/$a/top.jpg"
done
mkdir -p "$tree/.hidden/inside"
touch "$tree/.hidden/h.jpg" "$tree/.hidden/inside/h.jpg" "$tree/own.jpg"
ln -s 1/x "$tree/to-1x"
ln -s 1/top.jpg "$tree/link.jpg"
ln -s nowhere "$tree/b/dangling"

share_start_sshd "$work"
share_mount "$tree" "$mnt"

status=0
for levels in all 1 2,3 none; do
  for parent in "" --parent; do
    args=(--levels "$levels" --pattern '*.jpg' $parent)
    "$listbench" --folder "$tree" "${args[@]}" --out "$work/disk.txt" >/dev/null
    "$listbench" --folder "$mnt" "${args[@]}" --out "$work/share.txt" >/dev/null
    sed "s|^$mnt/|$tree/|" "$work/share.txt" >"$work/share-as-disk.txt"
    if ! diff -u "$work/disk.txt" "$work/share-as-disk.txt" >"$work/diff.txt"; then
      echo "FAILED: --levels $levels $parent lists differently through the share:"
      cat "$work/diff.txt"
      status=1
    fi
  done
done
lines=$("$listbench" --folder "$mnt" --levels all --pattern '*.jpg' --out "$work/all.txt" >/dev/null; wc -l <"$work/all.txt")
if [ "$lines" -lt 100 ]; then
  echo "FAILED: the share's whole tree lists only $lines files"
  status=1
fi
[ "$status" = 0 ] && echo "the share lists what the disk lists, at every setting ($lines files at every level)"
exit "$status"
