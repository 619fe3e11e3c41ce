#!/usr/bin/env python3
"""Makes a benchmark tree: TOP folders of SUB sub-folders of FILES empty files,
half of them pictures named *.jpg or *.JPG, the rest other types."""
import os
import sys


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: make_tree.py DIR TOP SUB FILES")
    root, top, sub, files = sys.argv[1], *map(int, sys.argv[2:])
    others = ("png", "txt", "mp4", "wav")
    for t in range(top):
        for s in range(sub):
            folder = os.path.join(root, f"Album {t:04d}", f"Roll_{s}")
            os.makedirs(folder, exist_ok=True)
            for f in range(files):
                if f % 2 == 0:
                    ext = "JPG" if f % 4 == 0 else "jpg"
                    name = f"IMG_{(f * 7919) % 100003}.{ext}"
                else:
                    name = f"clip {f}.{others[f % len(others)]}"
                open(os.path.join(folder, name), "wb").close()


main()
