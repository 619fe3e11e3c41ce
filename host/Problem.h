#pragma once

#include <string>
#include <system_error>

namespace vorandelix::host {

// Failures that have no code of the system's own. Everything else the host
// reports is the system's code: an errno value in the generic category, or
// on Windows the system's error number in the host's own category, which
// maps the common ones onto std::errc. The windows put codes into words.
enum class Problem {
  NoFileName = 1,   // a file was to be written, and no name was given
  NotOrdinaryFile,  // the name is a device, a pipe or a socket, not a file
  FolderMissing,    // the folder a file was to be written into is not there
  ReadOnlyFile,     // the file is marked read-only
  Unexpected,       // a fault of the program's own, with no code to say more
  WriteOnlyFile,    // to be written in place, and its old contents cannot be read
  NoSafetyCopy,     // to be written in place, and no copy of it could be made
  UntrustedLink,    // a link another user left in a shared sticky folder
};

// The category of Problem codes. Its messages name the problem for logs and
// test output; they are not meant for the user.
inline const std::error_category& ProblemCategory() {
  class Category final : public std::error_category {
   public:
    const char* name() const noexcept override { return "vorandelix"; }
    std::string message(int value) const override {
      switch (static_cast<Problem>(value)) {
        case Problem::NoFileName: return "NoFileName";
        case Problem::NotOrdinaryFile: return "NotOrdinaryFile";
        case Problem::FolderMissing: return "FolderMissing";
        case Problem::ReadOnlyFile: return "ReadOnlyFile";
        case Problem::Unexpected: return "Unexpected";
        case Problem::WriteOnlyFile: return "WriteOnlyFile";
        case Problem::NoSafetyCopy: return "NoSafetyCopy";
        case Problem::UntrustedLink: return "UntrustedLink";
      }
      return "Problem " + std::to_string(value);
    }
  };
  static const Category category;
  return category;
}

inline std::error_code make_error_code(Problem problem) {
  return {static_cast<int>(problem), ProblemCategory()};
}

}  // namespace vorandelix::host

template <>
struct std::is_error_code_enum<vorandelix::host::Problem> : std::true_type {};
