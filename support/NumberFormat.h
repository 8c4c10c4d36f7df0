// Decimal text of reals the way the operator's screens have always shown them: rounded on
// the exact value of the number, halves away from zero, and no minus sign on a value that
// rounds to zero.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

namespace vormel {

// value with exactly `decimals` decimals ("." as separator); "NAN", "INF" or "-INF" for
// values that are not finite.
std::string FormatFixed(Extended value, int decimals);

// format with its first occurrence of placeholder replaced by value; format unchanged when
// it has none. Message texts are filled this way, never handed to printf.
std::string FillPlaceholder(std::string_view format, std::string_view placeholder,
                            std::string_view value);

}  // namespace vormel
