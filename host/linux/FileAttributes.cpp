/*
 * Copies the extended attributes of one file onto another. AttributeSource reads them either by
 * path, not following a final link, or by descriptor when no path is set. CopyAttributes lists the
 * names on both sides, removes from the target each name the source lacks, then writes each source
 * attribute whose value differs. Names and values are read by asking for the size first and asking
 * again while ERANGE reports that the data grew in between.
 */
#include "host/linux/FileAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

namespace vorandelix::host {

ssize_t AttributeSource::List(char* names, std::size_t size) const {
  return path != nullptr ? llistxattr(path, names, size) : flistxattr(fd, names, size);
}

ssize_t AttributeSource::Get(const char* name, void* value, std::size_t size) const {
  return path != nullptr ? lgetxattr(path, name, value, size) : fgetxattr(fd, name, value, size);
}

namespace {

// The names of a file's extended attributes (its ACLs among them), each
// ended by a NUL; nullopt when they cannot be read.
std::optional<std::string> AttributeNames(AttributeSource file) {
  for (;;) {
    const ssize_t size = file.List(nullptr, 0);
    if (size < 0) {
      // A file system without extended attributes has none to copy, so this gives an empty list
      // rather than a failure.
      if (errno == ENOTSUP) return std::string();
      return std::nullopt;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = file.List(names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) return std::nullopt;  // else it grew: ask again
  }
}

std::optional<std::string> AttributeValue(AttributeSource file, const char* name) {
  for (;;) {
    const ssize_t size = file.Get(name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = file.Get(name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

template <typename Each>
void ForEachName(const std::string& names, Each each) {
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    // A last name without its closing NUL ends the walk, so that name is skipped.
    if (end == std::string::npos) break;
    each(names.c_str() + at);
    at = end + 1;
  }
}

}  // namespace

bool CopyAttributes(AttributeSource from, int to) {
  const std::optional<std::string> wanted = AttributeNames(from);
  const std::optional<std::string> present = AttributeNames({.fd = to});
  if (!wanted || !present) return false;
  bool copied = true;
  ForEachName(*present, [&](const char* name) {
    const std::string_view n(name);
    bool keep = false;
    // Each present name is checked against every wanted name.
    ForEachName(*wanted, [&](const char* w) { keep = keep || n == w; });
    // A failed removal does not stop the others; it only makes the result false.
    if (!keep && fremovexattr(to, name) != 0) copied = false;
  });
  ForEachName(*wanted, [&](const char* name) {
    const std::optional<std::string> value = AttributeValue(from, name);
    if (!value) {
      copied = false;
      return;
    }
    // Rewriting an attribute that already holds the same value is skipped, so a label the user
    // could not set does not fail the copy. Where `has` is nullopt, the value is set.
    const std::optional<std::string> has = AttributeValue({.fd = to}, name);
    if (has == value) return;  // a label the folder gave it already
    if (fsetxattr(to, name, value->data(), value->size(), 0) != 0) {
      copied = false;
    }
  });
  return copied;
}

}  // namespace vorandelix::host
