#include "host/linux/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vorandelix::host {
namespace {

FolderId IdOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::string ErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r returns the message, which may not be in `buffer`.
  std::string text = strerror_r(error, buffer, sizeof buffer);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
      !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

IoError PosixFileSystem::Enumerate(const std::string& folder,
                                   EntryChoice choice, EntryVisitor& visitor) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {true, ErrorText(errno)};
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    close(fd);
    return {true, ErrorText(error)};
  }

  const bool withFolders = choice == EntryChoice::FilesAndFolders;
  IoError result;
  for (;;) {
    errno = 0;
    const dirent* d = readdir(dir);
    if (d == nullptr) {
      if (errno != 0) result = {true, ErrorText(errno)};
      break;
    }
    // Hidden names, "." and "..".
    if (d->d_name[0] == '.') continue;

    FolderEntry entry;
    entry.name = std::string_view(d->d_name);
    struct stat st;
    switch (d->d_type) {
      case DT_REG:
        entry.kind = EntryKind::File;
        break;
      case DT_DIR:
        if (!withFolders) continue;
        // The identity is what keeps a folder from being listed twice; an
        // entry gone since readdir saw it is simply not there any more.
        if (fstatat(fd, d->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
          continue;
        }
        entry.kind = EntryKind::Folder;
        entry.id = IdOf(st);
        break;
      case DT_LNK:
      case DT_UNKNOWN:
        // Follow links; a dangling one is not an entry worth listing.
        if (fstatat(fd, d->d_name, &st, 0) != 0) continue;
        if (S_ISREG(st.st_mode)) {
          entry.kind = EntryKind::File;
        } else if (S_ISDIR(st.st_mode) && withFolders) {
          entry.kind = EntryKind::Folder;
          entry.id = IdOf(st);
        } else {
          continue;
        }
        break;
      default:  // devices, pipes, sockets
        continue;
    }
    if (!visitor.Visit(entry)) break;
  }
  closedir(dir);
  return result;
}

Attributes PosixFileSystem::QueryAttributes(const std::string& path) {
  Attributes attributes;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    attributes.reason = ErrorText(errno);
    return attributes;
  }
  attributes.exists = true;
  attributes.isFolder = S_ISDIR(st.st_mode);
  if (attributes.isFolder) attributes.id = IdOf(st);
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
