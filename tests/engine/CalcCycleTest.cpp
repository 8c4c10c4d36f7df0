#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "control/EventCodes.h"
#include "control/UnitState.h"
#include "engine/CalcCycle.h"
#include "engine/CalcExceptionReporter.h"
#include "engine/Commands.h"
#include "engine/Simulator.h"
#include "support/WarningBox.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

// A plant in its initial state, running.
class CalcCycleTest : public ::testing::Test {
 protected:
  CalcCycleTest() {
    InitUnit(P);
    Control.State = rsRunning;
  }

  // Runs the per-second pass 100 s into the run, with the grid taking power.
  void PassAt100s() {
    P.SimTime = 100;
    P.PowerElNet = 9e8L;
    P.SecondAccumulator = 1;
    PerSecondPass(P, Malfunctions);
  }

  int Count(int messageNumber) const {
    int n = 0;
    for (const test::Announcement& a : Fake.Announcer.Made)
      n += a.Kind == "Announce" && a.MsgId == messageNumber;
    return n;
  }

  test::FakeServices Fake;
  TUnitState P{Fake.Services};
  TControlValues Control;
  TMalfunctions Malfunctions;
};

// Button events shall be consumed by the limitation causes and the protections before the
// calendar drains; the actions they cause shall run in the same second in source order, a
// protection's breaker opening before an operator's breaker closing of the same time.
TEST_F(CalcCycleTest, PerSecondOrder) {
  P.SimTime = 100;
  for (std::uint16_t code : {2111, 1072, 2120})
    P.EventCalendar.Add(code, etOperator, 100);
  const std::uint8_t current = P.ReactorRegulator.GetCurrentGroup();
  PassAt100s();

  EXPECT_TRUE(P.LimitSystem.Causes[7].Active);
  EXPECT_TRUE(P.TurbineProtections.Protections[3].Active);
  EXPECT_TRUE(P.EventCalendar.Pending().empty());
  EXPECT_EQ(P.ReactorRegulator.GetGroupPosition(current), 0) << "limitation group C acted";
  EXPECT_FALSE(P.StopValvesOpen) << "the trip acted";
  EXPECT_TRUE(P.BreakerClosed) << "opened by the trip, then closed by the operator";
  const std::vector<test::Announcement> expected = {
      {"AnnounceText", "Působení limitačního systému C: Stisknuto tlačítko limitačního systému - C",
       999999, 207},
      {"AnnounceText", "Ochrana turbíny:  Tlačítko ochrany turbogenerátoru", 999999, 253},
      {"Announce", "", 303, 303},
      {"Announce", "", 305, 305},
      {"Announce", "", 301, 301},
  };
  EXPECT_EQ(Fake.Announcer.Made, expected);
  EXPECT_TRUE(Fake.Log.Errors.empty());
}

// The reactor period shall be 99999 s at constant power, and otherwise the seconds of the
// pass over the natural logarithm of the power ratio: positive rising, negative falling.
TEST_F(CalcCycleTest, ReactorPeriod) {
  struct Case {
    Extended Before, Now, Seconds;
    Extended Period;
  };
  const std::vector<Case> cases = {
      {3e9L, 3e9L, 1, 99999},
      {3e9L, 3.3e9L, 1, 1 / std::log(1.1L)},
      {3e9L, 2.7e9L, 0.995L, 0.995L / std::log(0.9L)},
      {1e6L, 1e6L * std::exp(1.0L / 20), 1.01L, 20.2L},
  };
  for (const Case& c : cases) {
    test::FakeServices fake;
    TUnitState p(fake.Services);
    InitUnit(p);
    p.PowerOneSecondAgo = c.Before;
    p.ReactorPower = c.Now;
    p.SecondAccumulator = c.Seconds;
    TMalfunctions none;
    PerSecondPass(p, none);
    const std::string label =
        std::to_string(double(c.Before)) + " -> " + std::to_string(double(c.Now)) + " W";
    EXPECT_NEAR(double(p.ReactorPeriod), double(c.Period), std::fabs(double(c.Period)) * 1e-12)
        << label;
    EXPECT_EQ(p.PowerOneSecondAgo, c.Now) << label;
    EXPECT_EQ(p.SecondAccumulator, 0) << label;
  }
}

// The pacing sleep shall be the rounded (ties to even) target interval 1980 / speed ms less
// the ticks since the previous pass's tick taken before its sleep, never negative.
TEST(PaceToWallClock, SleepsWhatIsLeftOfTheInterval) {
  struct Case {
    std::int32_t Speed;
    std::uint32_t StartTick;
    std::uint32_t Gap;   // ms between the previous pass and the first call
    std::uint32_t Calc;  // ms of calculation before each call
    std::vector<std::uint32_t> Sleeps;
  };
  const std::vector<Case> cases = {
      {6, 1000, 0, 0, {330, 0, 330, 0, 330, 0}},
      {6, 1000, 0, 10, {320, 0, 320, 0}},
      {1, 1000, 0, 0, {1980, 0, 1980, 0}},
      {10, 1000, 0, 0, {198, 0, 198, 0}},
      {7, 1000, 0, 0, {283, 0, 283, 0}},         // 282.86
      {8, 1000, 0, 1, {246, 0, 246, 0}},         // 246.5 and 0.5 round to even
      {6, 1000, 0, 500, {0, 0, 0}},              // slower than the target: no sleep
      {6, 1000, 90000, 0, {0, 330, 0}},          // the first pass of a run after a long pause
      {6, 0xFFFFFFF0u, 0, 0, {330, 0, 330, 0}},  // the tick counter wraps
      {6, 0xFFFFFF00u, 0, 300, {30, 0, 30, 0}},
  };
  for (const Case& c : cases) {
    test::FakeServices fake;
    fake.Clock.Tick = c.StartTick;
    TUnitState p(fake.Services);
    p.SimulationSpeed = c.Speed;
    fake.Clock.Tick += c.Gap;
    std::vector<std::uint32_t> slept;
    for (std::size_t k = 0; k < c.Sleeps.size(); ++k) {
      fake.Clock.Tick += c.Calc;
      const std::size_t before = fake.Clock.Sleeps.size();
      PaceToWallClock(p);
      std::uint32_t ms = 0;
      for (std::size_t i = before; i < fake.Clock.Sleeps.size(); ++i)
        ms += fake.Clock.Sleeps[i];
      slept.push_back(ms);
    }
    EXPECT_EQ(slept, c.Sleeps) << "speed " << c.Speed << ", calc " << c.Calc << " ms, start "
                               << c.StartTick;
    for (std::uint32_t ms : fake.Clock.Sleeps)
      EXPECT_GT(ms, 0u) << "only positive sleeps are made";
  }
}

// Limitation group D shall stop the run at the end of the calculation step in which it acts,
// with announcement 309 queued once, after all rods have been driven in.
TEST_F(CalcCycleTest, GroupDStopsTheRun) {
  P.EventCalendar.Add(ecLimitButtonD, etOperator, P.SimTime);
  P.SecondAccumulator = 0;
  CalcCycle(P, Control, Malfunctions);
  EXPECT_EQ(Control.State, rsRunning) << "nothing before the second is complete";
  EXPECT_EQ(P.EventCalendar.Pending().size(), 1u);

  P.SecondAccumulator = 0.99L;  // the next step completes the second
  CalcCycle(P, Control, Malfunctions);
  EXPECT_TRUE(P.LimitSystem.GroupD);
  EXPECT_EQ(Control.State, rsStopped);
  EXPECT_EQ(Count(309), 1);
  EXPECT_EQ(Fake.Announcer.Made.back(), (test::Announcement{"Announce", "", 309, 309}));
  for (std::uint8_t group = 1; group <= 5; ++group)
    EXPECT_EQ(P.ReactorRegulator.GetGroupPosition(group), 0) << "group " << +group;
}

// Without a group D action the run shall go on through completed seconds.
TEST_F(CalcCycleTest, OrdinarySecondsKeepRunning) {
  for (int step = 0; step < 10000 && P.SimTime < 3.5L; ++step)
    CalcCycle(P, Control, Malfunctions);
  EXPECT_GE(P.SimTime, 3.5L);
  EXPECT_EQ(Control.State, rsRunning);
  EXPECT_EQ(Count(309), 0);
  EXPECT_TRUE(Fake.Faults.Reported.empty());
}

// An exception in a primary-circuit step shall be reported once under the step's name, the
// secondary step of the same cycle shall still run, and the run shall stop there: the same state
// would fail again at every pass, flooding the error log while the time stood still.
TEST_F(CalcCycleTest, PrimaryStepExceptionIsReportedOnceAndStopsTheRun) {
  P.CoolantMassPO = 0;  // the boric acid balance divides by it
  P.FlowCoolingWater = -1;
  CalcCycle(P, Control, Malfunctions);
  EXPECT_EQ(Fake.Faults.Reported,
            std::vector<test::Fault>(1, {"Floating point division by zero", "Reaktivita"}));
  EXPECT_GT(P.FlowCoolingWater, 0) << "the secondary step ran";
  EXPECT_EQ(Control.State, rsStopped);
}

class NullHost final : public TSimulatorHost {
 public:
  void UpdateDdeItems(THandOver) override {}
  void PostCloseServer() override {}
};

// An exception in the per-second pass shall be reported under "CalcCycle" and stop the run;
// a new Run shall start the plant afresh.
TEST(CalcCycleFault, PerSecondPassExceptionStopsTheRun) {
  test::FakeServices fake;
  TControlIntf control(fake.Clock);
  NullHost host;
  TSimulator simulator(true, control, fake.Services, host);
  control.PostCommand(cmdRun);
  simulator.DispatchCommand();
  ASSERT_EQ(simulator.ControlValues().State, rsRunning);

  TUnitState& p = simulator.Plant();
  p.PowerOneSecondAgo = 0;  // the period's logarithm fails
  p.SecondAccumulator = 0.99L;
  simulator.Calculate();
  EXPECT_EQ(fake.Faults.Reported,
            (std::vector<test::Fault>{{"Floating point division by zero", "CalcCycle"}}));
  EXPECT_EQ(simulator.ControlValues().State, rsStopped);

  control.PostCommand(cmdRun);
  simulator.DispatchCommand();
  EXPECT_EQ(simulator.ControlValues().State, rsRunning);
  EXPECT_EQ(p.SimTime, 0);
  EXPECT_EQ(p.PowerOneSecondAgo, p.ReactorPower);
  p.SecondAccumulator = 0.99L;
  simulator.Calculate();
  EXPECT_EQ(fake.Faults.Reported.size(), 1u);
  EXPECT_EQ(simulator.ControlValues().State, rsRunning);
}

// Collects the warning boxes shown during a test.
class CalcExceptionReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWarningBoxHandler([this](const std::string& caption, const std::string& text) {
      Boxes.emplace_back(caption, text);
    });
  }
  void TearDown() override { SetWarningBoxHandler({}); }

  std::vector<std::pair<std::string, std::string>> Boxes;
};

// The exception report shall write "Exception: " + message + CR LF + step name to the error
// log and show the warning with texts 307 and 308 in the operator's language.
TEST_F(CalcExceptionReporterTest, ErrorLogAndWarningBox) {
  struct Case {
    std::uint8_t Language;
    const char* Text307;
    const char* Text308;
  };
  const std::vector<Case> cases = {
      {0, "Došlo k neočekávané výjimce při výpočtu.", "Simulace byla ukončena."},
      {1, "Unexpected exception occurred during calculation", "Simulation was finished"},
  };
  for (const Case& c : cases) {
    Boxes.clear();
    test::RecordingLog log;
    test::RecordingAnnouncer messages;
    messages.Language = c.Language;
    TCalcExceptionReporter reporter(log, messages);
    reporter.ReportCalcException("Invalid floating point operation", "SO_Vypocet");

    const std::string what = "Exception: Invalid floating point operation\r\nSO_Vypocet";
    EXPECT_EQ(log.Errors, std::vector<std::string>{what});
    EXPECT_TRUE(log.Lines.empty());
    const std::string box = std::string(c.Text307) + "\r\n" + c.Text308 + "\r\n\r\n(" + what + ")";
    EXPECT_EQ(Boxes, (std::vector<std::pair<std::string, std::string>>{{"Pozor!", box}}))
        << "language " << +c.Language;
    EXPECT_TRUE(messages.Made.empty());
  }
}

}  // namespace
}  // namespace vormel
