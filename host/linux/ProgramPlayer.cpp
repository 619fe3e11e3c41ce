#include "host/linux/ProgramPlayer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/linux/Descriptor.h"
#include "host/linux/Errno.h"

namespace vorandelix::host {
namespace {

// Starts argv[0] (a full path) detached, with `input` as its standard input,
// through a watcher that removes `copy` once the program has ended. Returns
// the reason it could not be started, if it could not.
//
// Between fork and exec only async-signal-safe calls are made: the program
// that forks has other threads, whose locks a forked child must not touch.
std::error_code StartWatched(const std::vector<std::string>& arguments, const std::string& input,
                             const ListCopy& copy) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* const inputPath = input.c_str();
  const char* const file = copy.file.c_str();
  const char* const folder = copy.folder.c_str();

  // The started program's exec closes the write end; an errno arriving
  // instead says why it could not be started.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return ErrnoError(errno);
  Descriptor reportRead(ends[0]);
  Descriptor reportWrite(ends[1]);
  // The children write to it by number: they end with _exit, never
  // running a destructor.
  const int reportTo = ends[1];

  const pid_t first = ::fork();
  if (first < 0) return ErrnoError(errno);
  if (first == 0) {
    // Leaves the program's session and process group at once, so that the
    // player neither becomes this program's child nor ends with its
    // terminal; the watcher below is handed to init.
    ::setsid();
    const pid_t watcher = ::fork();
    if (watcher != 0) {
      if (watcher < 0) {
        const int error = errno;
        (void)!::write(reportTo, &error, sizeof error);
      }
      ::_exit(0);
    }
    const pid_t player = ::fork();
    if (player == 0) {
      sigset_t none;
      ::sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::signal(SIGPIPE, SIG_DFL);
      ::signal(SIGCHLD, SIG_DFL);
      const int in = ::open(inputPath, O_RDONLY);
      const int out = ::open("/dev/null", O_WRONLY);
      if (in >= 0) ::dup2(in, STDIN_FILENO);
      if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
      }
      // Nothing of this program's (its display connection, its files) is
      // handed to the player.
      ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
      ::execv(argv[0], argv.data());
      const int error = errno;
      (void)!::write(reportTo, &error, sizeof error);
      ::_exit(127);
    }
    if (player < 0) {
      const int error = errno;
      (void)!::write(reportTo, &error, sizeof error);
    }
    // The watcher keeps nothing open of this program's either.
    ::close_range(0, ~0U, 0);
    ::signal(SIGCHLD, SIG_DFL);
    if (player > 0) {
      int status = 0;
      while (::waitpid(player, &status, 0) < 0 && errno == EINTR) {
      }
    }
    ::unlink(file);
    ::rmdir(folder);
    ::_exit(0);
  }

  reportWrite.Close();
  int status = 0;
  while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = ::read(reportRead.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof error)) return ErrnoError(error);
  return {};
}

}  // namespace

std::optional<std::string> ChoosePlayerProgram(
    bool pictures, const std::function<bool(const std::string&)>& installed) {
  for (std::string& program : PlayerPrograms(pictures)) {
    if (installed(program)) return std::move(program);
  }
  return std::nullopt;
}

std::error_code WriteListCopy(std::string_view list, const std::string& tempRoot,
                              ListCopy& copy) {
  std::string folder = tempRoot + "/vorandelix-play-XXXXXX";
  // mkdtemp makes the folder with mode 0700, whatever the umask.
  if (::mkdtemp(folder.data()) == nullptr) return ErrnoError(errno);
  std::string file = folder + "/list.txt";
  Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) {
    const std::error_code error = ErrnoError(errno);
    ::rmdir(folder.c_str());
    return error;
  }
  const bool written = WriteAll(fd.get(), list);
  std::error_code error = written ? std::error_code() : ErrnoError(errno);
  if (!fd.Close() && !error) error = ErrnoError(errno);
  if (error) {
    ::unlink(file.c_str());
    ::rmdir(folder.c_str());
    return error;
  }
  copy = {std::move(folder), std::move(file)};
  return {};
}

void RemoveListCopy(const ListCopy& copy) {
  ::unlink(copy.file.c_str());
  ::rmdir(copy.folder.c_str());
}

ShowStart FindShowStart(std::string_view list, std::size_t startLine, bool picturesOnly) {
  ShowStart start;
  std::size_t shownBefore = 0;  // the lines read before the caret's
  bool found = false;
  std::size_t number = 0;
  while (true) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
      const bool shown = !picturesOnly || IsPictureName(line);
      if (!shown) ++start.skipped;
      if (!found && number >= startLine && shown) {
        found = true;
        start.name = line;
        start.index = shownBefore;
      }
      // A picture viewer reads every line that has a name on it, and drops
      // the ones it cannot show as it comes to them.
      ++shownBefore;
    }
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
    ++number;
  }
  if (!found) start = {{}, 0, start.skipped};
  return start;
}

std::vector<std::string> PlayerArguments(const std::string& program, const std::string& path,
                                         const std::string& copyFile, const ShowStart& start,
                                         const PlayOptions& options, bool mixed) {
  std::vector<std::string> arguments{path};
  const std::string seconds = std::to_string(options.seconds);
  if (program == "feh") {
    // Pictures larger than the screen are shown whole.
    arguments.push_back("--scale-down");
    if (options.fullScreen) arguments.push_back("-F");
    if (options.seconds > 0) arguments.insert(arguments.end(), {"-D", seconds});
    // feh finds the file to start at by its name as the list gives it.
    if (start.index > 0) arguments.insert(arguments.end(), {"--start-at", std::string(start.name)});
    arguments.insert(arguments.end(), {"--filelist", copyFile});
  } else if (program == "nsxiv") {
    if (options.fullScreen) arguments.push_back("-f");
    if (options.seconds > 0) arguments.insert(arguments.end(), {"-S", seconds});
    if (start.index > 0) arguments.insert(arguments.end(), {"-n", std::to_string(start.index + 1)});
    arguments.push_back("-i");
  } else {
    // A window of its own even for sound, so that there is something to
    // close; it ends after the list.
    arguments.push_back("--player-operation-mode=pseudo-gui");
    if (options.fullScreen) arguments.push_back("--fs");
    // Pictures among videos would otherwise flash by in mpv's one second.
    if (options.seconds > 0 || mixed) {
      arguments.push_back("--image-display-duration=" +
                          (options.seconds > 0 ? seconds : std::to_string(kMixedSeconds)));
    }
    if (start.index > 0) arguments.push_back("--playlist-start=" + std::to_string(start.index));
    arguments.push_back("--playlist=" + copyFile);
  }
  return arguments;
}

ProgramPlayer::ProgramPlayer(std::string searchPath, std::string tempRoot)
    : searchPath_(std::move(searchPath)), tempRoot_(std::move(tempRoot)) {}

std::string ProgramPlayer::Find(const std::string& program) const {
  std::string_view folders = searchPath_;
  while (true) {
    const std::size_t end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    // An empty entry would mean the current folder, which is no place to
    // take a program from.
    if (!folder.empty() && folder.front() == '/') {
      std::string path = std::string(folder) + "/" + program;
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          ::access(path.c_str(), X_OK) == 0) {
        return path;
      }
    }
    if (end == std::string_view::npos) return {};
    folders.remove_prefix(end + 1);
  }
}

PlayOutcome ProgramPlayer::Play(const PlayRequest& request) {
  const std::string_view list = request.list;
  PlayOutcome outcome;
  // Pictures alone go to an image viewer; with videos or sound among them,
  // or no picture at all, to mpv, which plays the lot.
  const bool pictures = HasPictureLine(list) && !HasVideoOrSoundLine(list);
  std::string path;
  const std::optional<std::string> program =
      ChoosePlayerProgram(pictures, [&](const std::string& name) {
        path = Find(name);
        return !path.empty();
      });
  if (!program) {
    outcome.result = PlayOutcome::Result::NoPlayer;
    outcome.candidates = PlayerPrograms(pictures);
    return outcome;
  }
  ListCopy copy;
  if (const std::error_code error = WriteListCopy(list, tempRoot_, copy)) {
    // No program was started: the folder for temporary files is to blame.
    outcome.result = PlayOutcome::Result::Failed;
    outcome.error = error;
    outcome.copyFolder = tempRoot_;
    return outcome;
  }
  outcome.program = *program;
  const ShowStart start = FindShowStart(list, request.startLine, *program != "mpv");
  std::vector<std::string> arguments =
      PlayerArguments(*program, path, copy.file, start, request.options,
                      HasPictureLine(list) && HasVideoOrSoundLine(list));
  const std::string input = *program == "nsxiv" ? copy.file : "/dev/null";
  if (const std::error_code error = StartWatched(arguments, input, copy)) {
    RemoveListCopy(copy);
    outcome.result = PlayOutcome::Result::Failed;
    outcome.error = error;
    return outcome;
  }
  outcome.result = PlayOutcome::Result::Started;
  outcome.skipped = start.skipped;
  started_.push_back(copy.folder);
  outcome.open = OpenPlayers();
  return outcome;
}

int ProgramPlayer::OpenPlayers() {
  // The watcher removes a player's copy once the player has ended.
  std::erase_if(started_, [](const std::string& folder) {
    return ::access(folder.c_str(), F_OK) != 0 && errno == ENOENT;
  });
  return static_cast<int>(started_.size());
}

std::unique_ptr<Player> MakePlayer() {
  const char* path = std::getenv("PATH");
  const char* temp = std::getenv("TMPDIR");
  return std::make_unique<ProgramPlayer>(
      path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin",
      temp != nullptr && *temp == '/' ? temp : "/tmp");
}

}  // namespace vorandelix::host
