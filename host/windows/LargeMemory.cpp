#include "host/LargeMemory.h"

#include <new>

namespace vorandelix::host {
namespace {

// Large pages on Windows need a privilege that a user's program does not
// hold, so blocks are aligned to an ordinary page and filled as they are.
constexpr std::size_t kPageSize = 4096;

}  // namespace

void ExpectFill(void*, std::size_t) {}

void LargeBlockDeleter::operator()(char* block) const {
  ::operator delete[](block, std::align_val_t{kPageSize});
}

LargeBlock AllocateLargeBlock(std::size_t size) {
  return LargeBlock(static_cast<char*>(::operator new[](size, std::align_val_t{kPageSize})));
}

// The system's heap gives blocks of more than half a megabyte back when
// they are freed.
void GiveBackLargeBlocks() {}

}  // namespace vorandelix::host
