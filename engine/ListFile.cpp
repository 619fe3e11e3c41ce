/*
 * Converts between a list text (one full path a line, platform line ends) and the file that holds
 * it, which is either the text as it is or a playlist with a header. Saving goes through
 * ListFileText, which for a playlist may write each path relative to the playlist's folder using
 * FolderOf and RelativePath. Opening goes through ListFromFileText, which drops comment and blank
 * lines and makes relative lines full again with ResolvedPath. It also sets relativePaths when any
 * line was relative, so the next save writes them the same way. Root and separator rules differ
 * between Windows and other platforms, and all path helpers share them.
 */
#include "ListFile.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "host/Platform.h"
#include "host/Utf8.h"

namespace vorandelix::engine {
namespace {

constexpr std::string_view kHeader = "#EXTM3U";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t k = 0; k < end.size(); ++k) {
    // Only `text` is lowered, so `end` must already be in lower case, as ".m3u8" and ".m3u" are.
    if (Lower(text[text.size() - end.size() + k]) != end[k]) return false;
  }
  return true;
}

#ifdef _WIN32
// Playlists made elsewhere may use either; the list uses the platform's.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
// Names differ only in case on Windows; ASCII folding is enough to tell
// whether two paths share their folders in all that matters here.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (Lower(a[k]) != Lower(b[k])) return false;
  }
  return true;
}
// The length of the root of `path`: "C:\" (3), "\\server\share\" (up to
// after the share's separator), or 0 for a path that is not full.
std::size_t RootLength(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // For "\\srv\share\a" the first pass stops after "srv\" (6), the second after "share\" (12),
    // so the root is 12 bytes.
    std::size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return 0;
}
#else
bool IsSeparator(char c) { return c == '/'; }
bool SameName(std::string_view a, std::string_view b) { return a == b; }
std::size_t RootLength(std::string_view path) {
  return !path.empty() && path[0] == '/' ? 1 : 0;
}
#endif

// Empty pieces from doubled or trailing separators are skipped: "a//b/" gives "a" and "b".
std::vector<std::string_view> Parts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// `root` must be empty or end with a separator, since none is put between it and the first part.
std::string Joined(std::string root, const std::vector<std::string_view>& parts) {
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) root += host::kPathSeparator;
    root += parts[k];
  }
  return root;
}

// "scheme://...": an address a player fetches, not a path.
bool IsAddress(std::string_view line) {
  const std::size_t colon = line.find("://");
  if (colon == std::string_view::npos || colon < 2) return false;
  for (std::size_t k = 0; k < colon; ++k) {
    const char c = Lower(line[k]);
    if (!((c >= 'a' && c <= 'z') || (k > 0 && ((c >= '0' && c <= '9') || c == '+' ||
                                               c == '-' || c == '.')))) {
      return false;
    }
  }
  return true;
}

// Calls `line` with every line of `text`, without its line end ("\n", or
// "\r\n"); the empty piece after the last line end is no line.
template <class Line>
void EachLine(std::string_view text, Line&& line) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(at, end - at);
    // Only one '\r' is removed, so a "\r\n" line end leaves no trace in the line.
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    line(piece);
    at = end + 1;
  }
}

bool Blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

ListFile ListFileNamed(std::string name) {
  // Only ".m3u8" picks the playlist format here, while reading also takes ".m3u" as a playlist.
  const ListFormat format = EndsWithNoCase(name, ".m3u8") ? ListFormat::M3u8 : ListFormat::Plain;
  return {.name = std::move(name), .format = format, .relativePaths = false};
}

std::string FolderOf(std::string_view file) {
  const std::size_t root = RootLength(file);
  // The name is cut off first, then the separators before it, never into the root: "/a//b.jpg"
  // gives "/a", and "/b.jpg" gives "/".
  std::size_t end = file.size();
  while (end > root && !IsSeparator(file[end - 1])) --end;
  while (end > root && IsSeparator(file[end - 1])) --end;
  return std::string(file.substr(0, end));
}

std::string RelativePath(std::string_view path, std::string_view folder) {
  const std::size_t pathRoot = RootLength(path);
  const std::size_t folderRoot = RootLength(folder);
  if (pathRoot == 0 || folderRoot == 0 ||
      !SameName(path.substr(0, pathRoot), folder.substr(0, folderRoot))) {
    return std::string(path);
  }
  const std::vector<std::string_view> to = Parts(path.substr(pathRoot));
  const std::vector<std::string_view> from = Parts(folder.substr(folderRoot));
  std::size_t common = 0;
  // The last part of `to` is the file's name and never counts as a shared folder. For "/p/a/x.jpg"
  // in "/p/b", one part is shared, giving "../a/x.jpg".
  while (common < from.size() && common + 1 < to.size() && SameName(from[common], to[common])) {
    ++common;
  }
  // Sharing no more than the root, the two are not of one library: a
  // playlist moved with its library would find such a file no better.
  if (common == 0) return std::string(path);
  std::string relative;
  for (std::size_t k = common; k < from.size(); ++k) {
    relative += "..";
    relative += host::kPathSeparator;
  }
  relative += Joined({}, {to.begin() + static_cast<std::ptrdiff_t>(common), to.end()});
  // "./" in front keeps a name starting with '#' from being read back as a comment line.
  if (!relative.empty() && relative.front() == '#') {
    relative.insert(0, 1, host::kPathSeparator);
    relative.insert(0, 1, '.');
  }
  return relative;
}

std::string ResolvedPath(std::string_view line, std::string_view folder) {
  // A rooted line or an address is returned unchanged; everything else is resolved against
  // `folder`.
  if (RootLength(line) > 0 || IsAddress(line)) return std::string(line);
  std::size_t root = RootLength(folder);
  std::string base(folder.substr(0, root));
#ifdef _WIN32
  // "\x.jpg": on the playlist's own drive.
  if (!line.empty() && IsSeparator(line[0])) {
    // The root's final separator is dropped and a backslash put back, so "C:/" becomes "C:\". A
    // folder without a root gives just "\".
    std::string drive = base.empty() ? std::string() : base.substr(0, base.size() - 1);
    for (char& c : drive) {
      if (c == '/') c = '\\';
    }
    return Joined(drive + '\\', Parts(line));
  }
#endif
  std::vector<std::string_view> parts = Parts(folder.substr(root));
  for (std::string_view part : Parts(line)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." at the top is dropped instead of leaving the root: "../../x" in "/a" becomes "/x".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return Joined(std::move(base), parts);
}

std::string ListFileText(std::string_view list, const ListFile& file) {
  if (file.format == ListFormat::Plain) return std::string(list);
  const std::string folder = FolderOf(file.name);
  std::string text(kHeader);
  text += host::kLineEnd;
  // The header is counted in the reserved size, so most lists are built without growing the string
  // again.
  text.reserve(list.size() + text.size());
  EachLine(list, [&](std::string_view line) {
    if (line.empty()) return;
    // EachLine strips either line end, so every written line ends with the platform's line end.
    text += file.relativePaths ? RelativePath(line, folder) : std::string(line);
    text += host::kLineEnd;
  });
  return text;
}

bool IsListText(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    // A NUL is rejected before decoding; a zero length from DecodeUtf8 is taken as bytes that do
    // not decode.
    if (bytes[at] == '\0') return false;
    const host::CodePoint point = host::DecodeUtf8(bytes, at);
    if (point.length == 0) return false;
    at += point.length;
  }
  return true;
}

OpenedList ListFromFileText(std::string_view bytes, const std::string& fileName) {
  // A byte order mark is no part of the first line.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The header is checked after the byte order mark is gone, so a marked playlist is still
  // recognised by its first line.
  const bool playlist = bytes.starts_with(kHeader) || EndsWithNoCase(fileName, ".m3u8") ||
                        EndsWithNoCase(fileName, ".m3u");
  OpenedList opened;
  opened.file = {.name = fileName,
                 .format = playlist ? ListFormat::M3u8 : ListFormat::Plain,
                 .relativePaths = false};
  opened.text.reserve(bytes.size());
  // Plain lists resolve nothing, so they need no folder.
  const std::string folder = playlist ? FolderOf(fileName) : std::string();
  EachLine(bytes, [&](std::string_view line) {
    if (playlist) {
      // This skips the header, any other '#' line and blank lines; none of them counts in `lines`.
      if (Blank(line) || line.front() == '#') return;
      if (RootLength(line) == 0 && !IsAddress(line)) {
        // A single relative line is enough to make a later save write relative paths again.
        opened.file.relativePaths = true;
        opened.text += ResolvedPath(line, folder);
      } else {
        opened.text += line;
      }
    } else {
      opened.text += line;
    }
    opened.text += host::kLineEnd;
    ++opened.lines;
  });
  return opened;
}

}  // namespace vorandelix::engine
