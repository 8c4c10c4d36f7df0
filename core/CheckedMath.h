// Division, square root and logarithm that report a floating-point fault as an exception
// instead of letting infinities or NaN spread through the plant.
#pragma once

#include <cmath>

#include "core/Exceptions.h"
#include "core/Types.h"

namespace vormel {

namespace checked_math {

// The throws live out of line, away from the arithmetic: the plant divides some forty times a
// cycle, and a test and a branch that is never taken is all each division then carries.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowDivisionFault(Extended dividend) {
  if (dividend == 0 || std::isnan(dividend)) throw EInvalidOp();
  throw EZeroDivide();
}
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowInvalidOp() {
  throw EInvalidOp();
}
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowZeroDivide() {
  throw EZeroDivide();
}

}  // namespace checked_math

inline Extended Div(Extended a, Extended b) {
  if (b == 0) [[unlikely]]
    checked_math::ThrowDivisionFault(a);
  return a / b;
}

inline Extended Sqrt(Extended x) {
  if (!(x >= 0)) [[unlikely]]
    checked_math::ThrowInvalidOp();
  return std::sqrt(x);
}

inline Extended Ln(Extended x) {
  if (x == 0) [[unlikely]]
    checked_math::ThrowZeroDivide();
  if (!(x > 0)) [[unlikely]]
    checked_math::ThrowInvalidOp();
  return std::log(x);
}

}  // namespace vormel
