// Names in the order of the system's own collation.

#include <string>
#include <string_view>
#include <vector>

#include "WindowsHostTestSupport.h"
#include "engine/basSortSearch.h"
#include "host/windows/WindowsCollator.h"

namespace vorandelix::testing {
namespace {

TEST(WindowsCollator, OrdersNamesAsPeopleExpect) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"IMG_2.jpg", "IMG_10.jpg", -1},  // digit runs by value
      {"IMG_0010.jpg", "IMG_9.jpg", 1},
      {"img_2.JPG", "IMG_10.jpg", -1},
      {"apple", "Banana", -1},  // capitals do not come first
      {"Photo.JPG", "photo.jpg", 0},  // differ only in case
      {"", "a", -1},
      {"\xC3\x96lbild", "Zebra", -1},  // Ö with the O's, not after Z
      {"\xC3\x84pfel", "Birne", -1},
      {"x9", "x10", -1},
      {"Album 2", "Album 10", -1},
  };
  for (const std::wstring& locale : {std::wstring(L"en-US"), std::wstring()}) {
    const host::WindowsCollator collator(locale);
    for (const auto& c : cases) {
      EXPECT_EQ(engine::CompareText(collator, c.a, c.b), c.order) << c.a << " | " << c.b;
      EXPECT_EQ(engine::CompareText(collator, c.b, c.a), -c.order) << c.b << " | " << c.a;
    }
  }
}

// The engine's sorts on top of the Windows collator: names equal but for
// case in one order whatever the input (ties by bytes), folder paths
// component by component so that the backslash never collates as
// punctuation.
TEST(WindowsCollator, SortsNamesAndFolderPaths) {
  const host::WindowsCollator collator(L"en-US");
  std::vector<std::string> a = {"b.jpg", "IMG_10.jpg", "B.JPG", "A.jpg", "a.jpg",
                                "IMG_2.jpg", "B.jpg"};
  std::vector<std::string> b(a.rbegin(), a.rend());
  engine::SortTexts(a, collator);
  engine::SortTexts(b, collator);
  EXPECT_EQ(a, (std::vector<std::string>{"A.jpg", "a.jpg", "B.JPG", "B.jpg", "b.jpg",
                                         "IMG_2.jpg", "IMG_10.jpg"}));
  EXPECT_EQ(a, b);

  std::vector<std::string> folders = {
      "C:\\r\\b",   "C:\\r\\a b",  "C:\\r\\a-b", "C:\\r\\a\\x", "C:\\r\\A",
      "C:\\r\\a",   "C:\\r\\a\\X2", "C:\\r\\a\\x10", "C:\\r",
  };
  engine::SortFolderPaths(folders, collator);
  EXPECT_EQ(folders, (std::vector<std::string>{
                         "C:\\r", "C:\\r\\A", "C:\\r\\a", "C:\\r\\a\\x",
                         "C:\\r\\a\\X2", "C:\\r\\a\\x10", "C:\\r\\a b",
                         "C:\\r\\a-b", "C:\\r\\b"}));
}

TEST(WindowsCollator, SortKeysAgreeWithTheComparison) {
  const host::WindowsCollator collator(L"en-US");
  std::vector<std::string> texts = {"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "Zebra",
                                    "\xC3\x96lbild", "apple", "Apple", "a b", "a-b",
                                    "x10", "x9", "\xE6\x97\xA5\xE6\x9C\xAC"};
  std::vector<std::string_view> views(texts.begin(), texts.end());
  std::string keys;
  std::vector<std::size_t> ends;
  if (!collator.MakeSortKeys(views, keys, ends)) {
    EXPECT_FALSE(collator.KeysInUse());
    GTEST_SKIP() << "this system's sort keys ignore the digit rule: names are "
                    "sorted by comparisons";
  }
  ASSERT_EQ(ends.size(), texts.size());
  auto key = [&](std::size_t k) {
    const std::size_t start = k == 0 ? 0 : ends[k - 1];
    return keys.substr(start, ends[k] - start);
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = 0; j < texts.size(); ++j) {
      const int byKey = key(i) < key(j) ? -1 : (key(j) < key(i) ? 1 : 0);
      EXPECT_EQ(byKey, collator.Compare(texts[i], texts[j]))
          << texts[i] << " | " << texts[j];
    }
  }
}

}  // namespace
}  // namespace vorandelix::testing
