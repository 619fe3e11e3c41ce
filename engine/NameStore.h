#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/LargeMemory.h"

namespace vorandelix::engine {

// The file names the scan keeps for the listing. Names are kept one after
// another, each ended by a NUL (which no file name holds), in large blocks
// that never move: keeping a million names costs neither a heap block per
// folder nor copies of a buffer as it grows, and the names stay where they
// are, so the listing can sort views of them.
class NameStore {
 public:
  // Where one folder's names are.
  struct Span {
    std::size_t firstRun = 0;
    std::size_t runCount = 0;
    std::size_t names = 0;
  };

  // Starts a folder's names; names added before and not ended are dropped.
  void BeginFolder();
  void Add(std::string_view name);
  Span EndFolder();

  // Calls `visit` with each name of `span`, in the order they were added,
  // until it returns false.
  template <typename Visit>
  void ForEach(const Span& span, Visit&& visit) const {
    for (std::size_t r = span.firstRun; r < span.firstRun + span.runCount; ++r) {
      const std::string_view run = runs_[r];
      for (std::size_t start = 0; start < run.size();) {
        const std::size_t end = run.find('\0', start);
        if (!visit(run.substr(start, end - start))) return;
        start = end + 1;
      }
    }
  }

  // Bytes the names of `span` take, NULs included.
  std::size_t Size(const Span& span) const;

  // Gives all the memory back.
  void Clear();

 private:
  void EndRun();

  std::vector<host::LargeBlock> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  // Runs of names that lie together in one block; a folder's names are
  // one run, or several when they did not fit in what was left of a block.
  std::vector<std::string_view> runs_;
  const char* runStart_ = nullptr;
  std::size_t folderFirstRun_ = 0;
  std::size_t folderNames_ = 0;
};

// The names of one listed folder's files, as the scan read them.
struct ScannedFiles {
  bool complete = false;  // the scan read the whole folder
  NameStore::Span names;
  // Kept by a pattern (KeptNames::pattern): the names it takes that cannot
  // be list lines, and those whose paths would be too long.
  std::int64_t leftOut = 0;
  std::int64_t tooLong = 0;
};

// The scan reads every entry of the folders it enters. For those that are
// also listed it keeps the file names, by place in the folder list, so the
// listing need not read the folder a second time: on a large tree that
// second pass would cost as much as the whole scan.
//
// With a pattern, the scan keeps only the names the listing would list by
// it: a folder holds many files the pattern does not take, and they are
// left out while the folder is read rather than after. A listing that
// reads another pattern (changed during the scan) reads the folders again.
struct KeptNames {
  NameStore store;
  std::vector<ScannedFiles> byFolder;  // by place in the folder list
  std::optional<std::string> pattern;  // the text of the pattern kept by
};

}  // namespace vorandelix::engine
