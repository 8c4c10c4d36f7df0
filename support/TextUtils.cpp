#include "support/TextUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace vormel {
namespace {

// Appends the first two characters of v in decimal led by a "0" when v < 10 (so "0-" for a
// negative v).
void AppendTwoChars(std::string& text, long long v) {
  char digits[24] = {'0'};
  char* const start = digits + (v < 10 ? 1 : 0);
  const char* const end = std::to_chars(start, std::end(digits), v).ptr;
  text.append(digits, std::min<std::ptrdiff_t>(end - digits, 2));
}

// Length of the valid UTF-8 sequence that starts text, or 0 when it starts with no such
// sequence (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  return length;
}

// The escaped form of the character (or stray byte) that starts text; used says how many
// bytes of text it stands for.
std::string EscapedCharacter(std::string_view text, std::size_t& used) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned char c = static_cast<unsigned char>(text[0]);
  used = 1;
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  if (c >= 0x80) {
    used = Utf8SequenceLength(text);
    if (used > 0) return std::string(text.substr(0, used));
    used = 1;
  }
  return std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
}

}  // namespace

std::string LoggedText(std::string_view text, std::size_t maxBytes) {
  std::string logged;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t used = 0;
    const std::string escaped = EscapedCharacter(text.substr(at), used);
    if (logged.size() + escaped.size() > maxBytes) break;
    logged += escaped;
    at += used;
  }
  if (at < text.size()) logged += "… (" + std::to_string(text.size()) + " bytes)";
  return logged;
}

std::string Quoted(std::string_view text) {
  return "\"" + LoggedText(text) + "\"";
}

std::string CharString(char c, std::uint8_t n) {
  return std::string(n, c);
}

std::string ZeroPad(const std::string& s, std::uint8_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), '0') + s;
}

std::string LeftStr(const std::string& s, std::uint8_t n) {
  return s.substr(0, n);
}

std::uint8_t PosFrom(const std::string& sub, const std::string& s, std::uint8_t p) {
  if (p < 1 || p > s.size()) return 0;
  const std::size_t at = s.find(sub, p - 1);
  return at == std::string::npos || at >= 255 ? 0 : static_cast<std::uint8_t>(at + 1);
}

std::string SecondsToTimeText(bool withHundredths, Extended t) {
  const long long h = static_cast<long long>(std::trunc(t / 3600));
  t -= 3600.0L * h;
  const long long m = static_cast<long long>(std::trunc(t / 60));
  t -= 60.0L * m;
  const long long s = static_cast<long long>(std::trunc(t));
  t -= s;
  const long long c = static_cast<long long>(std::trunc(100 * t));
  std::string text;
  AppendTwoChars(text, h);
  text += ':';
  AppendTwoChars(text, m);
  text += ':';
  AppendTwoChars(text, s);
  if (withHundredths) {
    text += ',';
    AppendTwoChars(text, c);
  }
  return text;
}

}  // namespace vormel
