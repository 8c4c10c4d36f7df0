#include "app/BlockTexts.h"

#include <algorithm>
#include <initializer_list>

#include "core/DateTime.h"
#include "support/NumberFormat.h"

namespace vormel {
namespace {

constexpr Extended kMega = 1e6L;  // W to MW, Pa to MPa
constexpr Extended kKilo = 1000;  // W to kW, Pa to kPa

// A block's lines joined with CR LF; every "," becomes "." so that the blocks read the same
// whatever decimal separator a system has.
class TBlock {
 public:
  TBlock& operator<<(const std::string& line) {
    if (FLines++ > 0) FText += "\r\n";
    FText += line;
    return *this;
  }
  std::string Text() {
    std::replace(FText.begin(), FText.end(), ',', '.');
    return FText;
  }

 private:
  std::string FText;
  int FLines = 0;
};

std::string Join(std::initializer_list<std::string> lines) {
  TBlock block;
  for (const std::string& line : lines)
    block << line;
  return block.Text();
}

std::string F(double value, int p, int d) {
  return Fixed(value, p, d);
}
std::string Scaled(double value, Extended scale, int p, int d) {
  return Fixed(static_cast<Extended>(value) / scale, p, d);
}
std::string Flag(bool value) {
  return value ? "true" : "false";
}

}  // namespace

std::string BlockPOText(const TPoIntf& b, std::int32_t calcTimeMs) {
  return Join({
      Scaled(b.ReactorPower, kMega, 4, 0),
      Scaled(b.CoreThermalPower, kMega, 4, 0),
      F(b.Reaktivita, 10, 7),
      F(b.ReactorPeriod, 6, 2),
      F(b.ColdLegTemp, 6, 1),
      F(b.HotLegTemp, 6, 1),
      F(b.TempKO, 6, 1),
      Scaled(b.NetHeatKO, kMega, 6, 2),
      Scaled(b.PressurePO, kMega, 6, 2),
      F(b.LevelKO, 6, 2),
      Scaled(b.HeaterPowerKO, kKilo, 4, 0),
      F(b.BoricAcidConc, 5, 1),
      F(b.BoricAcidConcMakeup, 5, 1),
      F(b.PrutokPO, 6, 0),
      F(b.LetdownFlow, 4, 0),
      F(b.MakeupFlow, 4, 0),
      F(b.SprayFlowKO, 3, 0),
      F(b.ReliefFlowKO2, 3, 0),
      F(b.LeakFlowPO, 3, 0),
      std::to_string(calcTimeMs),
  });
}

std::string BlockSOText(const TSoIntf& b, std::int32_t calcTimeMs) {
  return Join({
      F(b.LevelNN, 4, 2),
      F(b.LevelPG, 4, 2),
      F(b.LevelKond, 4, 2),
      Scaled(b.PressureHPK, kMega, 6, 2),
      Scaled(b.PressureKond, kKilo, 6, 2),
      F(b.TempPG, 6, 1),
      F(b.TempVTO, 6, 1),
      F(b.TempExhaust, 6, 1),
      F(b.TempKond, 6, 1),
      F(b.TempKondPrev, 6, 1),
      F(b.TempNTO, 6, 1),
      F(b.TempNN, 6, 1),
      F(b.FlowPGIn, 4, 0),
      F(b.FlowSteamPG, 4, 0),
      F(b.FlowTurbine, 4, 0),
      F(b.FlowLPTurbine, 4, 0),
      F(b.FlowPSA, 4, 0),
      F(b.FlowPGRelief, 4, 0),
      F(b.FlowVTOSteam, 4, 0),
      F(b.FlowNTOSteam, 4, 0),
      F(b.FlowPSK, 4, 0),
      F(b.FlowKond, 4, 0),
      F(b.FlowKondMakeup, 4, 0),
      F(b.FlowKondDrain, 4, 0),
      F(b.FlowKondToNTO, 4, 0),
      F(b.FlowToNN, 4, 0),
      F(b.FlowNv, 4, 0),
      F(b.FlowNNSteam, 4, 0),
      F(b.FlowSpare, 4, 0),
      F(b.FlowCoolingWater, 6, 0),
      Scaled(b.PowerTG, kMega, 4, 0),
      Scaled(b.HouseLoad, kMega, 4, 0),
      Scaled(b.PowerElNet, kMega, 4, 0),
      Flag(b.StopValvesOpen),
      F(b.SpeedTG, 4, 0),
      Flag(b.BreakerClosed),
      std::to_string(calcTimeMs),
  });
}

std::string BlockTOText(const TToIntf& b, std::int32_t calcTimeMs) {
  return Join({
      F(b.TempCWMean, 6, 1),
      F(b.TempCWIn, 6, 1),
      F(b.TempCWOut, 6, 1),
      F(b.AmbientTemp, 6, 1),
      std::to_string(calcTimeMs),
  });
}

std::string BlockControlText(const TControlIntf& c) {
  TBlock block;
  block << FormatDateTime(kBlockStepTimePattern, c.StepTime) << c.StateText << c.ReactorModeText
        << c.TurbineModeText << std::to_string(c.CurrentRodGroup) << std::to_string(c.RodGroupCount)
        << std::to_string(c.GetRodGroupPosition(c.CurrentRodGroup));
  for (std::uint8_t group = 1; group <= 5; ++group) {
    block << std::to_string(c.GetRodGroupPosition(group));
  }
  for (std::uint8_t running : c.PumpsRunning)
    block << std::to_string(running);
  for (double position : c.RegulatorPosition)
    block << F(position, 3, 0);
  for (const std::string& mode : c.RegulatorModeText)
    block << mode;
  for (std::uint16_t step : c.StepControlStep)
    block << F(step, 3, 0);
  for (const std::string& mode : c.StepControlModeText)
    block << mode;
  for (double position : c.SteamRegulatorPosition)
    block << F(position, 3, 0);
  block << c.SteamRegulatorModeText;
  return block.Text();
}

std::string OthersText(bool soundsOn, std::int32_t simulationSpeed, const std::string& version) {
  return Flag(soundsOn) + "\r\n" + std::to_string(simulationSpeed) + "\r\n" + version;
}

}  // namespace vormel
