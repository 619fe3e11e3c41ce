#pragma once

#include <cerrno>
#include <system_error>

namespace vorandelix::host {

// The code of a failed system call that set errno.
inline std::error_code ErrnoError(int error) {
  return {error, std::generic_category()};
}

}  // namespace vorandelix::host
