#include "engine/CalcCycle.h"

#include <cmath>
#include <exception>

#include "control/Koordinator.h"
#include "control/RegulatorSteps.h"
#include "control/UnitRegulator.h"
#include "core/CheckedMath.h"
#include "plant/ModelRange.h"
#include "plant/Reactor.h"
#include "plant/SecondaryCircuit.h"
#include "support/NumberFormat.h"

namespace vormel {
namespace {

constexpr Extended kSecond = 0.99L;               // s of simulated time that complete a second
constexpr Extended kConstantPowerPeriod = 99999;  // s
constexpr double kPaceInterval = 990;             // ms, over half the speed step
constexpr int kMsgLimitationStop = 309;
constexpr int kMsgRangeStop = 310;  // "... (%s = %s) ...": the quantity and its value

void ReactorPeriod(TPlantState& p) {
  // Powers that differ only in their last bits have equal logarithms: as constant as equal
  // powers, rather than a division by zero that would end the run.
  const Extended logRatio =
      p.ReactorPower != p.PowerOneSecondAgo ? Ln(p.ReactorPower) - Ln(p.PowerOneSecondAgo) : 0;
  p.ReactorPeriod = logRatio != 0 ? Div(p.SecondAccumulator, logRatio) : kConstantPowerPeriod;
  p.PowerOneSecondAgo = p.ReactorPower;
}

// Past the model's range the equations publish numbers that mean nothing: the run stops as on
// a calculation fault, announced to the operator and written to the error log.
void StopOutOfRange(TPlantState& p, TControlValues& control, const TRangeBreach& breach) {
  TAnnouncements& announcer = p.Services.Announcer;
  p.Services.Log.WriteErrorLog(RangeBreachText(breach));
  const std::string format = announcer.MessageText(kMsgRangeStop);
  announcer.AnnounceText(FillPlaceholder(FillPlaceholder(format, "%s", breach.Quantity), "%s",
                                         RangeBreachValue(breach)),
                         kMsgRangeStop);
  control.State = rsStopped;
}

}  // namespace

void PerSecondPass(TUnitState& p, TMalfunctions& malfunctions) {
  ReactorPeriod(p);
  p.LimitSystem.EvaluateCauses(p);
  p.LimitSystem.UpdateGroups();
  p.TurbineProtections.Evaluate(p);
  p.LimitSystem.Act(p);
  p.TurbineProtections.Act(p);
  ModeGuard(p);
  p.EventCalendar.Drain(p);
  malfunctions.Step(p);
  PowerDemandStep(p);
  PlantAutomatics(p);
  PrimaryRegulatorSteps(p);
  SecondaryRegulatorSteps(p);
  p.SecondAccumulator = 0;
  PaceToWallClock(p);
}

void PaceToWallClock(TPlantState& p) {
  TClock& clock = p.Services.Clock;
  p.PaceTick = clock.TickCount();
  const std::int32_t elapsed = static_cast<std::int32_t>(p.PaceTick - p.PaceLastTick);
  const double sleep = std::nearbyint(kPaceInterval / (p.SimulationSpeed / 2.0) - elapsed);
  if (sleep > 0) clock.Sleep(static_cast<std::uint32_t>(sleep));
  p.PaceLastTick = p.PaceTick;
}

void CalcCycle(TUnitState& p, TControlValues& control, TMalfunctions& malfunctions) {
  TCalcFaultReporter& faults = p.Services.Faults;
  const std::uint64_t faultsBefore = faults.Reports();
  RunGuarded(faults, "PO_Vypocet", [&] { PO_Vypocet(p); });
  RunGuarded(faults, "SO_Vypocet", [&] { SO_Vypocet(p); });
  // A step that failed would fail again on the same state, every pass: the run ends with the
  // reports of this cycle, as the warning tells the operator ("the simulation was ended"), and
  // a new Run starts afresh.
  if (faults.Reports() != faultsBefore) {
    control.State = rsStopped;
    return;
  }
  if (p.SecondAccumulator > kSecond) {
    if (const auto breach = FindRangeBreach(p)) {
      StopOutOfRange(p, control, *breach);
      return;
    }
    // A fault here would leave the second half done: it stops the run, and a new Run
    // starts the plant afresh.
    try {
      PerSecondPass(p, malfunctions);
    } catch (const std::exception& e) {
      faults.ReportCalcException(e.what(), "CalcCycle");
      control.State = rsStopped;
    }
  }
  if (p.LimitSystem.GroupD) {
    control.State = rsStopped;
    p.Services.Announcer.Announce(kMsgLimitationStop, kMsgLimitationStop);
  }
}

}  // namespace vormel
