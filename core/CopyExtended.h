// Copying 80-bit reals that are already in memory.
#pragma once

#include <cstring>

#include "core/Types.h"

namespace vormel {

// An 80-bit quantity that the calculation mostly hands on unchanged: a kept value or a
// constant. Given a value that is already in memory (an lvalue), it copies the bytes with the
// integer unit's moves instead of the x87 unit's load and store, which are slow instructions; a
// value worked out on the spot (an rvalue) is stored as any real. Read, it is the Extended it
// holds. Only for quantities handed such values: an lvalue stored just before would be read
// back wide from a narrower x87 store, which waits for the store to complete.
class TCopiedExtended {
 public:
  constexpr TCopiedExtended(Extended value = 0) : FValue(value) {}

  TCopiedExtended& operator=(const Extended& stored) {
    std::memcpy(&FValue, &stored, sizeof(Extended));
    return *this;
  }
  TCopiedExtended& operator=(Extended&& computed) {
    FValue = computed;
    return *this;
  }
  TCopiedExtended& operator+=(Extended change) {
    FValue += change;
    return *this;
  }

  operator const Extended&() const { return FValue; }
  // The value in place, for what reads or writes every quantity as it is (the snapshots).
  Extended& InPlace() { return FValue; }

 private:
  Extended FValue;
};

}  // namespace vormel
