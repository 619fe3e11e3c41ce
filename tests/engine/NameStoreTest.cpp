#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NameStore.h"

namespace vorandelix::testing {
namespace {

std::vector<std::string> NamesOf(const engine::NameStore& store,
                                 const engine::NameStore::Span& span) {
  std::vector<std::string> names;
  store.ForEach(span, [&](std::string_view name) {
    names.emplace_back(name);
    return true;
  });
  return names;
}

// A folder's names that do not fit in what is left of a block go on in the
// next one; the folder still hands them over whole and in order, and a
// folder that was given up takes nothing from the next.
TEST(NameStore, KeepsEachFolderWholeAcrossBlocks) {
  engine::NameStore store;
  std::vector<std::string> small = {"a.jpg", "b.jpg", "c.jpg"};
  // Some 5 MB of names: more than one block.
  std::vector<std::string> big;
  for (int k = 0; k < 5000; ++k) {
    big.push_back(std::to_string(k) + std::string(1000, 'x') + ".jpg");
  }

  store.BeginFolder();
  for (const std::string& n : small) store.Add(n);
  const engine::NameStore::Span first = store.EndFolder();

  store.BeginFolder();
  store.Add("given up.jpg");  // the scan of this folder was cut short

  store.BeginFolder();
  for (const std::string& n : big) store.Add(n);
  const engine::NameStore::Span second = store.EndFolder();

  EXPECT_EQ(NamesOf(store, first), small);
  EXPECT_EQ(NamesOf(store, second), big);
  EXPECT_GT(second.runCount, 1u);
  EXPECT_EQ(second.names, big.size());
  std::size_t bytes = 0;
  for (const std::string& n : big) bytes += n.size() + 1;
  EXPECT_EQ(store.Size(second), bytes);

  // A name longer than a block gets a block of its own.
  store.BeginFolder();
  const std::string huge(5u << 20, 'h');
  store.Add(huge);
  store.Add("after.jpg");
  const engine::NameStore::Span third = store.EndFolder();
  EXPECT_EQ(NamesOf(store, third), (std::vector<std::string>{huge, "after.jpg"}));
}

}  // namespace
}  // namespace vorandelix::testing
