// Small text and number routines used across the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Types.h"

namespace vormel {

// n copies of c.
std::string CharString(char c, std::uint8_t n);

// s with "0" put in front until it is w characters long.
std::string ZeroPad(const std::string& s, std::uint8_t w);

// The first n characters of s.
std::string LeftStr(const std::string& s, std::uint8_t n);

// 1-based position of the first sub in s that begins at p or later; 0 when there is none.
std::uint8_t PosFrom(const std::string& sub, const std::string& s, std::uint8_t p);

inline std::string IfThenStr(bool f, const std::string& a, const std::string& b) {
  return f ? a : b;
}

inline Extended MinValue(Extended a, Extended b) {
  return a > b ? b : a;
}
inline Extended MaxValue(Extended a, Extended b) {
  return a >= b ? a : b;
}

// low <= x <= high.
inline bool InRangeValue(Extended x, Extended low, Extended high) {
  return low <= x && x <= high;
}

// A text from outside (a poke, a script line, a client's command) as it may go into a log,
// the memo or a message: control characters (NUL included), a backslash and bytes that are no
// UTF-8 are written as escapes (\n, \r, \t, \\, \xHH); valid UTF-8 stays as it is. A text
// longer than maxBytes is cut there, at a character boundary, and its full length noted:
// "CMDAAAA… (1048576 bytes)".
inline constexpr std::size_t kLoggedTextLimit = 200;
std::string LoggedText(std::string_view text, std::size_t maxBytes = kLoggedTextLimit);
// An outside text as a refusal or a log line quotes it: LoggedText in double quotes. Every echo
// of what a client, a script or a file said goes through here, so that a refusal is always
// safe to show and to log as it stands.
std::string Quoted(std::string_view text);

// Simulated seconds as "hh:mm:ss", with ",cc" hundredths when asked. Each field has two
// characters: hours from 100 on keep only their first two digits.
std::string SecondsToTimeText(bool withHundredths, Extended t);

}  // namespace vormel
