// The rules of the orders, on every system: the seeded generator and
// shuffle, whose orders must never change, and the order by date.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ListOrder.h"

namespace vorandelix::engine {
namespace {

using host::TakenDate;
using ::testing::ElementsAreArray;

TakenDate Taken(std::int64_t seconds) { return {TakenDate::Source::Taken, seconds}; }
TakenDate Modified(std::int64_t seconds) { return {TakenDate::Source::Modified, seconds}; }
const TakenDate kNoDate{};

// --- The seeded generator and shuffle --------------------------------------

TEST(SeededShuffleTest, GeneratorGivesTheReferenceNumbers) {
  // SplitMix64's published first numbers for seed 0.
  SeededRandom random(0);
  EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(random.Next(), 0x06C45D188009454Full);
}

TEST(SeededShuffleTest, BoundedDrawsStayBelowTheirBound) {
  SeededRandom random(7);
  const std::uint64_t bounds[] = {1, 2, 3, 10, 1000003, (std::uint64_t{1} << 63) + 1, UINT64_MAX};
  for (std::uint64_t bound : bounds) {
    SCOPED_TRACE(bound);
    for (int i = 0; i < 200; ++i) EXPECT_LT(random.Below(bound), bound);
  }
}

// These orders are what users get back when they type a seed again: they
// must never change, on any machine, with any compiler or library.
TEST(SeededShuffleTest, ASeedGivesTheSameOrderForever) {
  const struct {
    const char* name;
    std::uint64_t seed;
    std::vector<std::string> expected;
  } cases[] = {
      {"seed 1", 1, {"e", "c", "i", "b", "j", "d", "a", "g", "h", "f"}},
      {"seed 42", 42, {"a", "j", "f", "i", "g", "e", "h", "c", "b", "d"}},
      {"seed 2^64-1", UINT64_MAX, {"d", "e", "c", "h", "f", "a", "i", "b", "j", "g"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> items = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    ShuffleBySeed(items, c.seed);
    EXPECT_THAT(items, ElementsAreArray(c.expected));
  }
}

TEST(SeededShuffleTest, EveryPlaceIsReachedAboutEvenly) {
  // A biased draw (a plain modulo, or an off-by-one in the bound) shows as
  // a first item that stays first far more or less often than 1 in 4.
  int first[4] = {};
  for (std::uint64_t seed = 0; seed < 4000; ++seed) {
    std::vector<int> items = {0, 1, 2, 3};
    ShuffleBySeed(items, seed);
    for (int place = 0; place < 4; ++place) {
      if (items[static_cast<std::size_t>(place)] == 0) ++first[place];
    }
  }
  for (int place = 0; place < 4; ++place) {
    SCOPED_TRACE(place);
    EXPECT_GT(first[place], 850);
    EXPECT_LT(first[place], 1150);
  }
}

// --- The order by date ------------------------------------------------------

TEST(TakenOrderTest, Orders) {
  const struct {
    const char* name;
    std::vector<TakenDate> dates;
    std::vector<std::size_t> groups;
    std::vector<std::size_t> expected;
  } cases[] = {
      {"dates taken, earliest first", {Taken(30), Taken(10), Taken(20)}, {}, {1, 2, 0}},
      {"a file without one goes by its modification time",
       {Taken(30), Modified(20), Taken(10)}, {}, {2, 1, 0}},
      {"the same moment keeps the name order", {Taken(5), Taken(1), Modified(5), Taken(5)}, {},
       {1, 0, 2, 3}},
      {"a file with no date at all goes last, in name order",
       {kNoDate, Taken(9), kNoDate, Modified(1)}, {}, {3, 1, 0, 2}},
      {"each group on its own, the groups where they were",
       {Taken(9), Taken(1), Taken(5), Taken(0), Taken(4)}, {0, 3}, {1, 2, 0, 3, 4}},
      {"a group of one", {Taken(9), Taken(1), Taken(0)}, {0, 1}, {0, 2, 1}},
      {"nothing to order", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(TakenOrder(c.dates, c.groups), ElementsAreArray(c.expected));
  }
}

}  // namespace
}  // namespace vorandelix::engine
