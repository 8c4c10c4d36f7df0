// The unit power regulator's mode changes, with their forbidden pairs, and the once-a-second
// ramp of the reactor power demand toward the unit's power target. Names: docs/glossary.md.
#pragma once

#include <cstdint>

namespace vormel {

struct TUnitState;

// The message (and sound) that refuses a forbidden pair of modes.
inline constexpr int kMsgForbiddenModes = 907;

// Reactor mode Manual is ignored while the limitation system acts; a forbidden pair is
// refused with message 907. Whenever the reactor mode is Power afterwards, the present
// power becomes the target (x 0.998). True when the mode was accepted.
bool SetReactorMode(TUnitState& p, std::uint8_t mode);
// A forbidden pair is refused with message 907; then the turbine valve controllers are set
// up for the turbine mode as it stands. True when the mode was accepted.
bool SetTurbineMode(TUnitState& p, std::uint8_t mode);
void SetModes(TUnitState& p, std::uint8_t reactorMode, std::uint8_t turbineMode);

// Moves the demand 250 kW a second toward the target while the power is off it by more than
// 1 %, and hands the set-point to the reactor regulator.
void PowerDemandStep(TUnitState& p);

}  // namespace vormel
