// The program's operator new. Small blocks come from malloc as they would
// without it; blocks of half a large page (1 MB) or more start on a
// large-page boundary and are put on large pages (see LargeMemory.h) before
// anything is written to them.
//
// The engine asks for large pages where it knows a buffer will be large,
// but most large blocks of a build are made elsewhere: a string or vector
// that grows copies itself into a block twice its size, and the list
// editor zero-fills a buffer of the whole list before the list is copied
// in. Each of those 4 KB pages cost a fault, and on a virtual machine the
// faults were a third of a build's time in a folder of 500,000 files.
//
// A large page is taken whole once any of it is written. A block is given
// as many large pages as its size rounded to the nearest page: the last
// one may reach past the block (into the room rounded up for it), but by
// less than half a page; a part of a page shorter than that stays on small
// pages. So a block never takes more than half a large page beyond its
// size.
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
  constexpr std::size_t kHalf = kLargePageSize / 2;
  if (size < kHalf) return std::malloc(size == 0 ? 1 : size);
  // aligned_alloc wants a whole number of alignments.
  const std::size_t rounded = (size + kLargePageSize - 1) & ~(kLargePageSize - 1);
  if (rounded < size) return nullptr;
  void* block = std::aligned_alloc(kLargePageSize, rounded);
  if (block != nullptr) {
    vorandelix::host::ExpectFill(block, (size + kHalf) & ~(kLargePageSize - 1));
  }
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
