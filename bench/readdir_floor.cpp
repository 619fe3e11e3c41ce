// The floor for walking a tree: one thread, readdir only, every folder
// entered once, entries counted and nothing else done with them.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

long long Walk(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return 0;
  }
  long long count = 0;
  while (const dirent* d = readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    ++count;
    if (d->d_type == DT_DIR) count += Walk(fd, d->d_name);
  }
  closedir(dir);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: readdir_floor DIR\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const long long entries = Walk(AT_FDCWD, argv[1]);
  const std::chrono::duration<double> seconds =
      std::chrono::steady_clock::now() - start;
  std::printf("entries=%lld seconds=%.3f\n", entries, seconds.count());
  return 0;
}
