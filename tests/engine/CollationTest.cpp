#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/basSortSearch.h"
#include "host/linux/IcuCollator.h"

namespace vorandelix::testing {
namespace {

using engine::CompareText;
using host::IcuCollator;

struct OrderCase {
  const char* a;
  const char* b;
  int order;  // CompareText(a, b)
};

TEST(CompareText, OrdersNamesAsPeopleExpect) {
  const OrderCase cases[] = {
      {"IMG_2.jpg", "IMG_10.jpg", -1},  // digit runs by value
      {"IMG_0010.jpg", "IMG_9.jpg", 1},
      {"img_2.JPG", "IMG_10.jpg", -1},
      {"apple", "Banana", -1},          // case does not put capitals first
      {"Photo.JPG", "photo.jpg", 0},    // differ only in case
      {"", "a", -1},                    // the empty text first
      {"", "", 0},
      {"Ölbild", "Zebra", -1},          // Ö with the O's, not after Z
      {"ete", "été", -1},               // accents count
      {"a b", "ab", -1},
      {"x9", "x10", -1},
      {"Album 2", "Album 10", -1},
  };
  // The C locale carries no real collation: it must give the same order.
  for (const char* locale : {"en", "C"}) {
    SCOPED_TRACE(locale);
    setenv("LC_ALL", locale, 1);
    const IcuCollator collator(IcuCollator::SystemLocale());
    unsetenv("LC_ALL");
    for (const OrderCase& c : cases) {
      EXPECT_EQ(CompareText(collator, c.a, c.b), c.order) << c.a << " | " << c.b;
      EXPECT_EQ(CompareText(collator, c.b, c.a), -c.order) << c.b << " | " << c.a;
    }
  }
}

TEST(CompareText, LocaleNameComesFromTheEnvironment) {
  struct {
    const char* lcAll;
    const char* lang;
    const char* locale;
  } cases[] = {
      {"", "", "en"},        {"C", "de_DE.UTF-8", "en"},
      {"POSIX", "", "en"},   {"", "C.UTF-8", "en"},
      {"", "sv_SE.UTF-8", "sv_SE"}, {"da_DK.UTF-8@euro", "", "da_DK"},
  };
  for (const auto& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LANG", c.lang, 1);
    unsetenv("LC_COLLATE");
    EXPECT_EQ(IcuCollator::SystemLocale(), c.locale) << c.lcAll << " " << c.lang;
  }
  unsetenv("LC_ALL");
  unsetenv("LANG");
}

// Names of the kinds file systems hold, biased towards digits and
// punctuation, where the shortcut and ICU could part ways.
std::string RandomName(std::mt19937& random) {
  static const std::string kAlphabet =
      "aAbBiIyYchvwzZ0123456789000 _-.,;()[]{}'!#$%&+=@^`~";
  std::uniform_int_distribution<std::size_t> length(0, 8);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string name;
  for (std::size_t n = length(random); n > 0; --n) name += kAlphabet[pick(random)];
  return name;
}

TEST(IcuCollator, AsciiShortcutAgreesWithIcu) {
  std::mt19937 random(12345);
  for (const char* locale : {"en", "de", "sv", "fr_CA", "da", "cs", "lt_LT",
                             "lv_LV", "fy", "th", "ja"}) {
    SCOPED_TRACE(locale);
    const IcuCollator collator(locale);
    for (int k = 0; k < 4000; ++k) {
      const std::string a = RandomName(random);
      const std::string b = RandomName(random);
      ASSERT_EQ(collator.Compare(a, b), collator.CompareWithIcu(a, b))
          << "\"" << a << "\" vs \"" << b << "\"";
      // Keys of the shortcut (both ASCII) and ICU's own (one not).
      for (const std::string& other : {b, b + "é"}) {
        const std::string_view pair[] = {a, other};
        std::string keys;
        std::vector<std::size_t> ends;
        ASSERT_TRUE(collator.MakeSortKeys(pair, keys, ends));
        const std::string ka = keys.substr(0, ends[0]);
        const std::string kb = keys.substr(ends[0], ends[1] - ends[0]);
        const int byKey = ka < kb ? -1 : (kb < ka ? 1 : 0);
        ASSERT_EQ(byKey, collator.CompareWithIcu(a, other))
            << "keys of \"" << a << "\" and \"" << other << "\"";
      }
    }
  }
  // Where ASCII is plain, the shortcut is in use; where a tailoring joins
  // ASCII letters ("aa" in Danish, "ch" in Czech and traditional Spanish) or makes two of them
  // differ only when nothing else does ("i" and "y" in Lithuanian, Latvian
  // and Frisian), it must not be.
  const struct {
    const char* locale;
    bool fast;
  } cases[] = {{"en", true},  {"de", true},     {"da", false}, {"cs", false},
               {"lt", false}, {"lv_LV", false}, {"fy", false},
               {"es@collation=traditional", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IcuCollator(c.locale).FastAscii(), c.fast) << c.locale;
  }
}

TEST(SortTexts, OrderDoesNotDependOnTheOtherNames) {
  // In Lithuanian, "ya" sorts before "ib": "y" is an "i" that differs only
  // when nothing else does. Plain ASCII names used to be sorted another way
  // unless a name with an accent joined them, and folder paths by a mix of
  // both ways, so their order changed with the order they were made in.
  setenv("LC_ALL", "lt_LT.UTF-8", 1);
  const IcuCollator collator(IcuCollator::SystemLocale());
  unsetenv("LC_ALL");
  for (const bool accent : {false, true}) {
    SCOPED_TRACE(accent ? "with é" : "plain");
    std::vector<std::string> names = {"yc.jpg", "ib.jpg", "ya.jpg"};
    std::vector<std::string> expected = {"ya.jpg", "ib.jpg", "yc.jpg"};
    if (accent) {
      names.push_back("é.jpg");
      expected.insert(expected.begin(), "é.jpg");
    }
    do {
      std::vector<std::string> sorted = names;
      engine::SortTexts(sorted, collator);
      EXPECT_EQ(sorted, expected);
      std::vector<std::string> folders;
      for (const std::string& name : names) folders.push_back("/r/" + name + "/d");
      for (const std::string& name : names) folders.push_back("/r/" + name);
      engine::SortFolderPaths(folders, collator);
      std::vector<std::string> expectedFolders;
      for (const std::string& name : expected) {
        expectedFolders.push_back("/r/" + name);
        expectedFolders.push_back("/r/" + name + "/d");
      }
      EXPECT_EQ(folders, expectedFolders);
    } while (std::next_permutation(names.begin(), names.end()));
  }
}

TEST(SortTexts, SortsWhateverTheStartingOrder) {
  const IcuCollator collator("en");
  // Camera order is already sorted; the old partition recursed once per
  // element on it.
  std::vector<std::string> names;
  for (int i = 1; i <= 50000; ++i) names.push_back("IMG_" + std::to_string(i) + ".jpg");
  const std::vector<std::string> sorted = names;
  for (auto start : {names, std::vector<std::string>(sorted.rbegin(), sorted.rend())}) {
    engine::SortTexts(start, collator);
    EXPECT_EQ(start, sorted);
  }
  // Views, shuffled, come out in order.
  std::vector<std::string_view> views(sorted.begin(), sorted.end());
  std::shuffle(views.begin(), views.end(), std::mt19937(7));
  engine::SortTexts(std::span<std::string_view>(views), collator);
  EXPECT_TRUE(std::equal(views.begin(), views.end(), sorted.begin(), sorted.end()));
  // Names equal but for case come out in one order, whatever the input.
  std::vector<std::string> a = {"b.jpg", "B.JPG", "A.jpg", "a.jpg", "B.jpg"};
  std::vector<std::string> b(a.rbegin(), a.rend());
  engine::SortTexts(a, collator);
  engine::SortTexts(b, collator);
  EXPECT_EQ(a, (std::vector<std::string>{"A.jpg", "a.jpg", "B.JPG", "B.jpg", "b.jpg"}));
  EXPECT_EQ(a, b);
}

// The names of a folder often start alike, and the sort of a large folder
// tells them apart by what follows the start their keys share; it must give
// the order the names compare in, a name that is all of that start
// included. Each batch is its names over and over, to be large enough.
TEST(SortTexts, NamesThatStartAlike) {
  const std::string longStart = "Sommerferien am Strand mit der ganzen Familie 2019, Tag ";
  const struct {
    const char* what;
    std::vector<std::string> names;
  } cases[] = {
      {"camera names",
       {"IMG_0010.jpg", "IMG_", "IMG_0001.JPG", "IMG_00010.jpg", "IMG_0001a.jpg",
        "IMG_0001.jpg.bak", "IMG_0001.jpg", "IMG_9.jpg", "IMG_0002.jpg"}},
      {"a start longer than the head",
       {longStart + "12 Bild 3.jpg", longStart + "2 Bild 10.jpg", longStart + "2 Bild 9.jpg",
        longStart + "2 Bild 9.JPG", longStart + "2", longStart + "2 Bild 9.jpg x"}},
      {"names with accents (the collator's own keys)",
       {"Ölbild 10.jpg", "Ölbild 2.jpg", "ölbild 2.JPG", "Ölbild", "Ölbild 1.jpg", "Olbild.jpg"}},
      {"all alike", {"a.jpg", "A.jpg", "a.jpg"}},
      {"three letters after the same start, the rest alike too",
       [] {
         std::vector<std::string> names;
         for (char a = 'a'; a <= 'z'; ++a) {
           for (char b = 'z'; b >= 'a'; --b) {
             for (char c : {'q', 'B', 'b'}) names.push_back(std::string("x") + a + b + c + ".jpg");
           }
         }
         return names;
       }()},
  };
  const IcuCollator collator("en");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> names;
    while (names.size() < 5000) names.insert(names.end(), c.names.begin(), c.names.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
      return engine::SortsBefore(collator, a, b);
    });
    std::vector<std::string> sorted = names;
    engine::SortTexts(sorted, collator);
    EXPECT_EQ(sorted, expected);
  }
}

TEST(SortFolderPaths, ComparesComponentByComponent) {
  const IcuCollator collator("en");
  std::vector<std::string> folders = {
      "/r/b",     "/r/a b",  "/r/a-b", "/r/a/x", "/r/A",
      "/r/a",     "/r/a/X2", "/r/a/x10", "/r",
  };
  engine::SortFolderPaths(folders, collator);
  EXPECT_EQ(folders, (std::vector<std::string>{"/r", "/r/A", "/r/a", "/r/a/x",
                                               "/r/a/X2", "/r/a/x10", "/r/a b",
                                               "/r/a-b", "/r/b"}));
}

}  // namespace
}  // namespace vorandelix::testing
