#pragma once

// A file's extended attributes (its ACLs and security labels among them),
// copied from the old list file to the new one that replaces it.

#include <sys/types.h>

#include <cstddef>

namespace vorandelix::host {

// A file whose extended attributes are read: an open file, or a path whose
// last part is not followed should it be a link. The old list file is read
// by its path, so that saving needs no second descriptor, which a process
// short of them may not have.
struct AttributeSource {
  int fd = -1;
  const char* path = nullptr;

  ssize_t List(char* names, std::size_t size) const;
  ssize_t Get(const char* name, void* value, std::size_t size) const;
};

// Gives `to` exactly the extended attributes of `from`, ACLs included, and
// drops those it got from its folder (a default ACL, say). False when that
// cannot be done: a user may not set every kind of attribute.
bool CopyAttributes(AttributeSource from, int to);

}  // namespace vorandelix::host
