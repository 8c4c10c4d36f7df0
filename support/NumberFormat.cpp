#include "support/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace vormel {
namespace {

// Decimals of the exact binary value looked at to settle a tie: every long double from
// 1e-12 up has its whole expansion within them.
constexpr int kExactDigits = 110;

// The magnitude written with `decimals` decimals, rounded to nearest by the C library.
std::string PrintFixed(Extended magnitude, int decimals) {
  std::string text(64, '\0');
  int size = std::snprintf(text.data(), text.size(), "%.*Lf", decimals, magnitude);
  if (static_cast<std::size_t>(size) >= text.size()) {
    text.resize(static_cast<std::size_t>(size) + 1);
    size = std::snprintf(text.data(), text.size(), "%.*Lf", decimals, magnitude);
  }
  text.resize(static_cast<std::size_t>(size));
  return text;
}

// Adds one unit in the last place of a string of decimal digits (with an optional ".").
void IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it == '.') continue;
    if (*it < '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Rounds halves away from zero: the C library would take an exact tie to the even
// neighbour, so values near a tie are rounded by hand from their exact expansion.
std::string RoundHalfAway(Extended magnitude, int decimals) {
  const Extended scaled = magnitude * std::pow(10.0L, decimals);
  const Extended fraction = scaled - std::floor(scaled);
  if (std::fabs(fraction - 0.5L) > 1e-6L) return PrintFixed(magnitude, decimals);
  const std::string exact = PrintFixed(magnitude, kExactDigits);
  const std::size_t point = exact.find('.');
  std::string text = exact.substr(0, decimals > 0 ? point + 1 + decimals : point);
  if (exact[point + 1 + decimals] >= '5') IncrementDigits(text);
  return text;
}

}  // namespace

std::string FormatFixed(Extended value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const std::string text = RoundHalfAway(std::fabs(value), decimals);
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + text;
}

std::string FillPlaceholder(std::string_view format, std::string_view placeholder,
                            std::string_view value) {
  std::string text(format);
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace vormel
