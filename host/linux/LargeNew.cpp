// The program's operator new. Small blocks come from malloc as they would
// without it; blocks of a large page (2 MB) or more start on a large-page
// boundary and are put on large pages (see LargeMemory.h) before anything
// is written to them.
//
// The engine asks for large pages where it knows a buffer will be large,
// but most large blocks of a build are made elsewhere: a string or vector
// that grows copies itself into a block twice its size, and the list
// editor keeps the whole list in a buffer of its own, which it zero-fills
// before the list is copied in. Each of those 4 KB pages cost a fault, and
// on a virtual machine the faults were a third of a build's time in a
// folder of 500,000 files.
//
// Every form of new without an alignment of its own (arrays, nothrow)
// comes here; every form of delete frees what malloc or aligned_alloc gave.
// Not in a sanitizer's build: the sanitizer brings its own new.
#include <cstdlib>
#include <new>

#include "host/LargeMemory.h"

namespace {

constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

void* Allocate(std::size_t size) {
  if (size < kLargePageSize) return std::malloc(size == 0 ? 1 : size);
  // aligned_alloc wants a whole number of alignments. The rest of the last
  // large page is never written, so it never takes memory.
  const std::size_t rounded = (size + kLargePageSize - 1) & ~(kLargePageSize - 1);
  if (rounded < size) return nullptr;
  void* block = std::aligned_alloc(kLargePageSize, rounded);
  // Only the large pages wholly inside what was asked for: a last page
  // the caller writes only the start of stays in small pages.
  if (block != nullptr) vorandelix::host::ExpectFill(block, size);
  return block;
}

}  // namespace

void* operator new(std::size_t size) {
  for (;;) {
    if (void* block = Allocate(size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
