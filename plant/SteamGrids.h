// Entropy and enthalpy of water and steam over pressure and temperature: the two grids on which
// the turbine's isentropic expansion is read. The data are generated (plant/SteamGrids.cpp).
#pragma once

#include <cstddef>
#include <span>

#include "core/Types.h"

namespace vormel {

// One grid, cells row after row: one row per pressure, one column per temperature. Compressed
// liquid below the row's saturation temperature, superheated vapour above it; saturated liquid
// at 0 degC has s = 0 and h = 0.
struct TSteamGrid {
  std::span<const Extended> Pressures;     // MPa, ascending
  std::span<const Extended> Temperatures;  // degC, ascending
  std::span<const Extended> Entropy;       // kJ/(kg K)
  std::span<const Extended> Enthalpy;      // kJ/kg

  Extended S(std::size_t row, std::size_t column) const {
    return Entropy[row * Temperatures.size() + column];
  }
  Extended H(std::size_t row, std::size_t column) const {
    return Enthalpy[row * Temperatures.size() + column];
  }
};

extern const TSteamGrid LowPressureGrid;   // end pressures up to 90000 Pa
extern const TSteamGrid HighPressureGrid;  // end pressures above 90000 Pa

}  // namespace vormel
