// The turbogenerator protections: seven conditions that, once active, trip the turbine
// (close its stop valves) and open the generator breaker through the event calendar in the
// same second. Each activation is announced while the stop valves are still open.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vormel {

struct TPlantState;

struct TPricina {
  std::int32_t Id = 0;
  bool Active = false;
  Extended StartTime = 0;            // SimTime at which the condition was first seen true; 0 = idle
  Extended Delay = 0;                // s the condition must hold
  std::array<std::string, 3> Texts;  // Czech, English, German
};

class TOchranyTG {
 public:
  TOchranyTG();  // the eight records, texts in all three languages

  void Reset();
  // Protections 1..7 in order; Tripped when any is active.
  void Evaluate(TPlantState& p);
  // The trip: close the stop valves and open the breaker, whichever is not done yet.
  void Act(TPlantState& p);

  bool Tripped = false;
  std::vector<TPricina> Protections;
};

}  // namespace vormel
