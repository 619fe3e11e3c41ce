#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "host/Opener.h"

extern char** environ;

namespace vorandelix::host {
namespace {

// xdg-open's exit status when no program handles the file's kind.
constexpr int kNoToolFound = 3;

// The desktop's opener, xdg-open, started on its own; a thread waits for
// its answer, which comes when it has found the program, or (on a bare
// desktop) when that program ends.
class DesktopOpener final : public FileOpener {
 public:
  std::future<OpenAnswer> Open(const std::string& file) override {
    std::promise<OpenAnswer> answer;
    std::future<OpenAnswer> future = answer.get_future();
    const char* arguments[] = {"xdg-open", file.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, "xdg-open", &actions, nullptr,
                                     const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      // Without the desktop's opener itself nothing can be started.
      answer.set_value(OpenAnswer::Failed);
      return future;
    }
    try {
      std::thread([child, answer = std::move(answer)]() mutable {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
          answer.set_value(OpenAnswer::Opened);
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == kNoToolFound) {
          answer.set_value(OpenAnswer::NoProgram);
        } else {
          answer.set_value(OpenAnswer::Failed);
        }
      }).detach();
    } catch (const std::system_error&) {
      // No thread to wait with: the opener runs, and its child is reaped
      // by nobody until the program ends. Its answer is taken for a yes.
      std::promise<OpenAnswer> taken;
      taken.set_value(OpenAnswer::Opened);
      return taken.get_future();
    }
    return future;
  }
};

}  // namespace

std::unique_ptr<FileOpener> MakeFileOpener() { return std::make_unique<DesktopOpener>(); }

}  // namespace vorandelix::host
