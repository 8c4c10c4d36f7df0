#include "instructor/Malfunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control/EventEffects.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr Extended kNominalPressurePO = 15.7e6L;  // Pa, at which a primary size holds
constexpr Extended kNominalPressureHPK = 6.3e6L;  // Pa, at which a steam-side size holds
constexpr int kRodGroups = 5;

enum class TEffect : std::uint8_t { Flow, PumpTrip, RodStuck };

// How a flow follows the pressure that drives it through a fixed opening, as a fraction of
// the size at nominal pressure; 0 below zero pressure.
enum class TScale : std::uint8_t { SqrtPrimaryPressure, PrimaryPressure, SteamPressure };

struct TMalfunctionType {
  const char* Name;
  TEffect Effect;
  Extended MaxSize;                 // kg/s; for rod-stuck the highest group
  Extended TPlantVariables::*Flow;  // the flow it drives
  TScale Scale;
  std::uint16_t StopEvent;  // the operator's "stop one pump" event code
};

constexpr TMalfunctionType kMalfunctionTypes[] = {
    {"leak", TEffect::Flow, 200, &TPlantVariables::LeakFlowPO, TScale::SqrtPrimaryPressure, 0},
    {"pzr-relief", TEffect::Flow, 50, &TPlantVariables::ReliefFlowKO1, TScale::PrimaryPressure, 0},
    {"sg-relief", TEffect::Flow, 300, &TPlantVariables::FlowPGRelief, TScale::SteamPressure, 0},
    {"rcp-trip", TEffect::PumpTrip, 0, nullptr, TScale::PrimaryPressure, 1021},
    {"fw-pump-trip", TEffect::PumpTrip, 0, nullptr, TScale::PrimaryPressure, 2001},
    {"cond-pump-trip", TEffect::PumpTrip, 0, nullptr, TScale::PrimaryPressure, 2011},
    {"cw-pump-trip", TEffect::PumpTrip, 0, nullptr, TScale::PrimaryPressure, 3001},
    {"rod-stuck", TEffect::RodStuck, kRodGroups, nullptr, TScale::PrimaryPressure, 0},
};

const TMalfunctionType* FindType(const std::string& name) {
  for (const TMalfunctionType& type : kMalfunctionTypes) {
    if (name == type.Name) return &type;
  }
  return nullptr;
}

Extended PressureFactor(const TUnitState& p, TScale scale) {
  switch (scale) {
    case TScale::SqrtPrimaryPressure:
      return std::sqrt(std::max<Extended>(p.PressurePO, 0) / kNominalPressurePO);
    case TScale::PrimaryPressure:
      return std::max<Extended>(p.PressurePO, 0) / kNominalPressurePO;
    case TScale::SteamPressure:
      return std::max<Extended>(p.PressureHPK, 0) / kNominalPressureHPK;
  }
  return 0;
}

std::string Number(Extended value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

std::string Title(const TMalfunction& m) {
  const TMalfunctionType& type = *FindType(m.Name);
  if (type.Effect == TEffect::Flow) return m.Name + " " + Number(m.Size) + " kg/s";
  if (type.Effect == TEffect::RodStuck) return m.Name + " " + Number(m.Size);
  return m.Name;
}

bool IsWhole(Extended value) {
  return std::isfinite(value) && value == std::floor(value);
}

TRodGroup* Group(TUnitState& p, Extended id) {
  for (TRodGroup& group : p.ReactorRegulator.Groups) {
    if (group.Id == id) return &group;
  }
  return nullptr;
}

// Takes back what the malfunction did.
void TakeBack(TUnitState& p, const TMalfunction& m) {
  const TMalfunctionType& type = *FindType(m.Name);
  if (type.Effect == TEffect::Flow) p.*type.Flow = 0;
  if (type.Effect == TEffect::RodStuck) {
    if (TRodGroup* group = Group(p, m.Size)) group->Stuck = false;
  }
}

// One acting pass, k = 1, 2, ...; true when the malfunction has done all it does.
bool Act(TUnitState& p, const TMalfunction& m, std::int32_t k) {
  const TMalfunctionType& type = *FindType(m.Name);
  switch (type.Effect) {
    case TEffect::Flow: {
      const Extended ramp = m.Ramp > 0 ? std::min<Extended>(1, k / m.Ramp) : 1;
      p.*type.Flow = m.Size * ramp * PressureFactor(p, type.Scale);
      return false;
    }
    case TEffect::PumpTrip:
      CarryOut(p, TEvent{p.SimTime, type.StopEvent, etOperator});
      return true;
    case TEffect::RodStuck:
      if (TRodGroup* group = Group(p, m.Size)) group->Stuck = true;
      return false;
  }
  return true;
}

}  // namespace

TMalfunctionArguments MalfunctionArguments(const std::string& name) {
  const TMalfunctionType* type = FindType(name);
  if (!type) return TMalfunctionArguments::Unknown;
  switch (type->Effect) {
    case TEffect::Flow:
      return TMalfunctionArguments::Size;
    case TEffect::RodStuck:
      return TMalfunctionArguments::Group;
    case TEffect::PumpTrip:
      break;
  }
  return TMalfunctionArguments::None;
}

std::string MalfunctionNames() {
  std::string names;
  for (const TMalfunctionType& type : kMalfunctionTypes) {
    if (!names.empty()) names += ", ";
    names += type.Name;
  }
  return names;
}

std::optional<std::string> CheckMalfunctionName(const std::string& name) {
  if (FindType(name)) return std::nullopt;
  return "unknown malfunction " + Quoted(name) + " (known: " + MalfunctionNames() + ")";
}

std::string NotSetReason(const std::string& name, std::optional<int> group) {
  return name + (group ? " " + std::to_string(*group) : "") + " is not set";
}

std::optional<std::string> CheckMalfunction(const TMalfunction& m) {
  if (auto reason = CheckMalfunctionName(m.Name)) return reason;
  const TMalfunctionType* type = FindType(m.Name);
  if (type->Effect == TEffect::Flow && !(m.Size >= 0 && m.Size <= type->MaxSize)) {
    return "the size of " + m.Name + " must be 0.." + Number(type->MaxSize) + " kg/s";
  }
  if (type->Effect == TEffect::RodStuck &&
      !(IsWhole(m.Size) && m.Size >= 1 && m.Size <= kRodGroups)) {
    return "rod-stuck needs a rod group 1.." + std::to_string(kRodGroups);
  }
  if (!(m.Ramp >= 0 && std::isfinite(m.Ramp))) return "the ramp must be a time >= 0 s";
  if (m.Delay < 0) return "the delay must be a whole number of seconds >= 0";
  return std::nullopt;
}

bool Replaces(const TMalfunction& b, const TMalfunction& a) {
  return a.Name == b.Name && (FindType(b.Name)->Effect != TEffect::RodStuck || a.Size == b.Size);
}

bool ClearedBy(const TMalfunction& m, const std::string& name, std::optional<int> group) {
  return m.Name == name && (!group || m.Size == *group);
}

void TMalfunctions::Set(const TMalfunction& m) {
  std::erase_if(Active, [&](const TMalfunction& other) { return Replaces(m, other); });
  Active.push_back(m);
  Active.back().Passes = 0;
  Active.back().Clearing = false;
}

std::optional<std::string> TMalfunctions::Clear(const std::string& name, std::optional<int> group) {
  bool found = false;
  for (TMalfunction& m : Active) {
    if (ClearedBy(m, name, group)) m.Clearing = found = true;
  }
  if (found) return std::nullopt;
  if (auto reason = CheckMalfunctionName(name)) return reason;
  return NotSetReason(name, group);
}

void TMalfunctions::Step(TUnitState& p) {
  TLogSink& log = p.Services.Log;
  for (std::size_t k = 0; k < Active.size();) {
    TMalfunction& m = Active[k];
    bool done = false;
    if (m.Clearing) {
      TakeBack(p, m);
      log.WriteLog("Malfunction cleared: " + Title(m));
      done = true;
    } else if (++m.Passes > m.Delay) {
      const std::int32_t acting = m.Passes - m.Delay;
      if (acting == 1) log.WriteLog("Malfunction active: " + Title(m));
      done = Act(p, m, acting);
    }
    if (done) {
      Active.erase(Active.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      ++k;
    }
  }
}

void TMalfunctions::Reset(TUnitState& p) {
  for (const TMalfunction& m : Active)
    TakeBack(p, m);
  Active.clear();
}

std::string TMalfunctions::Describe() const {
  std::string text;
  for (const TMalfunction& m : Active) {
    const Extended left = std::max<Extended>(0, m.Delay + m.Ramp - m.Passes);
    if (!text.empty()) text += "\r\n";
    text += m.Name + "\t" + Number(m.Size) + "\t" + Number(m.Ramp) + "\t" + Number(left);
  }
  return text;
}

}  // namespace vormel
