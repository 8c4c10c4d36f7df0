// The turbogenerator protections: seven conditions that, once active, trip the turbine
// (close its stop valves) and open the generator breaker through the event calendar in the
// same second. Each activation is announced while the stop valves are still open.
// Names: docs/glossary.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "control/Thresholds.h"
#include "core/Types.h"

namespace vormel {

struct TUnitState;

// The protections by number; protection n has message and sound 250 + n.
enum TProtection : std::uint8_t {
  prNone = 0,  // record 0 carries no condition
  prLimitationD = 1,
  prBreakerOpenAtPower = 2,
  prButton = 3,
  prHighSpeedTG = 4,
  prHighLevelKond = 5,
  prHighLevelPG = 6,
  prLowPressureHPK = 7,
};

inline constexpr int kMsgProtectionBase = 250;

// TPricina ("cause"): one protection and its state.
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
  void Evaluate(TUnitState& p);
  // The trip: close the stop valves and open the breaker, whichever is not done yet.
  void Act(TUnitState& p);

  bool Tripped = false;
  std::vector<TPricina> Protections;
};

// The protections that watch one threshold, by number.
std::vector<TWatchedLimit> ProtectionThresholds();

}  // namespace vormel
