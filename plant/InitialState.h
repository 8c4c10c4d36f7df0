// The initial state every run starts from: the full-power steady state with zero
// reactivity, consistent flows and levels, and every actuator at its starting place. The
// control system's own starting state is InitUnit's (control/UnitState.h).
#pragma once

#include <cstdint>
#include <string>

#include "plant/PlantState.h"

namespace vormel {

// Reactor, primary loop and pressuriser, with the boric acid placed for zero reactivity.
void InitPrimary(TPlantState& p);
// Secondary flows in proportion to the power, temperatures, levels, and the valve and pump
// coefficients that make the starting valve positions pass those flows.
void InitSecondary(TPlantState& p);
// Clocks, speed, set-points and the starting parameters of every actuator.
void InitTimeAndActuators(TPlantState& p);

// The three in their order, after clearing whatever the previous run left.
void InitPlant(TPlantState& p);

// The seams of a plant state that is built or checked but never computed: nothing is ever
// said through them.
class TQuietSeams final : public TLogSink, public TAnnouncements, public TCalcFaultReporter {
 public:
  void WriteLog(const std::string&) override {}
  void WriteErrorLog(const std::string&) override {}
  void Announce(std::int32_t, std::int32_t) override {}
  void AnnounceText(const std::string&, std::int32_t) override {}
  void AnnounceInfo(const std::string&) override {}
  void Report(const std::string&, const std::string&) override {}
};

// The plant as InitPlant builds it at the start of every run, built once: what a loaded
// snapshot is checked against and where the description reads the start's set-points.
const TPlantState& StartOfRunPlant();

}  // namespace vormel
