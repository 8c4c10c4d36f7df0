// Division, square root and logarithm that report a floating-point fault as an exception
// instead of letting infinities or NaN spread through the plant.
#pragma once

#include <cmath>

#include "core/Exceptions.h"
#include "core/Types.h"

namespace vormel {

inline Extended Div(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return a / b;
}

inline Extended Sqrt(Extended x) {
  if (!(x >= 0)) throw EInvalidOp();
  return std::sqrt(x);
}

inline Extended Ln(Extended x) {
  if (x == 0) throw EZeroDivide();
  if (!(x > 0)) throw EInvalidOp();
  return std::log(x);
}

}  // namespace vormel
