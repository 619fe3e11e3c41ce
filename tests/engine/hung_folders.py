#!/usr/bin/env python3
"""A FUSE file system whose folder "hang" never answers when it is read,
as a network share does whose server has gone:

  MOUNT/ok/a.jpg
  MOUNT/ok/b.jpg
  MOUNT/hang/      reading it waits (for ten minutes)

  hung_folders.py MOUNT -f
"""
import errno
import stat
import time

import fuse

fuse.fuse_python_api = (0, 2)

FOLDERS = {"/": ["ok", "hang"], "/ok": ["a.jpg", "b.jpg"], "/hang": []}
FILES = {"/ok/a.jpg", "/ok/b.jpg"}


class HungFolders(fuse.Fuse):
    def getattr(self, path):
        st = fuse.Stat()
        if path in FOLDERS:
            st.st_mode = stat.S_IFDIR | 0o755
            st.st_nlink = 2
        elif path in FILES:
            st.st_mode = stat.S_IFREG | 0o644
            st.st_nlink = 1
        else:
            return -errno.ENOENT
        return st

    def readdir(self, path, offset):
        if path == "/hang":
            time.sleep(600)
        for name in [".", ".."] + FOLDERS.get(path, []):
            yield fuse.Direntry(name)


if __name__ == "__main__":
    server = HungFolders(usage="hung_folders.py MOUNT -f")
    server.parse(errex=1)
    server.main()
