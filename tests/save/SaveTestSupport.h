#pragma once

// What the saving tests share: files written and read back whole, a folder
// taken down to its contents, the engine with a scripted stand-in for the
// windows on the real file system, and saving as a user without privileges.

#include <gtest/gtest.h>
#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/AddFiles.h"
#include "host/linux/PosixFileSystem.h"
#include "support/FakeView.h"
#include "support/TreeBuilder.h"
#include "support/Unprivileged.h"

namespace vorandelix::testing {

namespace fs = std::filesystem;
using engine::EngineView;
using engine::ListEngine;

// --- Fixture helpers ---------------------------------------------------------

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
  ASSERT_TRUE(out.good()) << path;
}

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Everything under `folder`, hidden entries included, as relative path ->
// contents ("<folder>" for folders): a failed save must leave all of it, and
// no stray temporary file, behind.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else {
      entries[name] = ReadFile(entry.path().string()).value_or("<unreadable>");
    }
  }
  return entries;
}

inline std::string Describe(const std::map<std::string, std::string>& entries) {
  std::string text;
  for (const auto& [name, contents] : entries) {
    text += "  " + name + ": " + contents.substr(0, 40) + "\n";
  }
  return text;
}

// --- Stand-ins ---------------------------------------------------------------

class ByteCollator : public host::TextCollator {
 public:
  int Compare(std::string_view a, std::string_view b) const override {
    return a.compare(b);
  }
};

// The real file system, except that it can refuse writes into one folder the
// way a read-only folder does (root may write anywhere whatever the
// permission bits say, and these tests may run as root), and that writing a
// file in place can fail part-way the way a disk does that is pulled out or
// goes bad: no real device fails on cue, and certainly not twice in a row.
class ReadOnlyFolderFileSystem : public host::PosixFileSystem {
 public:
  using PosixFileSystem::ReplaceFile;
  std::string readOnlyFolder;
  // How many of the next writes in place fail, half-way through.
  int failingWrites = 0;
  int writesInPlace = 0;

  std::error_code ReplaceFile(const std::string& path, std::string_view contents,
                              std::string& keptCopy) override {
    if (!readOnlyFolder.empty() && path.rfind(readOnlyFolder + "/", 0) == 0) {
      return host::ErrnoError(EACCES);
    }
    return PosixFileSystem::ReplaceFile(path, contents, keptCopy);
  }

 protected:
  bool OverwriteInPlace(int fd, std::string_view contents) override {
    ++writesInPlace;
    if (failingWrites == 0) return PosixFileSystem::OverwriteInPlace(fd, contents);
    --failingWrites;
    // What got out before the disk went: half of it, over the start.
    if (pwrite(fd, contents.data(), contents.size() / 2, 0) < 0) return false;
    errno = EIO;
    return false;
  }
};

struct Program {
  ReadOnlyFolderFileSystem files;
  ByteCollator collator;
  FakeView view;
  ListEngine engine{files, collator, view};

  void SaveList() { engine.SaveList(); }
  void SaveListAs() { engine.SaveListAs(); }
};

// --- Saving as another user ------------------------------------------------------

enum class Saver {
  Self,         // the user the tests run as
  Unprivileged  // nobody when the tests run as root, else the test's user
};

// Saves as `saver`. As root, the save for an unprivileged user runs in a
// child process that has given up root for good.
inline std::error_code SaveAs(Saver saver, const std::string& path, const std::string& contents) {
  if (saver == Saver::Self || geteuid() != 0) {
    host::PosixFileSystem files;
    return files.ReplaceFile(path, contents);
  }
  const std::optional<std::string> answer = testing::AsUnprivilegedUser([&] {
    host::PosixFileSystem files;
    const std::error_code error = files.ReplaceFile(path, contents);
    // The code, by its category's name and its value.
    return error ? std::string(error.category().name()) + " " + std::to_string(error.value())
                 : std::string("0");
  });
  if (!answer) {
    ADD_FAILURE() << "could not save as a user without privileges";
    return host::Problem::Unexpected;
  }
  if (*answer == "0") return {};
  const std::size_t space = answer->find(' ');
  const std::string category = answer->substr(0, space);
  const int value = space == std::string::npos ? 0 : std::atoi(answer->c_str() + space + 1);
  if (category == std::generic_category().name()) return {value, std::generic_category()};
  if (category == host::ProblemCategory().name()) return {value, host::ProblemCategory()};
  ADD_FAILURE() << "the saving child said: " << *answer;
  return host::Problem::Unexpected;
}

// Gives a path (a link itself, not what it leads to) to another owner; only
// root can.
inline void Chown(const std::string& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path << ": " << std::strerror(errno);
}

}  // namespace vorandelix::testing
