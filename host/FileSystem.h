#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "host/Problem.h"

namespace vorandelix::host {

// Identity of a folder on this machine. Two paths that reach the same folder
// (through a symbolic link or a junction, say) have the same identity: the
// device and inode numbers on Linux, the volume serial number and file index
// on Windows.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FolderId&, const FolderId&) = default;
};

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const noexcept {
    return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^
                                      id.device);
  }
};

enum class EntryKind { File, Folder };

// Which entries an enumeration returns.
enum class EntryChoice {
  Files,            // ordinary files only
  FilesAndFolders,  // ordinary files and folders
};

// One visible entry of a folder, as the enumeration hands it over. The name
// is only valid during the call that receives it.
struct FolderEntry {
  std::string_view name;  // without the folder path
  EntryKind kind = EntryKind::File;
  FolderId id;  // set for folders only
  // The entry is a symbolic link (or a junction) to the folder: the folder
  // has a path of its own somewhere else. Set for folders only.
  bool throughLink = false;
  // The folder is where a file system is mounted (a bind mount of a folder
  // of the tree among them): it may have a path of its own elsewhere in the
  // tree, or lead back up the tree. Set for folders only.
  bool mountRoot = false;
  // The folder is on a file system that shows the running system rather
  // than files (/proc and /sys). Set for folders only.
  bool systemView = false;
};

class EntryVisitor {
 public:
  virtual ~EntryVisitor() = default;
  // Returns false to end the enumeration early.
  virtual bool Visit(const FolderEntry& entry) = 0;
  // An entry that is there but could not be examined, with the system's
  // code for why. An entry that vanished after the folder listed it is simply
  // not handed over. Returns false to end the enumeration early.
  virtual bool VisitUnreadable(std::string_view name, std::error_code error) {
    (void)name;
    (void)error;
    return true;
  }
  // Called about every 20 ms while the enumeration waits for entries that
  // are being read on another thread, so that the caller can keep its
  // windows alive. Returns false to end the enumeration early.
  virtual bool Waiting() { return true; }
};

// Where a folder's entries come from: a disk of this machine, or a server
// that every read of a folder waits for (a network share, or a file system in
// user space, which most often is one).
enum class Storage { Local, Network };

struct Attributes {
  bool exists = false;
  bool isFolder = false;
  FolderId id;  // set for folders only
  std::error_code error;  // why it could not be queried, when !exists
  bool systemView = false;  // as in FolderEntry, for folders only
  // ExamineFolder: whether the folder's entries can be read; `error` says
  // why not.
  bool readable = false;
  // ExamineFolder: the wait for the answer was ended (EntryVisitor::Waiting
  // returned false); nothing else is known.
  bool waitEnded = false;
};

// The file system as the list engine sees it.
//
// Hidden entries (names starting with '.' on Linux, the hidden and system
// attributes on Windows) are never returned, nor are "." and "..". A link to
// a file is returned as that file when the file exists; a link to a folder as
// that folder, with the identity of the folder it points to; a dangling link
// is not returned at all. An entry that cannot be examined for any other
// reason goes to EntryVisitor::VisitUnreadable. A folder whose names can be
// read but whose entries cannot be reached (no search permission) cannot be
// read: its names would be paths no program can open.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Hands every visible entry of `folder` that `choice` asks for to
  // `visitor`, in the order the file system keeps them. Returns the
  // system's code when the folder cannot be read at all; entries already
  // handed over stay handed over.
  virtual std::error_code Enumerate(const std::string& folder, EntryChoice choice,
                              EntryVisitor& visitor) = 0;

  // What is at `path`, following links.
  virtual Attributes QueryAttributes(const std::string& path) = 0;

  // What is at `path`, following links, and for a folder whether its
  // entries can be read. On a slow or hung file system this may take long:
  // `waiting` hears about it every 20 ms or so, as in Enumerate, and ends
  // the wait by returning false.
  virtual Attributes ExamineFolder(const std::string& path,
                                   EntryVisitor& waiting) {
    (void)waiting;
    Attributes attributes = QueryAttributes(path);
    if (attributes.exists && attributes.isFolder) {
      struct FirstEntryOnly : EntryVisitor {
        bool Visit(const FolderEntry&) override { return false; }
      } firstEntryOnly;
      const std::error_code error =
          Enumerate(path, EntryChoice::FilesAndFolders, firstEntryOnly);
      attributes.readable = !error;
      attributes.error = error;
    }
    return attributes;
  }

  // The full path of the program's current folder.
  virtual std::string CurrentFolder() = 0;

  // Replaces the file at `path` with `contents`, or creates it. The old
  // file stays as it was unless the new contents were written completely.
  // Returns the code of what went wrong. Should a file that had to be
  // written in place be left damaged (the write failed, and so did putting
  // its old contents back), the copy of its old contents is kept and
  // `keptCopy` is set to its path; else `keptCopy` is left empty.
  virtual std::error_code ReplaceFile(const std::string& path, std::string_view contents,
                                      std::string& keptCopy) = 0;
  // The same, for callers that have no use for the kept copy's name.
  std::error_code ReplaceFile(const std::string& path, std::string_view contents) {
    std::string keptCopy;
    return ReplaceFile(path, contents, keptCopy);
  }

  // Reads the whole file at `path` into `contents`. Only an ordinary file
  // is read (Problem::NotOrdinaryFile for a device or a pipe, which might
  // never end), and only up to `limit` bytes: a longer file is not read at
  // all (std::errc::file_too_large). Returns the code of what went wrong;
  // `contents` is then left empty.
  virtual std::error_code ReadFile(const std::string& path, std::size_t limit,
                                   std::string& contents) {
    contents.clear();
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (error) return error;
    if (!std::filesystem::is_regular_file(status)) return Problem::NotOrdinaryFile;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (error) return error;
    if (size > limit) return std::make_error_code(std::errc::file_too_large);
    errno = 0;
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      return errno != 0 ? std::error_code(errno, std::generic_category())
                        : std::make_error_code(std::errc::io_error);
    }
    // The file may have grown since it was measured: read on to its end,
    // within the limit.
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    char more[4096];
    while (in.read(more, sizeof more) || in.gcount() > 0) {
      if (text.size() + static_cast<std::size_t>(in.gcount()) > limit) {
        return std::make_error_code(std::errc::file_too_large);
      }
      text.append(more, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::make_error_code(std::errc::io_error);
    contents = std::move(text);
    return {};
  }

  // Where `folder`'s entries come from. A hint for how many folders to read
  // at once; Local when it cannot be told.
  virtual Storage StorageOf(const std::string& folder) {
    (void)folder;
    return Storage::Local;
  }

  // A walk of a tree tells the file system which folders it is about to
  // enumerate, with `choice`, in the order it will ask for them and under
  // exactly the paths it will pass; the folders it announces last are the
  // ones it asks for first (the sub-folders of the folder it has just
  // entered come before the rest of the folder above). A file system may
  // read them ahead. EndWalk says that the walk is over, finished or
  // stopped: folders announced and not asked for are forgotten. Both are
  // hints; doing nothing is right.
  virtual void ExpectFolders(std::vector<std::string> folders,
                             EntryChoice choice) {
    (void)folders;
    (void)choice;
  }
  virtual void EndWalk() {}

  // Runs `job` with the file system to use on a thread the caller need not
  // wait for, where this file system has one (a reader for callers), and
  // at once on the caller's thread where it has none. A job may wait in the
  // kernel for as long as a hung file system likes: the caller that gave it
  // may give up on it and go, and so may this object. So `job` must own
  // everything else it touches (copies and shared pointers, never
  // references to the caller's things). host/Errand.h hands back its result
  // through a future.
  virtual void Submit(std::function<void(FileSystem&)> job) { job(*this); }
};

}  // namespace vorandelix::host
