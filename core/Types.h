// Basic value types shared by every part of the server.
#pragma once

#include <cstdint>

namespace vormel {

// Reals of the plant model: 80-bit extended precision on x86-64.
using Extended = long double;

// Local date-time: days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

}  // namespace vormel
