#include "plant/Reactor.h"

#include <cmath>

#include "core/CheckedMath.h"
#include "core/SplitExtended.h"
#include "plant/PlantConstants.h"
#include "plant/PrimaryLoop.h"
#include "plant/Valves.h"

namespace vormel {
namespace {

// Integral worth of a rod group against its position, at 0, 17, 34, ... 340: the fraction
// of the group's worth withdrawn.
constexpr Extended kRodWorthCurve[21] = {0,      0.002L, 0.009L, 0.023L, 0.045L, 0.08L,  0.127L,
                                         0.191L, 0.273L, 0.375L, 0.5L,   0.625L, 0.727L, 0.809L,
                                         0.873L, 0.92L,  0.955L, 0.977L, 0.991L, 0.998L, 1.0L};
constexpr Extended kRodWorthSpacing = 17;  // positions between curve points
constexpr Extended kGroupWeight[5] = {0.002706L, 0.002706L, 0.004026L, 0.004026L, 0.005346L};
constexpr Extended kRodTravel = 350;  // positions, fully withdrawn

// Point kinetics, one delayed-neutron group.
// beta / generation time, 1/s; held split: each try of a power step reads it (LoadSplit).
constexpr TSplitExtended kBetaOverLambda = 196.96969696969697L;
constexpr Extended kMaxTimeStep = 0.05L;  // s

// Reactivity coefficients.
constexpr Extended kDopplerCoefficient = -3e-5L;    // 1/K of fuel temperature
constexpr Extended kModeratorCoefficient = -1e-4L;  // 1/K of mean coolant temperature
constexpr Extended kPressureCoefficient = 3e-11L;   // 1/Pa
constexpr Extended kReferencePressure = 15700000;   // Pa

// The limits of the relative change of a step, 1 - band and 1 + band: outside the reject band
// the step is tried again at half its length, strictly inside the grow band the next one is
// twice as long. Worked out once and held split into doubles, which load faster than 80-bit
// reals: the step control compares against them several times a cycle.
struct TStepLimits {
  TSplitExtended RejectLow, RejectHigh;
  TSplitExtended GrowLow, GrowHigh;
};
constexpr TStepLimits Limits(Extended reject, Extended grow) {
  return {1 - reject, 1 + reject, 1 - grow, 1 + grow};
}

// Tolerances by relative power: looser at low power, where the power moves faster.
constexpr TStepLimits kStepLimits[] = {
    Limits(0.0025L, 0.00125L),  // above 10 %
    Limits(0.005L, 0.0025L),    // above 1 %
    Limits(0.0125L, 0.00625L),  // below
};
const TStepLimits& StepLimits(Extended relativePower) {
  if (relativePower > 0.1L) return kStepLimits[0];
  if (relativePower > 0.01L) return kStepLimits[1];
  return kStepLimits[2];
}

bool Outside(Extended q, const TStepLimits& limits) {
  return q < LoadSplit(limits.RejectLow) || q > LoadSplit(limits.RejectHigh);
}

}  // namespace

void PO_Vypocet(TPlantState& p) {
  TCalcFaultReporter& faults = p.Services.Faults;
  RunGuarded(faults, "Reaktivita", [&] { Reaktivita(p); });
  RunGuarded(faults, "VykonTauRungeKutt", [&] { AdvanceClocks(p, VykonTauRungeKutt(p)); });
  RunGuarded(faults, "PrutokPO", [&] { PrutokPO(p); });
  RunGuarded(faults, "TeplotniCyklus", [&] { TeplotniCyklus(p); });
  RunGuarded(faults, "Kompenzator", [&] { Kompenzator(p); });
}

namespace {

// Reactivity of the rod groups at their positions, by the integral worth curve.
Extended RodWorthSum(const std::vector<TRodGroup>& groups) {
  Extended sum = 0;
  for (const TRodGroup& group : groups) {  // groups 1..5
    const int i = group.Id - 1;
    const std::int32_t position = group.Position;
    const int k = static_cast<int>(position / 17);
    if (k == 20) {
      // From 340 up: the last curve point times the position.
      sum += position * kRodWorthCurve[20] * kGroupWeight[i];
    } else {
      const Extended f = kRodWorthCurve[k] + (position - kRodWorthSpacing * k) *
                                                 (kRodWorthCurve[k + 1] - kRodWorthCurve[k]) /
                                                 kRodWorthSpacing;
      sum += f * kGroupWeight[i] * kRodTravel;
    }
  }
  return sum / 100;
}

bool WorkedOutFor(const TRodReactivityMemo& memo, const std::vector<TRodGroup>& groups) {
  if (memo.Count != groups.size()) return false;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (memo.Ids[g] != groups[g].Id || memo.Positions[g] != groups[g].Position) return false;
  }
  return true;
}

}  // namespace

Extended RodReactivity(const TPlantState& p) {
  const std::vector<TRodGroup>& groups = p.ReactorRegulator.Groups;
  TRodReactivityMemo& memo = p.RodReactivityMemo;
  if (groups.size() > TRodReactivityMemo::kMaxGroups) return RodWorthSum(groups);
  if (!WorkedOutFor(memo, groups)) {
    memo.Reactivity = RodWorthSum(groups);
    memo.Count = groups.size();
    for (std::size_t g = 0; g < groups.size(); ++g) {
      memo.Ids[g] = groups[g].Id;
      memo.Positions[g] = groups[g].Position;
    }
  }
  return memo.Reactivity;
}

void Reaktivita(TPlantState& p) {
  const Extended dt = p.TimeStep;
  const Extended a7 = p.Regulators[vlBoricAcid].GetPosition();        // boric acid valve
  const Extended a6 = p.Regulators[vlCleanCondensate].GetPosition();  // clean water valve
  p.BoricAcidConcMakeup = a7 + a6 > 0 ? kMakeupConcentrate * a7 / (a7 + a6) : 0;
  p.BoricAcidMass += dt * (p.MakeupFlow * p.BoricAcidConcMakeup -
                           (p.LetdownFlow + kPermanentOutflow + p.LeakFlowPO) * p.BoricAcidConc);
  p.BoricAcidConc = Div(p.BoricAcidMass, p.CoolantMassPO);
  p.TotalReactivity = RodReactivity(p) + (p.FuelTemp - p.FuelTempRef) * kDopplerCoefficient +
                      (p.MeanTempPO - p.MeanTempPORef) * kModeratorCoefficient +
                      p.BoricAcidConc * kBoronCoefficient +
                      (p.PressurePO - kReferencePressure) * kPressureCoefficient;
}

Extended ReactivityWithoutBoron(const TPlantState& p) {
  return RodReactivity(p) + (p.FuelTemp - p.FuelTempRef) * kDopplerCoefficient +
         (p.MeanTempPO - p.MeanTempPORef) * kModeratorCoefficient +
         (p.PressurePO - kReferencePressure) * kPressureCoefficient;
}

Extended VykonTauRungeKutt(TPlantState& p) {
  const Extended n0 = p.ReactorPower;
  const Extended c0 = p.PrecursorPower;
  const Extended rho = p.TotalReactivity;
  const TStepLimits& limits = StepLimits(n0 / kNominalPower);
  Extended& dt = p.TimeStep;
  Extended qN = 1;
  for (;;) {
    // Power stage, the precursor source held fixed.
    const Extended a = (rho - kBeta) / kGenerationTime;
    const Extended b = kDecayConstant * c0;
    const Extended k1 = a * n0 + b;
    const Extended k2 = a * (n0 + dt / 2 * k1) + b;
    const Extended k3 = a * (n0 + dt / 2 * k2) + b;
    const Extended k4 = a * (n0 + dt * k3) + b;
    const Extended n = n0 + dt / 6 * (k1 + 2 * (k2 + k3) + k4);
    // Precursor stage, the new power held fixed.
    const Extended c = LoadSplit(kBetaOverLambda) * n;
    const Extended m1 = c - b;
    const Extended m2 = c - LoadSplit(kDecayConstant) * (c0 + dt / 2 * m1);
    const Extended m3 = c - LoadSplit(kDecayConstant) * (c0 + dt / 2 * m2);
    const Extended m4 = c - LoadSplit(kDecayConstant) * (c0 + dt * m3);
    const Extended precursors = c0 + dt / 6 * (m1 + 2 * (m2 + m3) + m4);
    // Stored before the checks, as a fault of a check leaves them; a rejected step's values are
    // overwritten by the next try.
    p.ReactorPower = n;
    p.PrecursorPower = precursors;

    qN = Div(n, n0);
    const Extended qC = Div(precursors, c0);
    if (!Outside(qN, limits) && !Outside(qC, limits)) break;
    dt /= 2;
  }
  const Extended accepted = dt;
  if (LoadSplit(limits.GrowLow) < qN && qN < LoadSplit(limits.GrowHigh)) {
    dt *= 2;
    if (dt > kMaxTimeStep) dt = kMaxTimeStep;
  }
  return accepted;
}

}  // namespace vormel
