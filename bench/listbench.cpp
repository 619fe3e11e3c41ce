// Runs one build of the list engine without windows, as the program would
// with the same settings, and reports how long it took.
//
//   listbench --folder DIR [--parent] [--levels LIST] [--pattern GLOB]
//             [--append FILE] [--out FILE]
//
// Exits 0 when the list was built (folders that could not be read are
// reported and skipped, as in the program), 1 when it was not or a file
// could not be read or written, 2 on a wrong command line. --out is written
// only when the list was built; otherwise it is left as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AddFiles.h"
#include "host/linux/IcuCollator.h"
#include "host/linux/PosixFileSystem.h"

namespace {

using vorandelix::engine::EngineView;
using vorandelix::engine::LevelBox;

// The windows' half of a build, with nobody watching.
class HeadlessView : public vorandelix::engine::NullEngineView {
 public:
  std::string folder;
  bool parent = false;
  bool levels[4] = {true, false, false, false};
  std::string pattern = "*.jpg";
  std::string list;
  vorandelix::engine::BuildReport report;

  std::string StartFolder() override { return folder; }
  bool IncludeParent() override { return parent; }
  bool LevelChecked(LevelBox box) override {
    return levels[static_cast<int>(box)];
  }
  std::string FilePattern() override { return pattern; }
  std::string_view ListText() override { return list; }
  void SetListText(std::string text) override { list = std::move(text); }
  void AppendListText(std::string text) override {
    if (list.empty()) {
      list = std::move(text);
    } else {
      list += text;
    }
  }
  void BuildEnded(const vorandelix::engine::BuildReport& r) override { report = r; }
};

// What went wrong, in a line or a few, for the terminal.
void PrintProblems(const vorandelix::engine::BuildReport& report) {
  using vorandelix::engine::BuildEnd;
  using vorandelix::engine::BuildFailure;
  if (report.end == BuildEnd::Refused || report.end == BuildEnd::Failed) {
    std::cerr << "listbench: the list could not be built";
    switch (report.failure) {
      case BuildFailure::NoFolder: std::cerr << ": no folder given"; break;
      case BuildFailure::FolderNameNotText:
        std::cerr << ": the folder's name cannot be part of a list line"; break;
      case BuildFailure::FolderUnreadable:
        std::cerr << ": cannot read " << report.folder << ": " << report.reason; break;
      case BuildFailure::NotAFolder:
        std::cerr << ": " << report.folder << " is not a folder"; break;
      case BuildFailure::PatternRefused:
        std::cerr << ": \"" << report.pattern << "\" is not a file pattern"; break;
      case BuildFailure::OutOfMemory: std::cerr << ": out of memory"; break;
      case BuildFailure::Other: std::cerr << ": " << report.reason; break;
      case BuildFailure::None: break;
    }
    std::cerr << "\n";
  }
  for (const auto& unreadable : report.unreadable) {
    std::cerr << "listbench: skipped " << unreadable.folder << ": "
              << unreadable.reason << "\n";
  }
  if (report.namesLeftOut > 0) {
    std::cerr << "listbench: left out " << report.namesLeftOut
              << " names that cannot be list lines\n";
  }
}

int Usage() {
  std::cerr << "usage: listbench --folder DIR [--parent] [--levels LIST] "
               "[--pattern GLOB] [--append FILE] [--out FILE]\n"
               "  LIST: comma list of 1, 2, 3, all; or none (default 1)\n";
  return 2;
}

bool ParseLevels(const std::string& text, bool (&levels)[4]) {
  for (bool& l : levels) l = false;
  if (text == "none") return true;
  std::stringstream in(text);
  std::string item;
  bool any = false;
  while (std::getline(in, item, ',')) {
    any = true;
    if (item == "1") {
      levels[0] = true;
    } else if (item == "2") {
      levels[1] = true;
    } else if (item == "3") {
      levels[2] = true;
    } else if (item == "all") {
      // As the "All Sub-Folders" box does, it ticks the other three too.
      for (bool& l : levels) l = true;
    } else {
      return false;
    }
  }
  return any;
}

// The whole of the file at `path` in `text`; false with the reason in `why`
// when it cannot be read (missing, a folder, no permission).
bool ReadWholeFile(const std::string& path, std::string& text,
                   std::string& why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = vorandelix::host::ErrorText(errno);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a file";
    ok = false;
  } else if (!ok) {
    why = vorandelix::host::ErrorText(errno);
  }
  text.clear();
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = vorandelix::host::ErrorText(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else {
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  HeadlessView view;
  std::string appendFrom, outFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      return i + 1 < argc ? argv[++i] : nullptr;
    };
    const char* v = nullptr;
    if (arg == "--parent") {
      view.parent = true;
    } else if (arg == "--folder" && (v = value())) {
      view.folder = v;
    } else if (arg == "--levels" && (v = value())) {
      if (!ParseLevels(v, view.levels)) return Usage();
    } else if (arg == "--pattern" && (v = value())) {
      view.pattern = v;
    } else if (arg == "--append" && (v = value())) {
      appendFrom = v;
    } else if (arg == "--out" && (v = value())) {
      outFile = v;
    } else {
      return Usage();
    }
  }
  if (view.folder.empty()) return Usage();

  if (!appendFrom.empty()) {
    std::string why;
    if (!ReadWholeFile(appendFrom, view.list, why)) {
      std::cerr << "listbench: cannot read " << appendFrom << ": " << why
                << "\n";
      return 1;
    }
  }

  vorandelix::host::PosixFileSystem files;
  vorandelix::host::IcuCollator collator;
  vorandelix::engine::ListEngine engine(files, collator, view);

  const auto start = std::chrono::steady_clock::now();
  engine.BuildList(std::string(), appendFrom.empty() ? "" : "append");
  const std::chrono::duration<double> seconds =
      std::chrono::steady_clock::now() - start;

  PrintProblems(view.report);
  if (view.report.end != vorandelix::engine::BuildEnd::Finished) {
    if (!outFile.empty()) {
      std::cerr << "listbench: " << outFile << " is left as it was\n";
    }
    return 1;
  }
  if (!outFile.empty()) {
    if (const vorandelix::host::IoError error =
            files.ReplaceFile(outFile, view.list)) {
      std::cerr << "listbench: cannot write " << outFile << ": "
                << error.reason << "\n";
      return 1;
    }
  }
  std::printf("files=%lld folders=%zu seconds=%.3f\n",
              static_cast<long long>(engine.FileCount()),
              engine.FolderList().size(), seconds.count());
  return 0;
}
