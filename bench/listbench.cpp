// Runs one build of the list engine without windows, as the program would
// with the same settings, and reports how long it took.
//
//   listbench --folder DIR [--parent] [--levels LIST] [--pattern GLOB]
//             [--append FILE] [--out FILE] [--leave-out NAMES]
//             [--order name|taken|folder-taken|shuffle] [--seed N]
//             [--no-read-ahead]
//
// Paths are the system's own: --folder /home/alex/Pictures on Linux,
// --folder C:\Users\alex\Pictures on Windows.
//
// Exits 0 when the list was built (folders that could not be read are
// reported and skipped, as in the program), 1 when it was not, a file could
// not be read or written, or memory ran out, 2 on a wrong command line.
// A relative --folder is taken from the current folder; the list holds full
// paths. "folders=" counts the folders whose files were listed. --out is written
// only when the list was built; otherwise it is left as it was.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AddFiles.h"
#include "host/Host.h"
#include "host/LargeMemory.h"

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
  std::string leaveOut{vorandelix::engine::kDefaultLeaveOut};
  std::string list;
  vorandelix::engine::ListOrder order = vorandelix::engine::ListOrder::Name;
  std::optional<std::uint64_t> seed;
  vorandelix::engine::BuildReport report;

  std::string StartFolder() override { return folder; }
  bool IncludeParent() override { return parent; }
  bool LevelChecked(LevelBox box) override {
    return levels[static_cast<int>(box)];
  }
  std::string FilePattern() override { return pattern; }
  std::string LeaveOutFolders() override { return leaveOut; }
  vorandelix::engine::ListOrder Order() override { return order; }
  std::optional<std::uint64_t> ShuffleSeed() override { return seed; }
  std::string_view ListText() override { return list; }
  void SetListText(std::string text) override { list = std::move(text); }
  void AppendListText(std::string_view text) override { list += text; }
  // A large block, which the program's operator new puts on large pages.
  void ExpectAppend(std::size_t bytes) override { list.reserve(list.size() + bytes); }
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
        std::cerr << ": cannot read " << report.folder << ": " << report.error.message(); break;
      case BuildFailure::NotAFolder:
        std::cerr << ": " << report.folder << " is not a folder"; break;
      case BuildFailure::PatternRefused:
        std::cerr << ": \"" << report.pattern << "\" is not a file pattern"; break;
      case BuildFailure::LeaveOutRefused:
        std::cerr << ": \"" << report.pattern << "\" is not a list of folder names"; break;
      case BuildFailure::OutOfMemory: std::cerr << ": out of memory"; break;
      case BuildFailure::Other: std::cerr << ": " << report.error.message(); break;
      case BuildFailure::None: break;
    }
    std::cerr << "\n";
  }
  for (const auto& unreadable : report.unreadable) {
    std::cerr << "listbench: skipped " << unreadable.folder << ": "
              << unreadable.error.message() << "\n";
  }
  if (!report.alreadyListed.empty()) {
    std::cerr << "listbench: left out " << report.alreadyListed.size()
              << (report.alreadyListed.size() == 1 ? " folder" : " folders")
              << " already listed under another path:";
    for (const std::string& path : report.alreadyListed) {
      std::cerr << "\n  " << path;
    }
    std::cerr << "\n";
  }
  if (report.namesLeftOut > 0) {
    std::cerr << "listbench: left out " << report.namesLeftOut
              << " names that cannot be list lines\n";
  }
  if (report.pathsTooLong > 0) {
    std::cerr << "listbench: left out " << report.pathsTooLong
              << " files whose paths are too long to open\n";
  }
  if (report.foldersLeftOut > 0) {
    std::cerr << "listbench: left out " << report.foldersLeftOut
              << (report.foldersLeftOut == 1 ? " folder" : " folders") << " by name\n";
  }
}

int Usage() {
  std::cerr << "usage: listbench --folder DIR [--parent] [--levels LIST] "
               "[--pattern GLOB] [--append FILE] [--out FILE]\n"
               "       [--leave-out NAMES] [--order ORDER] [--seed N] [--no-read-ahead]\n"
               "  ORDER: name (default), taken, folder-taken or shuffle; a shuffle\n"
               "         without --seed draws one and prints it\n"
               "  NAMES: folder names in the pattern's syntax, neither listed nor entered\n"
               "         (default \"" << vorandelix::engine::kDefaultLeaveOut << "\"; \"\" for none)\n"
               "  LIST: comma list of 1, 2, 3, all; or none (default 1)\n";
  return 2;
}

bool ParseOrder(const std::string& text, vorandelix::engine::ListOrder& order) {
  using vorandelix::engine::ListOrder;
  if (text == "name") {
    order = ListOrder::Name;
  } else if (text == "taken") {
    order = ListOrder::Taken;
  } else if (text == "folder-taken") {
    order = ListOrder::FolderTaken;
  } else if (text == "shuffle") {
    order = ListOrder::Shuffle;
  } else {
    return false;
  }
  return true;
}

// A seed: digits only, and no more than 64 bits hold.
bool ParseSeed(const std::string& text, std::optional<std::uint64_t>& seed) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  seed = value;
  return true;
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
  // The path is UTF-8; on Windows a plain std::string would be taken in the
  // narrow code page.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) {
    why = error.message();
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    why = "it is a folder";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = "it is not a file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "it cannot be opened";
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    why = "it cannot be read";
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  HeadlessView view;
  std::string appendFrom, outFile;
  bool readAhead = true;
  const std::vector<std::string> args =
      vorandelix::host::ProgramArguments(argc, argv);
  const std::size_t count = args.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const char* {
      return i + 1 < count ? args[++i].c_str() : nullptr;
    };
    const char* v = nullptr;
    if (arg == "--parent") {
      view.parent = true;
    } else if (arg == "--folder" && (v = value())) {
      // The list holds full paths, whatever the shell was given.
      view.folder = vorandelix::host::FullPath(v);
    } else if (arg == "--levels" && (v = value())) {
      if (!ParseLevels(v, view.levels)) return Usage();
    } else if (arg == "--pattern" && (v = value())) {
      view.pattern = v;
    } else if (arg == "--leave-out" && (v = value())) {
      view.leaveOut = v;
    } else if (arg == "--order" && (v = value())) {
      if (!ParseOrder(v, view.order)) return Usage();
    } else if (arg == "--seed" && (v = value())) {
      if (!ParseSeed(v, view.seed)) return Usage();
    } else if (arg == "--append" && (v = value())) {
      appendFrom = v;
    } else if (arg == "--out" && (v = value())) {
      outFile = v;
    } else if (arg == "--no-read-ahead") {
      readAhead = false;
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

  const auto files = vorandelix::host::MakeFileSystem(readAhead);
  const auto collator = vorandelix::host::MakeTextCollator();
  vorandelix::engine::ListEngine engine(*files, *collator, view);
  engine.SetPictureDates(vorandelix::host::MakePictureDates());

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
    if (const std::error_code error =
            files->ReplaceFile(outFile, view.list)) {
      std::cerr << "listbench: cannot write " << outFile << ": "
                << error.message() << "\n";
      return 1;
    }
  }
  std::printf("files=%lld folders=%lld seconds=%.3f",
              static_cast<long long>(engine.FileCount()),
              static_cast<long long>(view.report.foldersProcessed),
              seconds.count());
  if (view.order == vorandelix::engine::ListOrder::Shuffle) {
    std::printf(" seed=%llu", static_cast<unsigned long long>(view.report.seed));
  }
  if (view.report.placedByModified > 0 || view.report.withoutDate > 0) {
    std::printf(" by-modified=%lld no-date=%lld",
                static_cast<long long>(view.report.placedByModified),
                static_cast<long long>(view.report.withoutDate));
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vorandelix::host::GiveBackLargeBlocks();  // as the program does
  // Out of memory outside the build itself (reading --append, starting
  // up): a plain message and exit 1, as for any other failure. No text is
  // made on the way: there may be no memory for it.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("listbench: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fputs("listbench: ", stderr);
    std::fputs(e.what(), stderr);
    std::fputs("\n", stderr);
  }
  return 1;
}
