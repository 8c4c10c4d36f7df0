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

}  // namespace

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
