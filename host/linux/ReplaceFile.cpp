#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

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
    fd_ = mkstemp(path_.data());
    if (fd_ < 0) path_.clear();
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Closes the file; errors that a file system only reports on close (some
  // network file systems report a full disk here) count as a failed write.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }
  // The file now has the target's name: nothing to clean up.
  void Keep() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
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

bool WritePiece(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  // A large list goes out in pieces, and the disk starts on each piece while
  // the next is copied: the flush at the end then has little left to wait
  // for.
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  off_t written = 0;
  while (!data.empty()) {
    const std::size_t chunk = std::min(data.size(), kPiece);
    if (!WritePiece(fd, data.substr(0, chunk))) return false;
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

// Makes the rename itself survive a crash. The new file is complete either
// way, so a failure here is not reported as a failed save.
void FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

IoError Failure(std::string reason) { return {true, std::move(reason)}; }

}  // namespace

IoError PosixFileSystem::ReplaceFile(const std::string& path,
                                     std::string_view contents) {
  if (path.empty()) return Failure("no file name was given");

  // A link to a list file stays a link; the file it points to is replaced.
  std::string target = path;
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }

  const std::string folder = FolderOf(target);
  struct stat old {};
  const bool hadOld = stat(target.c_str(), &old) == 0;
  if (hadOld) {
    if (S_ISDIR(old.st_mode)) return Failure("it is a folder");
    // Renaming over a device or a pipe would remove it rather than write to
    // it.
    if (!S_ISREG(old.st_mode)) return Failure("it is not an ordinary file");
    // A write-protected file is not replaced behind its owner's back, though
    // the folder would allow the rename.
    if (access(target.c_str(), W_OK) != 0) return Failure(ErrorText(errno));
  } else if (errno == ENOENT) {
    struct stat folderInfo {};
    if (stat(folder.c_str(), &folderInfo) != 0) {
      if (errno == ENOENT) {
        return Failure("the folder " + folder + " does not exist");
      }
      return Failure(ErrorText(errno));
    }
    if (!S_ISDIR(folderInfo.st_mode)) {
      return Failure(folder + " is not a folder");
    }
  } else {
    return Failure(ErrorText(errno));
  }

  // Hidden, so that a list built while a save is under way never shows it.
  TemporaryFile temp(folder + "/.vorandelix-save-XXXXXX");
  if (temp.fd() < 0) return Failure(ErrorText(errno));

  // Keeping the old file's owner works only for root or the owner; where it
  // fails the file becomes the saver's, as any file they create does. Done
  // before fchmod, as a change of owner may clear permission bits.
  if (hadOld) {
    [[maybe_unused]] const int kept =
        fchown(temp.fd(), old.st_uid, old.st_gid);
  }
  const mode_t mode =
      hadOld ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (fchmod(temp.fd(), mode) != 0) return Failure(ErrorText(errno));

  if (!WriteAll(temp.fd(), contents)) return Failure(ErrorText(errno));
  if (fsync(temp.fd()) != 0) return Failure(ErrorText(errno));
  if (!temp.Close()) return Failure(ErrorText(errno));
  if (rename(temp.path().c_str(), target.c_str()) != 0) {
    return Failure(ErrorText(errno));
  }
  temp.Keep();
  FlushFolder(folder);
  return {};
}

}  // namespace vorandelix::host
