// The instructor's malfunctions: faults that drive quantities the plant balances already
// carry (a primary leak, stuck-open relief valves), pump trips and a stuck rod group. They are
// set once a second, right after the event calendar, so that a run with malfunctions is as
// reproducible as one with operator commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "control/UnitState.h"

namespace vormel {

struct TMalfunction {
  std::string Name;         // "leak", "pzr-relief", ... (kMalfunctionTypes)
  Extended Size = 0;        // kg/s at nominal pressure; the group 1..5 of rod-stuck
  Extended Ramp = 0;        // s from the first acting pass to the full size; 0: at once
  std::int32_t Delay = 0;   // per-second passes waited before it acts
  std::int32_t Passes = 0;  // per-second passes since it was set
  bool Clearing = false;    // cleared: the next pass takes it back
};

// What follows a malfunction's name in a malf command: a size (with ramp and delay), a rod
// group alone, or nothing; Unknown for a name that is no malfunction.
enum class TMalfunctionArguments { Size, Group, None, Unknown };
TMalfunctionArguments MalfunctionArguments(const std::string& name);

// Why a name is no malfunction's.
std::optional<std::string> CheckMalfunctionName(const std::string& name);
// Whether a malf of b replaces a (the same name; for a stuck rod the same group).
bool Replaces(const TMalfunction& b, const TMalfunction& a);
// Whether a clear of this name (and rod group) takes m back.
bool ClearedBy(const TMalfunction& m, const std::string& name, std::optional<int> group);
// Why a clear of a malfunction (of this rod group) is refused when none is set.
std::string NotSetReason(const std::string& name, std::optional<int> group);
// What a malfunction of this name accepts, and why a value is refused.
std::optional<std::string> CheckMalfunction(const TMalfunction& m);
// The names, for messages and help texts: "leak, pzr-relief, ...".
std::string MalfunctionNames();

class TMalfunctions {
 public:
  // A malfunction of a name already set replaces it from its first acting pass on.
  void Set(const TMalfunction& m);
  // Marks every set malfunction of this name (of this rod group, when given) to be taken
  // back at the next pass; the reason when none is set.
  std::optional<std::string> Clear(const std::string& name, std::optional<int> group);
  // Once a second, right after the event calendar.
  void Step(TUnitState& p);
  // A new run: nothing set, every quantity the malfunctions drive back at rest.
  void Reset(TUnitState& p);

  // One line per set malfunction: name, size, ramp, seconds until it reaches its full size.
  std::string Describe() const;

  std::vector<TMalfunction> Active;
};

}  // namespace vormel
