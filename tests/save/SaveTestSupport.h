#pragma once

// What the saving tests share: files written and read back whole, a folder
// taken down to its contents, and the engine with a scripted stand-in for
// the windows on the real file system.

#include <gtest/gtest.h>
#include <errno.h>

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
// way a read-only folder does: root may write anywhere whatever the
// permission bits say, and these tests may run as root.
class ReadOnlyFolderFileSystem : public host::PosixFileSystem {
 public:
  std::string readOnlyFolder;
  std::error_code ReplaceFile(const std::string& path,
                            std::string_view contents) override {
    if (!readOnlyFolder.empty() && path.rfind(readOnlyFolder + "/", 0) == 0) {
      return host::ErrnoError(EACCES);
    }
    return PosixFileSystem::ReplaceFile(path, contents);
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

}  // namespace vorandelix::testing
