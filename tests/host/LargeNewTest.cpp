// The program's operator new: large blocks on large pages, and new's own
// rules (the new handler, bad_alloc, nothrow) kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "host/LargeMemory.h"

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// The allocator set as the program sets it: blocks from 256 KB up are
// mapped for themselves. Otherwise glibc would take later blocks from where
// earlier large ones were, and a small block could land on large pages.
[[maybe_unused]] const bool kAllocatorAsInTheProgram = [] {
  vorandelix::host::GiveBackLargeBlocks();
  return true;
}();

// The flags of the mapping that holds `address`, from /proc/self/smaps
// ("rd wr mr mw me ac hg" ...), or "" if no mapping holds it.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return {};
}

bool AdvisedLarge(const void* address) {
  return MappingFlags(address).find(" hg ") != std::string::npos;
}

TEST(LargeNew, LargeBlocksStartOnALargePageAndAskForLargePages) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "this kernel has no large pages to ask for";
  }
  // A block gets its size in large pages rounded to the nearest: a last
  // part page of less than half stays in small pages.
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t largePages;
  };
  for (const Case& c : {Case{"half a large page", kLargePage / 2, 1},
                        Case{"exactly one", kLargePage, 1},
                        Case{"three and a bit", 3 * kLargePage + 12345, 3},
                        Case{"a string's growth, just under four", 15 * kLargePage / 8, 2},
                        Case{"a list of 25 MB", std::size_t{25} << 20, 13}}) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<char[]> block(new char[c.size]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kLargePage, 0u);
    const std::size_t advised = c.largePages * kLargePage;
    EXPECT_TRUE(AdvisedLarge(block.get())) << MappingFlags(block.get());
    EXPECT_TRUE(AdvisedLarge(block.get() + advised - 1));
    if (advised < c.size) {
      EXPECT_FALSE(AdvisedLarge(block.get() + advised));
    }
    std::memset(block.get(), 'x', c.size);
    EXPECT_EQ(block[c.size - 1], 'x');
  }
}

TEST(LargeNew, SmallBlocksAreLeftAsMallocGivesThem) {
  const std::unique_ptr<char[]> block(new char[kLargePage / 2 - 1]);
  EXPECT_FALSE(AdvisedLarge(block.get())) << MappingFlags(block.get());
  const std::unique_ptr<int> one(new int(7));
  EXPECT_EQ(*one, 7);
}

TEST(LargeNew, OutOfMemoryAsNewReportsIt) {
  // Sizes whose rounding up to a large page would wrap around, and one
  // that no machine has.
  for (const std::size_t size :
       {SIZE_MAX, SIZE_MAX - kLargePage + 2, SIZE_MAX / 2}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(static_cast<void>(::operator new(size)), std::bad_alloc);
    EXPECT_EQ(::operator new(size, std::nothrow), nullptr);
  }
}

int handlerCalls = 0;

TEST(LargeNew, TheNewHandlerIsAskedBeforeGivingUp) {
  handlerCalls = 0;
  const std::new_handler before = std::set_new_handler([] {
    ++handlerCalls;
    std::set_new_handler(nullptr);  // nothing more to free: give up
  });
  EXPECT_THROW(static_cast<void>(::operator new(SIZE_MAX / 2)), std::bad_alloc);
  std::set_new_handler(before);
  EXPECT_EQ(handlerCalls, 1);
}

}  // namespace
