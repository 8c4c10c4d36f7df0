#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "publication/BlockTexts.h"

namespace vormel {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(text.substr(begin, end - begin));
  }
  lines.push_back(text.substr(begin));
  return lines;
}

// The value of a circuit block's line by its name; a name not in the table throws.
template <const auto& Table>
double& Value(TCircuitBlock<Table>& block, std::string_view name) {
  return block.Values.at(LineIndex(Table, name));
}

// Front ends read the blocks by line position: each block shall have its number of lines,
// its scaling and its format per line, and no CR LF after the last line.
TEST(BlockTexts, PrimaryBlock) {
  TPoIntf po;
  Value(po, "ReactorPower") = 3000e6;
  Value(po, "Reaktivita") = -0.1;
  Value(po, "PressurePO") = 15.7e6;
  Value(po, "LevelKO") = 4.771;
  Value(po, "HeaterPowerKO") = 270000;
  Value(po, "LeakFlowPO") = 0;
  const std::vector<std::string> lines = Lines(BlockPOText(po, 3725500));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "3000");
  EXPECT_EQ(lines[2], "-0.1000000");
  EXPECT_EQ(lines[8], "15.70");
  EXPECT_EQ(lines[9], "4.77");
  EXPECT_EQ(lines[10], "270");
  EXPECT_EQ(lines[18], "0");
  EXPECT_EQ(lines[19], "3725500");
  // 2.2 million simulated seconds (25.5 days) are past 2^31 ms: the line does not wrap.
  EXPECT_EQ(Lines(BlockPOText(po, 2200000000LL))[19], "2200000000");
  Value(po, "ReactorPower") = 10000e6;
  EXPECT_EQ(Lines(BlockPOText(po, 0))[0], "1E4");
}

TEST(BlockTexts, SecondaryAndTurbineBlocks) {
  TSoIntf so;
  Value(so, "LevelNN") = 2.5;
  Value(so, "LevelPG") = 1.5;
  Value(so, "PressureKond") = 9600;
  Value(so, "StopValvesOpen") = 1;
  Value(so, "BreakerClosed") = 0;
  Value(so, "SpeedTG") = 3000;
  const std::vector<std::string> lines = Lines(BlockSOText(so, 42));
  ASSERT_EQ(lines.size(), 37u);
  EXPECT_EQ(lines[0], "2.50");
  EXPECT_EQ(lines[1], "1.50");
  EXPECT_EQ(lines[4], "9.60");
  EXPECT_EQ(lines[33], "true");
  EXPECT_EQ(lines[34], "3000");
  EXPECT_EQ(lines[35], "false");
  EXPECT_EQ(lines[36], "42");

  TToIntf to;
  Value(to, "TempCWMean") = 25;
  Value(to, "AmbientTemp") = -20;
  const std::vector<std::string> turbine = Lines(BlockTOText(to, 7));
  ASSERT_EQ(turbine.size(), 5u);
  EXPECT_EQ(turbine[0], "25.0");
  EXPECT_EQ(turbine[3], "-20.0");
  EXPECT_EQ(turbine[4], "7");
}

// Before any calculation the blocks show zeros and the control block the state "Created".
TEST(BlockTexts, ControlBlockAndZeroState) {
  TControlIntf control;
  control.StateText = "Created";
  std::vector<std::string> lines = Lines(BlockControlText(control));
  ASSERT_EQ(lines.size(), 55u);
  EXPECT_EQ(lines[0], "00:00:00.000");
  EXPECT_EQ(lines[1], "Created");
  EXPECT_EQ(lines[6], "0");  // position of a current group that does not exist
  EXPECT_EQ(Lines(BlockPOText(TPoIntf(), 0))[3], "0.00");
  EXPECT_EQ(Lines(BlockSOText(TSoIntf(), 0))[0], "0.00");

  control.StepTime = EncodeDateTime({2026, 12, 6, 23, 36, 9, 123});
  control.StateText = "Running";
  control.ReactorModeText = "Power";
  control.TurbineModeText = "Pressure";
  control.CurrentRodGroup = 5;
  control.RodGroupCount = 5;
  for (std::uint8_t group = 1; group <= 5; ++group)
    control.SetRodGroupPosition(group, 350);
  control.SetRodGroupPosition(5, 250);
  control.PumpsRunning = {4, 2, 3, 2};
  control.RegulatorPosition[0] = 45.6;
  control.RegulatorPosition[15] = 100;
  control.RegulatorModeText.fill("A");
  control.RegulatorModeText[6] = "R";
  control.StepControlStep = {1, 3};
  control.StepControlModeText = {"A", "R"};
  control.SteamRegulatorPosition = {0, 1000};
  control.SteamRegulatorModeText = "A";
  lines = Lines(BlockControlText(control));
  ASSERT_EQ(lines.size(), 55u);
  EXPECT_EQ(lines[0], "23:36:09.123");
  EXPECT_EQ(lines[4], "5");
  EXPECT_EQ(lines[5], "5");
  EXPECT_EQ(lines[6], "250");
  EXPECT_EQ(lines[7], "350");
  EXPECT_EQ(lines[11], "250");
  EXPECT_EQ(lines[12], "4");
  EXPECT_EQ(lines[16], "46");
  EXPECT_EQ(lines[31], "100");
  EXPECT_EQ(lines[38], "R");
  EXPECT_EQ(lines[48], "1");
  EXPECT_EQ(lines[49], "3");
  EXPECT_EQ(lines[51], "R");
  EXPECT_EQ(lines[53], "1E3");
  EXPECT_EQ(lines[54], "A");
}

// Commas in texts carried in a block become full stops too.
TEST(BlockTexts, CommasBecomeFullStops) {
  TControlIntf control;
  control.StateText = "a,b";
  EXPECT_EQ(Lines(BlockControlText(control))[1], "a.b");
  EXPECT_EQ(OthersText(false, 6, "1.0"), "false\r\n6\r\n1.0");
}

}  // namespace
}  // namespace vormel
