// Copying 80-bit reals that are already in memory.
#pragma once

#include <cstring>

#include "core/Types.h"

namespace vormel {

// Copies an 80-bit real from memory to memory with the integer unit's moves instead of the x87
// unit's load and store, which are slow instructions: for a value the calculation hands on
// unchanged, a kept value or a constant. Not for one stored just before: a wide read of a
// narrower x87 store waits for the store to complete.
inline void CopyExtended(Extended& to, const Extended& from) {
  std::memcpy(&to, &from, sizeof(Extended));
}

}  // namespace vormel
