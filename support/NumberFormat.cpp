#include "support/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vormel {
namespace {

// Decimals of the exact binary value written out to settle a near tie: every long double
// from 1e-40 up has its whole expansion within them.
constexpr int kExactDigits = 180;

Extended Pow10(int n) {
  return std::pow(10.0L, static_cast<Extended>(n));
}

// The magnitude written with `decimals` decimals by the C library.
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

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The magnitude rounded to r decimals (r < 0 rounds to tens, hundreds, ...), halves away
// from zero, as the digits q of q x 10^-r, without leading zeros ("0" for zero).
std::string RoundedDigits(Extended magnitude, int r) {
  const Extended scaled = r >= 0 ? magnitude * Pow10(r) : magnitude / Pow10(-r);
  if (scaled < 1e17L) {
    const Extended whole = std::floor(scaled);
    const Extended fraction = scaled - whole;
    // The scaling is off by a few units in the last place at most; only a fraction that
    // close to one half needs the exact value to decide.
    if (std::fabs(fraction - 0.5L) > scaled * 1e-17L + 1e-300L) {
      return std::to_string(static_cast<std::uint64_t>(whole) + (fraction > 0.5L ? 1 : 0));
    }
  }
  const std::string exact = PrintFixed(magnitude, kExactDigits);
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1);
  const std::ptrdiff_t keep = static_cast<std::ptrdiff_t>(point) + r;  // digits kept
  if (keep <= 0) {
    digits = keep == 0 && digits[0] >= '5' ? "1" : "0";
  } else {
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) IncrementDigits(digits);
  }
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// q x 10^-r written with exactly `decimals` (>= r) decimals.
std::string PlaceDecimals(std::string q, int r, int decimals) {
  if (r < 0) {
    q.append(static_cast<std::size_t>(-r), '0');
    r = 0;
  }
  if (q.size() <= static_cast<std::size_t>(r))
    q.insert(0, static_cast<std::size_t>(r) + 1 - q.size(), '0');
  std::string text = q.substr(0, q.size() - static_cast<std::size_t>(r));
  if (decimals > 0) {
    text += '.' + q.substr(q.size() - static_cast<std::size_t>(r));
    text.append(static_cast<std::size_t>(decimals - r), '0');
  }
  return text;
}

std::string Signed(Extended value, const std::string& q, std::string text) {
  return value < 0 && q != "0" ? "-" + text : text;
}

const char* NonFinite(Extended value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  return nullptr;
}

}  // namespace

std::string FormatFixed(Extended value, int decimals) {
  if (const char* text = NonFinite(value)) return text;
  const std::string q = RoundedDigits(std::fabs(value), decimals);
  return Signed(value, q, PlaceDecimals(q, decimals, decimals));
}

std::string Fixed(Extended value, int p, int d) {
  if (const char* text = NonFinite(value)) return text;
  const Extended magnitude = std::fabs(value);
  if (magnitude == 0) return PlaceDecimals("0", 0, d);
  // Decimal exponent of the leading digit.
  int e = static_cast<int>(std::floor(std::log10(magnitude)));
  if (Pow10(e + 1) <= magnitude) ++e;
  if (Pow10(e) > magnitude) --e;
  const int r = std::min(d, p - e - 1);  // decimals kept
  const std::string q = RoundedDigits(magnitude, r);
  const int integerDigits = static_cast<int>(q.size()) - r;
  if (integerDigits <= p) return Signed(value, q, PlaceDecimals(q, r, d));
  const std::size_t last = q.find_last_not_of('0');
  const std::string mantissa = q.substr(0, 1) + (last > 0 ? "." + q.substr(1, last) : "");
  return Signed(value, q, mantissa + "E" + std::to_string(integerDigits - 1));
}

std::string FillPlaceholder(std::string_view format, std::string_view placeholder,
                            std::string_view value) {
  std::string text(format);
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace vormel
