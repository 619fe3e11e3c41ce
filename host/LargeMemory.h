#pragma once

#include <cstddef>
#include <memory>

namespace vorandelix::host {

// Large buffers that a build fills front to back: the list text, and the
// names the scan keeps. Where the system can back them with large pages
// (2 MB on Linux) rather than taking a fault for every 4 KB page the build
// touches, these ask it to: a 30 MB list spares some 7,500 faults, which
// cost a good part of a build on a virtual machine. Elsewhere they are plain
// allocations. Either way it is only a hint: the memory works the same.

// Tells the system that the `size` bytes at `data`, a buffer that is not a
// LargeBlock (a std::string's, say), are about to be filled. Only the large
// pages that lie wholly inside it are affected.
void ExpectFill(void* data, std::size_t size);

struct LargeBlockDeleter {
  void operator()(char* block) const;
};
using LargeBlock = std::unique_ptr<char[], LargeBlockDeleter>;

// `size` bytes, aligned to a large page, that are about to be filled.
// Throws std::bad_alloc as new does.
LargeBlock AllocateLargeBlock(std::size_t size);

// For a program that keeps running after its builds (the window, not a
// command): called once at start, before any thread, so that every large
// block freed goes back to the system at once. A build frees its names,
// sort keys and the folder records it read before the list is shown; an
// allocator that kept them for later (as glibc's does, once it has seen
// blocks that size, and in each thread's own heap) would have the window
// hold that memory beside the list for as long as it runs, at a price of
// a few per cent of a build's time in page faults.
void GiveBackLargeBlocks();

}  // namespace vorandelix::host
