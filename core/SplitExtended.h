// An 80-bit real of a constant table held as the sum of two doubles. The x87 unit loads an
// 80-bit real from memory with one slow microcoded instruction; a double it loads, and adds, at
// the cost of an ordinary instruction. The high double is the value rounded to 53 bits; the low
// one, the value less the high one, has at most 11 significant bits, so it is a double exactly
// and the extended sum gives back the value bit for bit (for every value within the range of a
// double).
#pragma once

#include "core/Types.h"

namespace vormel {

class TSplitExtended {
 public:
  constexpr TSplitExtended() = default;
  constexpr TSplitExtended(Extended value)  // NOLINT(google-explicit-constructor): table data
      : FHigh(static_cast<double>(value)), FLow(static_cast<double>(value - FHigh)) {}

  constexpr operator Extended() const {  // NOLINT(google-explicit-constructor)
    return static_cast<Extended>(FHigh) + FLow;
  }

 private:
  double FHigh = 0;
  double FLow = 0;
};

// A split constant read as its two doubles at this place. Seeing the value, the compiler would
// fold the two back into one 80-bit constant and load that, with the slow instruction the split
// avoids; the empty assembler statement hides which constant the address holds.
inline Extended LoadSplit(const TSplitExtended& constant) {
  const TSplitExtended* at = &constant;
  asm volatile("" : "+r"(at));
  return *at;
}

}  // namespace vormel
