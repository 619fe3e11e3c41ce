// The floor for reading the dates pictures were taken: the first 64 KiB of
// every file of a list, read by as many threads as the program's date
// readers, and nothing done with them.
//
//   head_floor LIST_FILE [THREADS]
//
// Prints files=N seconds=S.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: head_floor LIST_FILE [THREADS]\n", stderr);
    return 2;
  }
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 8;
  std::vector<std::string> paths;
  {
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);) {
      if (!line.empty()) paths.push_back(line);
    }
  }
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::size_t> next{0};
  std::atomic<long long> bytes{0};
  std::vector<std::thread> readers;
  for (unsigned t = 0; t < threads; ++t) {
    readers.emplace_back([&] {
      std::vector<char> head(64 * 1024);
      for (;;) {
        const std::size_t i = next.fetch_add(1);
        if (i >= paths.size()) return;
        const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const ssize_t n = ::read(fd, head.data(), head.size());
        if (n > 0) bytes += n;
        ::close(fd);
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("files=%zu bytes=%lld seconds=%.3f\n", paths.size(), bytes.load(),
              seconds.count());
  return 0;
}
