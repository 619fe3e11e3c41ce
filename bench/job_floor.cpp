// The floor for the whole of what listbench does on a tree, with nothing of
// the engine in it: the tree walked by as many threads as there are
// processors (getdents64, every folder entered once, each folder of the top
// level and all below it on one thread), the files whose names end in
// ".jpg" (any case), the tree's own among them, counted with the length of
// the line each would make;
// then that many bytes held in memory, as the list is, and saved the way the
// program saves a list: written to a new file beside OUT, flushed to the
// disk, and renamed over OUT. No name is kept, sorted or made into a line.
//
//   job_floor TREE OUT
//
// Prints files=N bytes=B walk=S save=S seconds=S.

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Tally {
  long long files = 0;
  long long bytes = 0;
};

bool IsJpg(const char* name) {
  const std::size_t n = std::strlen(name);
  return n > 4 && strncasecmp(name + n - 4, ".jpg", 4) == 0;
}

// Reads the folder open at `fd`, whose path (with its separator) is
// `prefix` bytes long: its files are counted, its folders' names returned.
std::vector<std::string> Read(int fd, std::size_t prefix, std::vector<char>& buffer,
                              Tally& tally) {
  std::vector<std::string> folders;
  for (;;) {
    const ssize_t filled = getdents64(fd, buffer.data(), buffer.size());
    if (filled <= 0) break;
    for (ssize_t at = 0; at < filled;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += d->d_reclen;
      if (d->d_name[0] == '.') continue;
      if (d->d_type == DT_DIR) {
        folders.emplace_back(d->d_name);
      } else if (d->d_type == DT_REG && IsJpg(d->d_name)) {
        ++tally.files;
        tally.bytes += static_cast<long long>(prefix + std::strlen(d->d_name) + 1);
      }
    }
  }
  return folders;
}

// Walks the folder `name` in the one open at `parent`, and all below it.
void Walk(int parent, const std::string& name, std::size_t prefix, std::vector<char>& buffer,
          Tally& tally) {
  const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  prefix += name.size() + 1;
  for (const std::string& folder : Read(fd, prefix, buffer, tally)) {
    Walk(fd, folder, prefix, buffer, tally);
  }
  close(fd);
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: job_floor TREE OUT\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string tree = argv[1];
  const int root = open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::size_t rootPrefix = tree.size() + (tree.ends_with('/') ? 0 : 1);

  // The top level on this thread; its folders shared out one at a time.
  std::vector<char> buffer(32 * 1024);  // getdents64 fills it as dirent64s
  Tally total;
  const std::vector<std::string> tops = Read(root, rootPrefix, buffer, total);
  std::atomic<std::size_t> next{0};
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> walkers;
  for (unsigned t = 0; t < threads; ++t) {
    walkers.emplace_back([&, t] {
      std::vector<char> own(32 * 1024);
      for (std::size_t i; (i = next++) < tops.size();) {
        Walk(root, tops[i], rootPrefix, own, tallies[t]);
      }
    });
  }
  for (std::thread& walker : walkers) walker.join();
  close(root);
  for (const Tally& tally : tallies) {
    total.files += tally.files;
    total.bytes += tally.bytes;
  }
  const double walked = Since(start);

  const auto saveStart = std::chrono::steady_clock::now();
  // On large pages, as the program's large blocks are (host/LargeMemory.h).
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  const auto size = static_cast<std::size_t>(total.bytes);
  const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
  char* const list = static_cast<char*>(std::aligned_alloc(kLargePage, std::max(rounded, kLargePage)));
  if (list == nullptr) return 1;
  madvise(list, rounded, MADV_HUGEPAGE);
  std::memset(list, 'x', size);
  const std::string out = argv[2];
  const std::string temporary = out + ".floor-tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(temporary.c_str());
    return 1;
  }
  for (std::size_t at = 0; at < size;) {
    const ssize_t written = write(fd, list + at, size - at);
    if (written <= 0) {
      std::perror(temporary.c_str());
      return 1;
    }
    at += static_cast<std::size_t>(written);
  }
  if (fsync(fd) != 0 || close(fd) != 0 || rename(temporary.c_str(), out.c_str()) != 0) {
    std::perror(out.c_str());
    return 1;
  }
  std::free(list);
  std::printf("files=%lld bytes=%lld walk=%.3f save=%.3f seconds=%.3f\n", total.files,
              total.bytes, walked, Since(saveStart), Since(start));
  return 0;
}
