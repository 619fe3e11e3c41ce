#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vorandelix::host {

// Large buffers that a build fills front to back: the list text, and the
// names the scan keeps. On Linux the kernel then backs them with 2 MB pages
// where it can, rather than taking a fault for every 4 KB page the build
// touches; a 30 MB list spares it some 7,500 faults, which cost a good part
// of a build on a virtual machine. Elsewhere these are plain allocations.

#ifdef __linux__
inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;
#else
inline constexpr std::size_t kLargePageSize = 4096;
#endif

// Tells the system that the `size` bytes at `data`, a buffer that is not a
// LargeBlock (a std::string's, say), are about to be filled. Only the large
// pages that lie wholly inside it are affected.
inline void ExpectFill(void* data, std::size_t size) {
#ifdef __linux__
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kLargePageSize - 1) & ~(kLargePageSize - 1);
  const std::uintptr_t last = (start + size) & ~(kLargePageSize - 1);
  if (last > first) {
    // Only a hint: where it is refused, the buffer works all the same.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)size;
#endif
}

struct LargeBlockDeleter {
  void operator()(char* block) const {
    ::operator delete[](block, std::align_val_t{kLargePageSize});
  }
};
using LargeBlock = std::unique_ptr<char[], LargeBlockDeleter>;

// `size` bytes, aligned to a large page, that are about to be filled.
// Throws std::bad_alloc as new does.
inline LargeBlock AllocateLargeBlock(std::size_t size) {
  LargeBlock block(static_cast<char*>(
      ::operator new[](size, std::align_val_t{kLargePageSize})));
  ExpectFill(block.get(), size);
  return block;
}

}  // namespace vorandelix::host
