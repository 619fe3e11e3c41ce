#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/linux/Descriptor.h"
#include "host/linux/FileAttributes.h"
#include "host/linux/PosixFileSystem.h"

namespace vorandelix::host {
namespace {

// The new contents go to a temporary file beside the target, which replaces
// the target in one rename only when everything was written and flushed. A
// failure at any point before that (full device, removed medium, a size
// limit) removes the temporary file and leaves the old file as it was.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
    fd_ = Descriptor(mkstemp(path_.data()));
    if (!fd_.valid()) path_.clear();
  }
  ~TemporaryFile() {
    fd_.Close();
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }

  // Closes the file; errors that a file system only reports on close count
  // as a failed write.
  bool Close() { return fd_.Close(); }
  // The file now has the target's name: nothing to clean up.
  void Keep() { path_.clear(); }

 private:
  std::string path_;
  Descriptor fd_;
};

// The process's umask. umask() can only be read by changing it, which would
// race with any other thread creating a file at that moment, so Linux's own
// report of it is used when there is one.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// Writes all of `data`, like WriteAll. A large list goes out in pieces, and
// the disk starts on each piece while the next is copied: the flush at the
// end then has little left to wait for.
bool WriteStartingTheDisk(int fd, std::string_view data) {
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  off_t written = 0;
  while (!data.empty()) {
    const std::size_t chunk = std::min(data.size(), kPiece);
    if (!WriteAll(fd, data.substr(0, chunk))) return false;
    // Only a hint; the flush before the rename is what counts.
    sync_file_range(fd, written, static_cast<off_t>(chunk),
                    SYNC_FILE_RANGE_WRITE);
    written += static_cast<off_t>(chunk);
    data.remove_prefix(chunk);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the rename itself survive a crash. The new file is complete either
// way, so a failure here is not reported as a failed save.
void FlushFolder(const std::string& folder) {
  const Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) fsync(fd.get());
}

// Whether the link `st` in `folder` may be followed. In a sticky folder that
// anyone may write to (/tmp), anyone may leave a link under the name another
// user is about to save to, and have that user's save replace, or make, a
// file of theirs wherever the link points. The kernel refuses to open
// through such a link unless it belongs to the one opening it or to the
// folder's owner (fs.protected_symlinks); links are resolved here by the
// program itself, so it keeps the same rule, whether or not the kernel is
// set to.
std::error_code MayFollow(const std::string& folder, const struct stat& link) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return ErrnoError(errno);
  const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  if (!shared || link.st_uid == info.st_uid || link.st_uid == geteuid()) return {};
  return Problem::UntrustedLink;
}

// The file a chain of symbolic links at `path` ends in, whether or not that
// file exists: saving through a link writes the file it names, and creates
// it when it is missing. `path` itself when it is no link.
std::error_code FinalTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
    if (hops == 40) return ErrnoError(ELOOP);
    if (const std::error_code refused = MayFollow(FolderOf(target), st)) return refused;
    std::string link(static_cast<std::size_t>(st.st_size) + 1, '\0');
    for (;;) {
      const ssize_t length = readlink(target.c_str(), link.data(), link.size());
      if (length < 0) return ErrnoError(errno);
      if (static_cast<std::size_t>(length) < link.size()) {
        link.resize(static_cast<std::size_t>(length));
        break;
      }
      link.resize(link.size() * 2);
    }
    if (link.empty()) return ErrnoError(ENOENT);
    target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
  }
}

// How a save by rename ended.
enum class RenameResult {
  Saved,
  Failed,     // writing failed: the old file is as it was
  NotKeeping  // a new file could not be what the old one is: write in place
};

// The usual save: the new contents go to a temporary file beside the
// target, which takes the target's owner, group, mode and extended
// attributes, and replaces it in one rename once everything was written and
// flushed. A crash at any point leaves either the old file or the new one.
RenameResult SaveByRename(const std::string& target, const struct stat* old,
                          std::string_view contents, std::error_code& error) {
  const std::string folder = FolderOf(target);
  // Hidden, so that a list built while a save is under way never shows it.
  TemporaryFile temp(folder + "/.vorandelix-save-XXXXXX");
  if (temp.fd() < 0) {
    // A folder the user may not write to may still hold a file they may
    // write to.
    if (old != nullptr && (errno == EACCES || errno == EPERM)) {
      return RenameResult::NotKeeping;
    }
    error = ErrnoError(errno);
    return RenameResult::Failed;
  }

  if (old != nullptr) {
    // Done before the mode and the attributes: a change of owner clears
    // the set-user-ID bits and a file capability.
    struct stat made {};
    if (fstat(temp.fd(), &made) != 0) return RenameResult::NotKeeping;
    if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
        fchown(temp.fd(), old->st_uid, old->st_gid) != 0) {
      return RenameResult::NotKeeping;
    }
    // Attributes that cannot be read (a user's own attributes of a file
    // they may not read) cannot be kept.
    if (!CopyAttributes({.path = target.c_str()}, temp.fd())) return RenameResult::NotKeeping;
  }
  const mode_t mode =
      old != nullptr ? (old->st_mode & 07777) : (0666 & ~CurrentUmask());
  if (fchmod(temp.fd(), mode) != 0) {
    if (old != nullptr) return RenameResult::NotKeeping;
    error = ErrnoError(errno);
    return RenameResult::Failed;
  }

  if (!WriteStartingTheDisk(temp.fd(), contents) || fsync(temp.fd()) != 0 ||
      !temp.Close()) {
    error = ErrnoError(errno);
    return RenameResult::Failed;
  }
  if (rename(temp.path().c_str(), target.c_str()) != 0) {
    // A sticky folder keeps others from replacing a file they may write.
    if (old != nullptr && (errno == EACCES || errno == EPERM)) {
      return RenameResult::NotKeeping;
    }
    error = ErrnoError(errno);
    return RenameResult::Failed;
  }
  temp.Keep();
  FlushFolder(folder);
  return RenameResult::Saved;
}

bool ReadWhole(int fd, std::string& into) {
  into.clear();
  char buffer[64 * 1024];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    into.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

// Puts `contents` into the open file from its start and cuts it there.
bool Overwrite(int fd, std::string_view contents) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  if (!WriteStartingTheDisk(fd, contents)) return false;
  if (ftruncate(fd, static_cast<off_t>(contents.size())) != 0) return false;
  return fsync(fd) == 0;
}

// A copy of the old contents on disk, for as long as the file is being
// overwritten: beside the file when its folder allows, else in the
// temporary folder. A crash mid-write leaves it behind. Removed when the
// save is over, unless the file could not be given its old contents back.
// Nothing when no copy could be written anywhere.
std::unique_ptr<TemporaryFile> SafetyCopy(const std::string& target,
                                          std::string_view previous) {
  std::vector<std::string> places{FolderOf(target)};
  const char* tmp = std::getenv("TMPDIR");
  places.push_back(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
  for (const std::string& place : places) {
    auto copy = std::make_unique<TemporaryFile>(
        place + "/." + NameOf(target) + ".vorandelix-safe-XXXXXX");
    if (copy->fd() < 0) continue;
    if (WriteStartingTheDisk(copy->fd(), previous) && fsync(copy->fd()) == 0 &&
        copy->Close()) {
      return copy;
    }
  }
  return nullptr;
}

// Saving where a rename would change what the file is (other hard links to
// it, an owner or attributes a new file cannot have, a folder the user
// cannot write to): the file itself is overwritten, and only once its old
// contents are safe in a copy on disk. A file whose contents cannot be read
// (a write-only file), or that no copy can be made of, is left as it is: a
// write that failed part-way would leave nothing of the old list. A failed
// write puts the old contents back; when even that fails, the copy is kept
// and named in `keptCopy`, for the user to take the old list from.
template <class Overwriter>
std::error_code SaveInPlace(const std::string& target, std::string_view contents,
                            Overwriter overwrite, std::string& keptCopy) {
  // `target` is the end of any chain of links already: a link put in its
  // place since is not followed.
  Descriptor file(open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  const int fd = file.get();
  if (fd < 0) {
    if (errno == EACCES && access(target.c_str(), W_OK) == 0) {
      return Problem::WriteOnlyFile;
    }
    return ErrnoError(errno);
  }
  struct stat now {};
  if (fstat(fd, &now) != 0) return ErrnoError(errno);
  if (!S_ISREG(now.st_mode)) return Problem::NotOrdinaryFile;

  std::string previous;
  if (!ReadWhole(fd, previous)) return ErrnoError(errno);
  const std::unique_ptr<TemporaryFile> safe = SafetyCopy(target, previous);
  if (!safe) return Problem::NoSafetyCopy;
  const auto keepCopy = [&] {
    keptCopy = safe->path();
    safe->Keep();
  };
  if (!overwrite(fd, contents)) {
    const int error = errno;
    if (!overwrite(fd, previous)) keepCopy();
    return ErrnoError(error);
  }
  if (!file.Close()) {
    // Whatever the file holds now, the old list is still in the copy.
    const int error = errno;
    keepCopy();
    return ErrnoError(error);
  }
  return {};
}

}  // namespace

bool PosixFileSystem::OverwriteInPlace(int fd, std::string_view contents) {
  return Overwrite(fd, contents);
}

std::error_code PosixFileSystem::ReplaceFile(const std::string& path, std::string_view contents,
                                             std::string& keptCopy) {
  keptCopy.clear();
  if (path.empty()) return Problem::NoFileName;

  // A link to a list file stays a link; the file it points to is written,
  // and made when it does not exist.
  std::string target;
  if (const std::error_code error = FinalTarget(path, target)) return error;

  struct stat old {};
  const bool hadOld = stat(target.c_str(), &old) == 0;
  if (hadOld) {
    if (S_ISDIR(old.st_mode)) return ErrnoError(EISDIR);
    // Renaming over a device or a pipe would remove it rather than write to
    // it.
    if (!S_ISREG(old.st_mode)) return Problem::NotOrdinaryFile;
    // A write-protected file is not replaced behind its owner's back, though
    // the folder would allow the rename. Root may write to any file whatever
    // its bits say, so the bits are read here: a file that nobody may write
    // to is read-only to root as well.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Problem::ReadOnlyFile;
    if (access(target.c_str(), W_OK) != 0) {
      // The user's own file, with its owner's write bit off, is read-only;
      // anyone else's is simply not theirs to write.
      if (errno == EACCES && old.st_uid == geteuid() && (old.st_mode & S_IWUSR) == 0) {
        return Problem::ReadOnlyFile;
      }
      return ErrnoError(errno);
    }
  } else if (errno == ENOENT) {
    const std::string folder = FolderOf(target);
    struct stat folderInfo {};
    if (stat(folder.c_str(), &folderInfo) != 0) {
      if (errno == ENOENT) {
        return Problem::FolderMissing;
      }
      return ErrnoError(errno);
    }
    if (!S_ISDIR(folderInfo.st_mode)) {
      return ErrnoError(ENOTDIR);
    }
  } else {
    return ErrnoError(errno);
  }

  // A file with other names (hard links) would lose them to a rename.
  if (!hadOld || old.st_nlink == 1) {
    std::error_code error;
    switch (SaveByRename(target, hadOld ? &old : nullptr, contents, error)) {
      case RenameResult::Saved: return {};
      case RenameResult::Failed: return error;
      case RenameResult::NotKeeping: break;
    }
  }
  return SaveInPlace(
      target, contents,
      [this](int fd, std::string_view text) { return OverwriteInPlace(fd, text); }, keptCopy);
}

}  // namespace vorandelix::host
