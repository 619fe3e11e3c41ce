#pragma once

// Small real trees in fresh temporary folders, for the tests of every part
// that reads or writes real folders. Standard C++ only: the same builder
// serves the tests on Windows, where paths are given and shown with
// backslashes, and names beyond ASCII take their UTF-16 form.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace vorandelix::testing {

// Makes a fresh folder under the system's temporary folder (only its owner
// may enter it), files, folders and links in it by relative path, and
// removes it all at the end, write-protected parts included.
//
// Paths are UTF-8 text, as the program's own paths are. Relative paths may
// use "/" on every system; Path() gives them in the system's own form.
// A tree that cannot be made throws std::filesystem::filesystem_error: a
// test must not go on against a tree that is not the one it describes.
class TreeBuilder {
 public:
  static constexpr char kSeparator =
      static_cast<char>(std::filesystem::path::preferred_separator);

  TreeBuilder() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    std::mt19937_64 random{std::random_device{}()};
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path root =
          temp / ("vorandelix-test-" + std::to_string(random() % 100000000));
      if (std::filesystem::create_directory(root, error)) {
        try {
          std::filesystem::permissions(root, std::filesystem::perms::owner_all);
          std::filesystem::path shown = root;
          // Where the temporary folder is reached through a link, the tree
          // is given by its own path, as the program shows it once opened.
          if constexpr (!kWide) shown = std::filesystem::canonical(root);
          root_ = Text(shown.make_preferred());
        } catch (...) {
          Remove(root);
          throw;
        }
        return;
      }
      if (error) break;  // not a name taken, but a folder that cannot be made
    }
    throw std::filesystem::filesystem_error(
        "cannot make a temporary folder", temp,
        error ? error : std::make_error_code(std::errc::file_exists));
  }
  ~TreeBuilder() { Remove(FsPath(root_)); }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  const std::string& Root() const { return root_; }
  // `relative` below the root, in the system's form; the root itself for
  // "".
  std::string Path(const std::string& relative) const {
    if (relative.empty()) return root_;
    std::string path = root_ + kSeparator + relative;
    for (char& c : path) {
      if (c == '/') c = kSeparator;
    }
    return path;
  }

  TreeBuilder& Folder(const std::string& relative) {
    std::filesystem::create_directories(FsPath(Path(relative)));
    return *this;
  }
  // Creates the file and any folders above it.
  TreeBuilder& File(const std::string& relative, std::string_view contents = "x") {
    const std::filesystem::path path = FsPath(Path(relative));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) {
      throw std::filesystem::filesystem_error(
          "cannot write a file of the tree", path, std::make_error_code(std::errc::io_error));
    }
    return *this;
  }
  // A symbolic link at `relative` to `target`, which is kept as given
  // (relative to the link's folder, or absolute).
  TreeBuilder& Link(const std::string& relative, const std::string& target) {
    std::filesystem::create_symlink(FsPath(target), FsPath(Path(relative)));
    return *this;
  }

  // The file system's path for UTF-8 text, and back. Where the system's
  // names are bytes, the bytes as they are, UTF-8 or not.
  static std::filesystem::path FsPath(const std::string& text) {
    if constexpr (kWide) {
      return std::filesystem::path(std::u8string(text.begin(), text.end()));
    } else {
      return std::filesystem::path(text);
    }
  }
  static std::string Text(const std::filesystem::path& path) {
    if constexpr (kWide) {
      const std::u8string text = path.u8string();
      return std::string(text.begin(), text.end());
    } else {
      return path.string();
    }
  }

 private:
  static constexpr bool kWide =
      std::is_same_v<std::filesystem::path::value_type, wchar_t>;

  // Removes `path` and everything below it. A link goes as a link (whatever
  // it leads to stays); a folder or file that refuses is made writable
  // first. Errors are ignored: what cannot be removed stays behind.
  static void Remove(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::remove(path, error) || !error) return;
    if (fs::symlink_status(path, error).type() == fs::file_type::symlink) return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    if (fs::is_directory(fs::symlink_status(path, error))) {
      std::vector<fs::path> entries;
      for (auto it = fs::directory_iterator(path, error); !error && it != fs::directory_iterator();
           it.increment(error)) {
        entries.push_back(it->path());
      }
      for (const fs::path& entry : entries) Remove(entry);
    }
    fs::remove(path, error);
  }

  std::string root_;
};

}  // namespace vorandelix::testing
