#include <gtest/gtest.h>

#include "support/TextUtils.h"

namespace vormel {
namespace {

TEST(TextUtils, SecondsToTimeText) {
  struct Case {
    bool Hundredths;
    Extended Seconds;
    const char* Expected;
  };
  const Case cases[] = {
      {false, 0, "00:00:00"},
      {false, 3725.5L, "01:02:05"},
      {true, 3725.5L, "01:02:05,50"},
      {false, 59.999L, "00:00:59"},
      {true, 59.999L, "00:00:59,99"},
      {false, 36000, "10:00:00"},
      {false, 123 * 3600.0L + 61, "12:01:01"},  // hours from 100 on keep two characters
      {true, 7 * 3600.0L + 8 * 60 + 9.25L, "07:08:09,25"},
      {false, -5, "00:00:0-"},  // a negative part keeps its "0" and its sign
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecondsToTimeText(c.Hundredths, c.Seconds), c.Expected)
        << static_cast<double>(c.Seconds);
  }
}

TEST(TextUtils, ZeroPadLeftStrCharString) {
  EXPECT_EQ(ZeroPad("515", 5), "00515");
  EXPECT_EQ(ZeroPad("123456", 5), "123456");
  EXPECT_EQ(ZeroPad("", 2), "00");
  EXPECT_EQ(LeftStr("2.1.0.35", 3), "2.1");
  EXPECT_EQ(LeftStr("ab", 5), "ab");
  EXPECT_EQ(CharString('=', 29), std::string(29, '='));
  EXPECT_EQ(CharString('x', 0), "");
  EXPECT_EQ(IfThenStr(true, "A", "R"), "A");
  EXPECT_EQ(IfThenStr(false, "A", "R"), "R");
}

TEST(TextUtils, PosFrom) {
  struct Case {
    const char* Sub;
    const char* Text;
    std::uint8_t Start;
    std::uint8_t Expected;
  };
  const Case cases[] = {
      {".", "1.2.3.4", 1, 2}, {".", "1.2.3.4", 3, 4}, {".", "1.2.3.4", 7, 0},
      {".", "1.2.3.4", 8, 0}, {".", "", 1, 0},        {"3.4", "1.2.3.4", 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PosFrom(c.Sub, c.Text, c.Start), c.Expected) << c.Text << " from " << int(c.Start);
  }
}

TEST(TextUtils, RangesIncludeBothEnds) {
  EXPECT_TRUE(InRangeValue(2970, 2970, 3030));
  EXPECT_TRUE(InRangeValue(3030, 2970, 3030));
  EXPECT_FALSE(InRangeValue(3030.001L, 2970, 3030));
  EXPECT_FALSE(InRangeValue(2969.999L, 2970, 3030));
  EXPECT_EQ(MinValue(2, 1), 1);
  EXPECT_EQ(MaxValue(2, 1), 2);
}

// A text from outside shall reach a log only with its control characters, backslashes and
// bytes that are no UTF-8 escaped, and cut at the limit (never inside a character or an escape)
// with its full length noted.
TEST(TextUtils, LoggedTextEscapesAndCuts) {
  struct Case {
    std::string Text;
    std::size_t Limit;
    std::string Logged;
  };
  const Case cases[] = {
      {"CMD10010", 200, "CMD10010"},
      {"", 200, ""},
      {std::string("CMD\0\x01x", 6), 200, "CMD\\x00\\x01x"},
      {"a\r\nb\tc\x7F", 200, "a\\r\\nb\\tc\\x7F"},
      {"C:\\x00", 200, "C:\\\\x00"},  // a backslash of the text cannot pass for an escape
      {"Příliš žluťoučký kůň", 200, "Příliš žluťoučký kůň"},
      {"\xC3\x28 \xA9 \xE2\x82 \xF5\x80\x80\x80 \xC0\xAF \xED\xA0\x80", 200,
       "\\xC3( \\xA9 \\xE2\\x82 \\xF5\\x80\\x80\\x80 \\xC0\\xAF \\xED\\xA0\\x80"},
      {"\xF0\x9F\x98\x80", 200, "\xF0\x9F\x98\x80"},
      {"abcdefgh", 8, "abcdefgh"},
      {"abcdefghi", 8, "abcdefgh… (9 bytes)"},
      {"abcdefgž", 8, "abcdefg… (9 bytes)"},  // not inside a character
      {"abcdef\n", 7, "abcdef… (7 bytes)"},   // not inside an escape
      {std::string(1 << 20, 'A'), 200, std::string(200, 'A') + "… (1048576 bytes)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoggedText(c.Text, c.Limit), c.Logged) << c.Text.substr(0, 40);
}

}  // namespace
}  // namespace vormel
