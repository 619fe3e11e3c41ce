#include "host/linux/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/linux/Descriptor.h"

namespace vorandelix::host {
namespace {

FolderId IdOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino)};
}

// The kernel's own file systems: they show processes, devices and settings
// of the running system as folders, with links that lead back into the
// whole tree (/proc/<pid>/cwd, /proc/<pid>/root).
bool IsSystemView(const struct statfs& fs) {
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
      return true;
    default:
      return false;
  }
}

// File systems whose every folder read is a round trip to a server. FUSE is
// counted with them: sshfs, rclone and the like are its common users.
bool IsNetwork(const struct statfs& fs) {
  constexpr unsigned long kFuse = 0x65735546;
  constexpr unsigned long kCifs = 0xFF534D42;
  constexpr unsigned long kSmb2 = 0xFE534D42;
  constexpr unsigned long kCeph = 0x00C36400;
  constexpr unsigned long kAfs = 0x5346414F;
  constexpr unsigned long kNcp = 0x564C;
  constexpr unsigned long kV9fs = 0x01021997;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case kFuse:
    case kCifs:
    case kSmb2:
    case kCeph:
    case kAfs:
    case kNcp:
    case kV9fs:
      return true;
    default:
      return false;
  }
}

// An entry that is not there: gone since the folder was read, or a link
// whose target is missing.
bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

bool PosixFileSystem::OnSystemView(std::uint64_t device,
                                   const std::string& folder,
                                   std::string_view name) {
  // A tree has few devices; asking once for each is enough.
  const std::lock_guard lock(systemViewMutex_);
  const auto known = systemViewDevices_.find(device);
  if (known != systemViewDevices_.end()) return known->second;
  std::string path = folder;
  if (!name.empty()) {
    if (!path.ends_with('/')) path.push_back('/');
    path += name;
  }
  struct statfs fs;
  const bool systemView = statfs(path.c_str(), &fs) == 0 && IsSystemView(fs);
  systemViewDevices_.emplace(device, systemView);
  return systemView;
}

Storage PosixFileSystem::StorageOf(const std::string& folder) {
  struct statfs fs;
  return statfs(folder.c_str(), &fs) == 0 && IsNetwork(fs) ? Storage::Network
                                                           : Storage::Local;
}

std::error_code PosixFileSystem::Enumerate(const std::string& folder,
                                           EntryChoice choice, EntryVisitor& visitor) {
  // The entries are read with getdents64 into a buffer on the stack: what
  // opendir adds (an fstat of the folder and a buffer from the heap, for
  // every folder of the tree) is of no use here.
  const Descriptor dir(
      open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (dir.get() < 0) return ErrnoError(errno);
  alignas(dirent64) char buffer[32 * 1024];

  const bool withFolders = choice == EntryChoice::FilesAndFolders;
  // A folder that can be read but not searched names entries that nobody
  // can open. Whether it can be searched is asked once, before its first
  // entry is handed over.
  bool searchable = false;
  for (;;) {
    const ssize_t filled = getdents64(dir.get(), buffer, sizeof buffer);
    if (filled < 0) return ErrnoError(errno);
    if (filled == 0) return {};
    for (ssize_t at = 0; at < filled;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
      at += d->d_reclen;
      // Hidden names, "." and "..".
      if (d->d_name[0] == '.') continue;
      if (!searchable) {
        // Looking "." up needs the right to search the folder. Its
        // attributes are not asked for (mask 0, and what is cached is
        // enough), so a network file system answers without a round trip
        // to its server, and no descriptor is needed.
        struct statx self;
        if (statx(dir.get(), ".", AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, 0, &self) != 0) {
          return ErrnoError(errno);
        }
        searchable = true;
      }

      FolderEntry entry;
      entry.name = std::string_view(d->d_name);
      if (d->d_type == DT_REG) {
        entry.kind = EntryKind::File;
        if (!visitor.Visit(entry)) return {};
        continue;
      }
      if (d->d_type == DT_DIR && !withFolders) continue;
      if (d->d_type != DT_DIR && d->d_type != DT_LNK &&
          d->d_type != DT_UNKNOWN) {
        continue;  // devices, pipes, sockets
      }

      // Folders need their identity (it keeps a folder from being listed
      // twice) and whether a file system is mounted there, links their
      // target, and entries of file systems that report no type their type.
      // The name is looked up afresh, but what is asked of what it names,
      // its type and number, never changes: what the system already holds
      // will do, and a network file system that keeps its attributes for
      // no time at all (a share seen afresh) needs no second round trip
      // to its server for them.
      struct statx st;
      constexpr unsigned kWanted = STATX_TYPE | STATX_INO;
      constexpr int kCached = AT_STATX_DONT_SYNC;
      bool link = d->d_type == DT_LNK;
      int examined = 0;
      if (!link) {
        examined = statx(dir.get(), d->d_name, AT_SYMLINK_NOFOLLOW | kCached, kWanted, &st);
        link = examined == 0 && S_ISLNK(st.stx_mode);
      }
      if (link) examined = statx(dir.get(), d->d_name, kCached, kWanted, &st);
      if (examined != 0) {
        const int error = errno;
        // Only an entry that is not there is no problem: one that cannot be
        // examined may well hold what the user wants listed.
        if (IsMissing(error)) continue;
        if (!visitor.VisitUnreadable(entry.name, ErrnoError(error))) return {};
        continue;
      }
      if (S_ISREG(st.stx_mode)) {
        entry.kind = EntryKind::File;
      } else if (S_ISDIR(st.stx_mode) && withFolders) {
        entry.kind = EntryKind::Folder;
        entry.id = {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
        entry.throughLink = link;
        entry.mountRoot = (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0
                              ? (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
                              : false;
        entry.systemView = OnSystemView(entry.id.device, folder, entry.name);
      } else {
        continue;
      }
      if (!visitor.Visit(entry)) return {};
    }
  }
}

Attributes PosixFileSystem::QueryAttributes(const std::string& path) {
  Attributes attributes;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    attributes.error = ErrnoError(errno);
    return attributes;
  }
  attributes.exists = true;
  attributes.isFolder = S_ISDIR(st.st_mode);
  if (attributes.isFolder) {
    attributes.id = IdOf(st);
    attributes.systemView = OnSystemView(attributes.id.device, path, {});
  }
  return attributes;
}

std::string PosixFileSystem::CurrentFolder() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace vorandelix::host
