#!/usr/bin/env python3
"""Makes a tree of small JPEG files that carry the date they were taken.

    make_dated_pictures.py ROOT [FOLDERS] [PER_FOLDER]

ROOT/f0000/IMG_0000.jpg ... : FOLDERS folders (1,000) of PER_FOLDER files
(100). Each file is a JPEG start, one APP1 segment with EXIF
(DateTimeOriginal, and OffsetTimeOriginal for every third file), and a JPEG
end: what a date reader reads of a camera's picture. The dates are spread
over ten years, in no order that follows the names; every 50th file has
none (it is placed by its modification time). The same tree every time.
"""
import os
import random
import struct
import sys


def exif_tiff(date, offset):
    entries = (1 if date else 0) + (1 if offset else 0)
    exif_ifd = 8 + 2 + 12 + 4
    out = b"II*\x00" + struct.pack("<I", 8)
    out += struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, exif_ifd) + struct.pack("<I", 0)
    data = exif_ifd + 2 + 12 * entries + 4
    out += struct.pack("<H", entries)
    texts = b""
    if date:
        out += struct.pack("<HHII", 0x9003, 2, len(date) + 1, data)
        data += len(date) + 1
        texts += date.encode() + b"\x00"
    if offset:
        out += struct.pack("<HHII", 0x9011, 2, len(offset) + 1, data)
        texts += offset.encode() + b"\x00"
    return out + struct.pack("<I", 0) + texts


def jpeg(tiff):
    body = b"Exif\x00\x00" + tiff
    return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(body) + 2) + body + b"\xff\xd9"


def main():
    root = sys.argv[1]
    folders = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    per_folder = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    rng = random.Random(20240101)
    for f in range(folders):
        folder = os.path.join(root, "f%04d" % f)
        os.makedirs(folder, exist_ok=True)
        for i in range(per_folder):
            n = f * per_folder + i
            if n % 50 == 0:
                date, offset = "", ""
            else:
                year = 2014 + rng.randrange(10)
                date = "%04d:%02d:%02d %02d:%02d:%02d" % (
                    year, rng.randrange(1, 13), rng.randrange(1, 29),
                    rng.randrange(24), rng.randrange(60), rng.randrange(60))
                offset = "+02:00" if n % 3 == 0 else ""
            with open(os.path.join(folder, "IMG_%04d.jpg" % i), "wb") as out:
                out.write(jpeg(exif_tiff(date, offset)))


if __name__ == "__main__":
    main()
