#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EngineView.h"
#include "host/TextCollator.h"

namespace vorandelix::engine {

// A file-name pattern such as "*.jpg", or several separated by ';'
// ("*.jpg;*.png"): a name matches when it matches any of them. '*' stands
// for any run of characters and '?' for one character; letter case is
// ignored (every letter's, as `folding` folds it: ASCII letters only without
// it), and "*.*" matches every name, also names without a dot.
class FilePattern {
 public:
  // Returns the pattern, or nothing with `problem` saying why the text is
  // not one (empty, or it names a path rather than files in a folder).
  // `folding` must outlive the pattern.
  static std::optional<FilePattern> Parse(
      std::string_view text, PatternProblem* problem = nullptr,
      const host::TextCollator* folding = nullptr);

  bool Matches(std::string_view name) const;

  const std::string& Text() const { return text_; }

 private:
  struct Glob {
    std::string folded;     // the glob case-folded
    std::string suffix;     // for the common "*<literal>" form: the literal
    bool simpleSuffix = false;
    bool matchesAll = false;
  };
  std::string text_;
  std::vector<Glob> globs_;
  const host::TextCollator* folding_ = nullptr;
  // A name with letters beyond ASCII, folded; reused from name to name.
  mutable std::string foldedName_;
};

}  // namespace vorandelix::engine
