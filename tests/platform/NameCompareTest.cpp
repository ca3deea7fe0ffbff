// Names compare without regard to case in every alphabet (Unicode's
// canonical caseless match), and the order is one a list can be sorted by.
#include "platform/util/NameCompare.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace mdg::util {
namespace {

int Sign(int c) {
  return (c > 0) - (c < 0);
}

TEST(NameCompareTest, OneNameWhateverTheCase) {
  const struct {
    const char* what;
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"ASCII", "Lobby", "LOBBY", true},
      {"Latin-1", "Caf\xC3\xA9", "CAF\xC3\x89", true},
      {"an accent written as a combining mark", "cafe\xCC\x81", "CAF\xC3\x89", true},
      {"full folding: sharp s",
       "Stra\xC3\x9F"
       "e",
       "STRASSE", true},
      {"Greek, final sigma", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82",
       true},
      {"Cyrillic", "\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", true},
      {"Latin Extended-B", "\xC7\x84", "\xC7\x86", true},  // DŽ dž
      {"the Kelvin sign is a K",
       "\xE2\x84\xAA"
       "elvin",
       "kelvin", true},
      {"an accent is not a case", "Emile", "\xC3\x89mile", false},
      {"trailing blanks count", "Lobby", "Lobby ", false},
      {"dotless i is its own letter", "\xC4\xB1", "I", false},
      {"a prefix", "Lob", "Lobby", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameName(c.a, c.b), c.same) << c.what;
    EXPECT_EQ(SameName(c.b, c.a), c.same) << c.what;
  }
}

// A collation and a sorted list need a total order: the answer of (a, b) is
// the opposite of (b, a), and it is transitive, also where the quick path
// for ASCII meets the full rule.
TEST(NameCompareTest, TheOrderIsTotal) {
  const char* const kShort[] = {
      "",
      "a",
      "A",
      "ab",
      "AB ",
      "abc",
      "b",
      "Zoe",
      "zoe",
      "\xC3\x85sa",
      "\xC3\xA5SA",
      "\xC3\x89mile",
      "Emile",
      "e\xCC\x81mile",
      "\xE2\x84\xAA",
      "k",
      "l",
      "lobby\xC3\xA9",
      "LOBBY",
      "\xFF\xFE",
      "\xEF\xBF\xBD\xEF\xBF\xBD",
  };
  std::vector<std::string> names(std::begin(kShort), std::end(kShort));
  // Longer than the stack buffer of the full rule.
  names.emplace_back(300, 'x');
  names.back() += "\xC3\xA9";
  names.emplace_back(300, 'X');
  names.back() += "\xC3\x89";
  for (const auto& a : names) {
    EXPECT_EQ(CompareNames(a, a), 0) << a;
    for (const auto& b : names) {
      EXPECT_EQ(Sign(CompareNames(a, b)), -Sign(CompareNames(b, a))) << a << " / " << b;
      for (const auto& c : names) {
        if (CompareNames(a, b) <= 0 && CompareNames(b, c) <= 0) {
          EXPECT_LE(CompareNames(a, c), 0) << a << " / " << b << " / " << c;
        }
      }
    }
  }
}

TEST(NameCompareTest, SortsByFoldedLetters) {
  EXPECT_LT(CompareNames("apple", "Banana"), 0);
  EXPECT_LT(CompareNames("Lob", "lobby"), 0);
  // An accented letter sorts after its base letter and before the next one.
  EXPECT_LT(CompareNames("\xC3\x85sa", "Zoe"), 0);
  EXPECT_LT(CompareNames("Asa", "\xC3\x85sa"), 0);
  EXPECT_LT(CompareNames("Cafe", "caf\xC3\xA9"), 0);
  std::map<std::string, int, NameLess> by_name;
  by_name["Caf\xC3\xA9"] = 1;
  by_name["CAF\xC3\x89"] = 2;
  EXPECT_EQ(by_name.size(), 1u);
  EXPECT_EQ(by_name.at("cafe\xCC\x81"), 2);
}

}  // namespace
}  // namespace mdg::util
