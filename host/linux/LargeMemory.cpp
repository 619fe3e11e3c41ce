#include "host/LargeMemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace vorandelix::host {
namespace {

// The transparent huge page of x86-64 and of most arm64 kernels.
constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

}  // namespace

void ExpectFill(void* data, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kLargePageSize - 1) & ~(kLargePageSize - 1);
  const std::uintptr_t last = (start + size) & ~(kLargePageSize - 1);
  if (last > first) {
    // Only a hint: where it is refused, the buffer works all the same.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
}

void LargeBlockDeleter::operator()(char* block) const {
  ::operator delete[](block, std::align_val_t{kLargePageSize});
}

LargeBlock AllocateLargeBlock(std::size_t size) {
  LargeBlock block(static_cast<char*>(
      ::operator new[](size, std::align_val_t{kLargePageSize})));
  ExpectFill(block.get(), size);
  return block;
}

void GiveBackLargeBlocks() {
  // Setting the threshold stops glibc from raising it to the size of the
  // largest block freed: blocks from 256 KB up are mapped for themselves
  // and unmapped when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

}  // namespace vorandelix::host
