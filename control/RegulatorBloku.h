// The unit power regulator's modes: who regulates what on the reactor side (rods) and on
// the turbine side (turbine control valve). The mode changes with their forbidden pairs,
// and the power-demand ramp, work on the unit's state (UnitRegulator.h). Names: docs/glossary.md.
#pragma once

#include <cstdint>

namespace vormel {

enum TReactorMode : std::uint8_t { rmManual = 0, rmPower = 1, rmPressure = 2, rmTemperature = 3 };
enum TTurbineMode : std::uint8_t { tmManual = 0, tmPower = 1, tmPressure = 2 };

// Published text of a mode; null for a value that has none.
inline const char* ModeText(std::uint8_t mode) {
  static const char* const kTexts[] = {"Manual", "Power", "Pressure", "Temperature"};
  return mode <= rmTemperature ? kTexts[mode] : nullptr;
}

struct TRegulatorBloku {
  std::uint8_t ReactorMode = rmManual;
  std::uint8_t TurbineMode = tmManual;
};

}  // namespace vormel
