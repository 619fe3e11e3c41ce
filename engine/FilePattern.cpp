/*
 * Parses a ';'-separated list of case-folded globs and tests file names against them. Parse splits
 * the text, trims spaces, folds each glob with the collator or ASCII-only, and marks globs that
 * match everything or are a '*' followed by a literal. Matches tries the globs in order, returning
 * on the first hit. A non-ASCII name is folded by the collator lazily, at most once per call, into
 * a member buffer reused across calls.
 */
#include "FilePattern.h"

#include <algorithm>

namespace vorandelix::engine {
namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    // Bytes 0x80 and above belong to multi-byte UTF-8 characters, so only a text with none of them
    // can be folded byte by byte.
    return static_cast<unsigned char>(c) < 0x80;
  });
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of the UTF-8 character that starts at name[i]; a stray byte counts
// as one character.
std::size_t CharLength(std::string_view name, std::size_t i) {
  std::size_t n = 1;
  while (i + n < name.size() && IsContinuationByte(name[i + n])) ++n;
  return n;
}

bool EqualsFoldedSuffix(std::string_view name, std::string_view foldedSuffix) {
  if (name.size() < foldedSuffix.size()) return false;
  // Only the last foldedSuffix.size() bytes are compared; each name byte is folded, the suffix
  // already is.
  const char* tail = name.data() + (name.size() - foldedSuffix.size());
  for (std::size_t i = 0; i < foldedSuffix.size(); ++i) {
    if (FoldAscii(tail[i]) != foldedSuffix[i]) return false;
  }
  return true;
}

// Wildcard match with one backtracking point per '*', linear in practice.
bool GlobMatches(std::string_view glob, std::string_view name) {
  std::size_t g = 0, n = 0;
  // starG is the last '*' seen and starN where that star's run ends; on a mismatch the star takes
  // one more character. Example: "*.jpg" against "a.jpg": '.' fails at 'a', starN becomes 1, then
  // ".jpg" matches and g reaches 5, the glob's size.
  std::size_t starG = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == '*') {
      starG = g++;
      starN = n;
    } else if (g < glob.size() && glob[g] == '?') {
      ++g;
      // '?' takes a whole UTF-8 character, not one byte.
      n += CharLength(name, n);
    } else if (g < glob.size() && glob[g] == FoldAscii(name[n])) {
      ++g;
      ++n;
    } else if (starG != std::string_view::npos) {
      g = starG + 1;
      starN += CharLength(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

}  // namespace

std::optional<FilePattern> FilePattern::Parse(
    std::string_view text, PatternProblem* problem,
    const host::TextCollator* folding) {
  auto refuse = [&](PatternProblem why) -> std::optional<FilePattern> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  if (problem) *problem = PatternProblem::None;
  // A slash or backslash anywhere refuses the whole text.
  if (text.find_first_of("/\\") != std::string_view::npos) {
    return refuse(PatternProblem::HasSeparator);
  }
  FilePattern pattern;
  pattern.text_ = std::string(text);
  pattern.folding_ = folding;
  std::size_t start = 0;
  // `<=` reads the piece after the last ';'; pieces left empty after trimming, as in "*.jpg;;",
  // are skipped.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) {
      Glob glob;
      if (folding != nullptr) {
        folding->FoldCase(part, glob.folded);
      } else {
        glob.folded.reserve(part.size());
        for (char c : part) glob.folded.push_back(FoldAscii(c));
      }
      glob.matchesAll = glob.folded == "*.*" ||
                        std::all_of(glob.folded.begin(), glob.folded.end(),
                                    [](char c) { return c == '*'; });
      // "*.jpg" gives suffix ".jpg"; "*" alone or "*a?" is not a simple suffix.
      if (glob.folded.size() > 1 && glob.folded[0] == '*' &&
          glob.folded.find_first_of("*?", 1) == std::string::npos) {
        glob.simpleSuffix = true;
        glob.suffix = glob.folded.substr(1);
      }
      pattern.globs_.push_back(std::move(glob));
    }
    start = end + 1;
  }
  // Text such as ";" or "  " leaves no globs.
  if (pattern.globs_.empty()) {
    return refuse(PatternProblem::Empty);
  }
  return pattern;
}

bool FilePattern::Matches(std::string_view name) const {
  // Most names are ASCII, which the match folds as it goes; any other is
  // folded whole first, once.
  std::string_view folded = name;
  // Without a collator the name is never folded whole; the matchers fold ASCII letters themselves.
  bool foldedYet = folding_ == nullptr;
  auto foldedName = [&] {
    if (!foldedYet) {
      foldedYet = true;
      if (!IsAscii(name)) {
        folding_->FoldCase(name, foldedName_);
        folded = foldedName_;
      }
    }
    return folded;
  };
  for (const Glob& glob : globs_) {
    if (glob.matchesAll) return true;
    if (glob.simpleSuffix) {
      // Only the end of the name counts; when it is ASCII the rest may be
      // anything. (A folded character never folds into part of another.)
      const bool asciiTail =
          name.size() < glob.suffix.size() ||
          IsAscii(name.substr(name.size() - glob.suffix.size()));
      // A non-ASCII tail is compared only after the collator folds the whole name.
      if (EqualsFoldedSuffix(asciiTail ? name : foldedName(), glob.suffix)) {
        return true;
      }
    } else if (GlobMatches(glob.folded, foldedName())) {
      return true;
    }
  }
  return false;
}

}  // namespace vorandelix::engine
