// Decimal text of reals the way the operator's screens have always shown them: rounded on
// the exact value of the number, halves away from zero, and no minus sign on a value that
// rounds to zero. Non-finite values read "NAN", "INF" and "-INF".
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

namespace vormel {

// value with exactly `decimals` decimals ("." as separator).
std::string FormatFixed(Extended value, int decimals);

// value rounded to at most p significant digits and at most d decimals, whichever keeps fewer
// digits, written with exactly d decimals; when the rounded integer part has more than p digits,
// in scientific form instead: 1234 with (3, 0) reads 1.23E3, 1000 reads 1E3.
std::string Fixed(Extended value, int p, int d);

// format with its first occurrence of placeholder replaced by value; format unchanged when
// it has none. Message texts are filled this way, never handed to printf.
std::string FillPlaceholder(std::string_view format, std::string_view placeholder,
                            std::string_view value);

}  // namespace vormel
