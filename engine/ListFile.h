#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorandelix::engine {

// How a list is written to its file.
//   Plain: the list text exactly as the user sees it, full paths, one a
//     line. Slideshow programs read such lists relative to their own
//     current folder, so the paths stay full.
//   M3u8: a playlist: "#EXTM3U", then one path a line, UTF-8. Players read
//     relative paths in it against the playlist's own folder, so they may
//     be written relative to it: the playlist then goes along when the
//     whole library moves.
enum class ListFormat { Plain, M3u8 };

// The file that holds the list, and how it is written there.
struct ListFile {
  std::string name;  // the full path; empty while no file holds the list
  ListFormat format = ListFormat::Plain;
  // M3u8 only: paths below the playlist's folder (or beside it) are written
  // relative to it.
  bool relativePaths = false;
  friend bool operator==(const ListFile&, const ListFile&) = default;
};

// The format a file of this name is written in when nothing else says:
// M3u8 for names ending in ".m3u8" (in any case), else Plain.
ListFile ListFileNamed(std::string name);

// The folder that holds `file`, without a separator at its end (but "/" and
// "C:\" for a file at the top).
std::string FolderOf(std::string_view file);

// `path` as written in a playlist in `folder`: relative to it when both are
// full paths on the same drive (or share) below the same top folder, such
// as "../x/y.jpg" for a file in a folder beside it; the full path
// otherwise. The result never starts with '#', which would make it a
// comment.
std::string RelativePath(std::string_view path, std::string_view folder);

// A line of a playlist in `folder` as the full path it stands for: a
// relative one is resolved against the folder ("." and ".." taken away);
// full paths and addresses ("https://...") stay as they are.
std::string ResolvedPath(std::string_view line, std::string_view folder);

// The text written to `file` for the list text `list` (lines ending with
// the platform's line end, the last one possibly without). Plain: the list
// text unchanged. M3u8: the header and the list's lines, empty lines left
// out, every line ending with the platform's line end.
std::string ListFileText(std::string_view list, const ListFile& file);

// True when `bytes` can be a list file: UTF-8 without NUL bytes.
bool IsListText(std::string_view bytes);

// A list file read back into a list text, with what Save List needs to
// write it the same way again.
struct OpenedList {
  std::string text;  // lines ending with the platform's line end
  ListFile file;
  std::int64_t lines = 0;  // the lines in `text`
};

// The list held by `bytes`, the contents of the list file `fileName`
// (which IsListText accepts). A playlist (a file starting with "#EXTM3U",
// or named ".m3u8" or ".m3u") loses its '#' lines and its empty ones, and
// its relative paths are resolved against its folder; its file is written
// relative again when any path in it was relative. A plain list keeps its
// lines as they are. Either way a line may end in "\r\n" or "\n".
OpenedList ListFromFileText(std::string_view bytes, const std::string& fileName);

}  // namespace vorandelix::engine
