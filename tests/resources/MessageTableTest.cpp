#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "resources/MessageTable.h"

namespace vormel {
namespace {

// Every message the server announces or shows exists in all three languages.
TEST(MessageTable, EveryMessageInEveryLanguage) {
  std::vector<int> numbers = {9, 12, 907, 908, 909, 910, 911};
  for (int n = 200; n <= 233; ++n)
    numbers.push_back(n);
  for (int n = 251; n <= 257; ++n)
    numbers.push_back(n);
  for (int n = 301; n <= 309; ++n)
    numbers.push_back(n);
  for (int n = 500; n <= 522; ++n)
    numbers.push_back(n);
  for (int n : numbers) {
    for (int language = 0; language < 3; ++language) {
      EXPECT_FALSE(FindMessage(n + 10000 * language).empty()) << n << " in " << language;
    }
  }
  EXPECT_TRUE(FindMessage(250).empty());
}

// The lookup finds by id, so the table must be sorted and free of duplicates.
TEST(MessageTable, SortedUniqueAndWithinTheResourceLimit) {
  const auto all = AllMessages();
  for (std::size_t i = 1; i < all.size(); ++i)
    EXPECT_LT(all[i - 1].Id, all[i].Id);
  for (const TMessage& m : all)
    EXPECT_LE(m.Text.size(), 1023u) << m.Id;
}

// A formatted message takes one argument of the same kind in every language, or formatting
// it would read past its argument.
TEST(MessageTable, FormatPlaceholdersAgreeAcrossLanguages) {
  const std::regex placeholder("%[^%]*?[sf]");
  auto placeholders = [&](std::string_view text) {
    std::string s(text), found;
    for (std::sregex_iterator it(s.begin(), s.end(), placeholder), end; it != end; ++it) {
      found += it->str() + ";";
    }
    return found;
  };
  for (int n = 500; n <= 522; ++n) {
    const std::string czech = placeholders(FindMessage(n));
    EXPECT_EQ(czech, placeholders(FindMessage(n + 10000))) << n;
    EXPECT_EQ(czech, placeholders(FindMessage(n + 20000))) << n;
    const bool formatted = n <= 514 || n >= 521;
    EXPECT_EQ(czech.empty(), !formatted) << n;
    if (formatted) {
      EXPECT_TRUE(czech == "%s;" || czech == "%4.2f;") << n << ": " << czech;
    }
  }
}

}  // namespace
}  // namespace vormel
