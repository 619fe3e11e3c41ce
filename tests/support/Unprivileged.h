#pragma once

// Running part of a test as a user without privileges, on Linux: to root
// every folder is searchable and every file writable, so a run as root
// alone would miss what other users meet.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace vorandelix::testing {

// The user without privileges: "nobody", with its group.
struct UnprivilegedUser {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

inline UnprivilegedUser Nobody() {
  UnprivilegedUser user;
  if (const passwd* entry = getpwnam("nobody")) {
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
  }
  return user;
}

// Runs `work` as a user without privileges and returns what it returned.
// Run as root, the tests do it in a child process that gives root up for
// good first. Nothing when that failed.
inline std::optional<std::string> AsUnprivilegedUser(
    const std::function<std::string()>& work) {
  if (geteuid() != 0) return work();
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(ends[0]);
    const UnprivilegedUser user = Nobody();
    if (setgroups(0, nullptr) != 0 || setresgid(user.gid, user.gid, user.gid) != 0 ||
        setresuid(user.uid, user.uid, user.uid) != 0) {
      _exit(2);
    }
    const std::string text = work();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(ends[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace vorandelix::testing
