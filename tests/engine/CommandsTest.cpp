#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "control/EventCodes.h"
#include "engine/Commands.h"
#include "engine/Simulator.h"
#include "tests/fakes/Fakes.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

class NullHost final : public TSimulatorHost {
 public:
  void UpdateDdeItems(THandOver) override {}
  void PostCloseServer() override { ++CloseRequests; }
  int CloseRequests = 0;
};

// The command handling driven directly, in the test thread; the simulator thread never runs.
class CommandsTest : public ::testing::Test {
 protected:
  void Send(std::initializer_list<std::uint16_t> commands) {
    for (std::uint16_t c : commands) {
      Control.PostCommand(c);
      Simulator.DispatchCommand();
    }
  }
  std::uint8_t State() const { return Simulator.ControlValues().State; }

  test::FakeServices Fake;
  TControlIntf Control{Fake.Clock};
  NullHost Host;
  TSimulator Simulator{true, Control, Fake.Services, Host};
};

const test::Announcement kStartInfo{"AnnounceInfo", "Start běhu simulace", 999999, 999999};
const test::Announcement kEndInfo{"AnnounceInfo", "Konec běhu simulace", 999999, 999999};

// Every run-state transition of Run, Pause and Stop from every reachable state, with the
// announcements it makes and whether it starts the plant afresh.
TEST(CommandTable, RunPauseStopFromEveryState) {
  struct Case {
    const char* From;
    std::vector<std::uint16_t> Reach;
    std::uint16_t Command;
    std::uint8_t Expected;
    std::vector<test::Announcement> Announced;
    bool Reinitialised;
  };
  const std::vector<Case> cases = {
      {"Created", {}, 10010, rsRunning, {kStartInfo}, true},
      {"Created", {}, 10011, rsCreated, {}, false},
      {"Created", {}, 10012, rsCreated, {}, false},
      {"Running", {10010}, 10010, rsRunning, {}, false},
      {"Running", {10010}, 10011, rsPaused, {}, false},
      {"Running", {10010}, 10012, rsStopped, {kEndInfo}, false},
      {"Paused", {10010, 10011}, 10010, rsRunning, {}, false},
      {"Paused", {10010, 10011}, 10011, rsPaused, {}, false},
      {"Paused", {10010, 10011}, 10012, rsStopped, {kEndInfo}, false},
      {"Stopped", {10010, 10012}, 10010, rsRunning, {kStartInfo}, true},
      {"Stopped", {10010, 10012}, 10011, rsStopped, {}, false},
      {"Stopped", {10010, 10012}, 10012, rsStopped, {}, false},
  };
  for (const Case& c : cases) {
    test::FakeServices fake;
    TControlIntf control(fake.Clock);
    NullHost host;
    TSimulator simulator(true, control, fake.Services, host);
    for (std::uint16_t command : c.Reach) {
      control.PostCommand(command);
      simulator.DispatchCommand();
    }
    fake.Announcer.Made.clear();
    simulator.Plant().SimTime = 123;
    simulator.Plant().SimulationSpeed = 9;
    simulator.Plant().EventCalendar.Add(ecCloseBreaker, etOperator, 1);

    control.PostCommand(c.Command);
    simulator.DispatchCommand();

    const std::string label = std::string(c.From) + " + " + std::to_string(c.Command);
    EXPECT_EQ(simulator.ControlValues().State, c.Expected) << label;
    EXPECT_EQ(fake.Announcer.Made, c.Announced) << label;
    EXPECT_EQ(simulator.Plant().SimTime == 0, c.Reinitialised) << label;
    EXPECT_EQ(simulator.Plant().SimulationSpeed == 6, c.Reinitialised) << label;
    EXPECT_EQ(simulator.Plant().EventCalendar.Pending().empty(), c.Reinitialised) << label;
  }
}

TEST_F(CommandsTest, EmptyQueueChangesNothing) {
  Simulator.DispatchCommand();
  EXPECT_EQ(State(), rsCreated);
  EXPECT_TRUE(Fake.Announcer.Made.empty());
}

// Speed steps are clamped to 1..10 after the step; before the first Run the speed is 0.
TEST(CommandTable, SpeedClamps) {
  struct Case {
    int Start;
    std::uint16_t Command;
    int Times;
    int Expected;
  };
  const Case cases[] = {
      {0, 10030, 1, 1}, {0, 10031, 1, 1}, {6, 10030, 10, 10}, {6, 10031, 10, 1},
      {6, 10030, 1, 7}, {6, 10031, 1, 5}, {10, 10030, 1, 10}, {10, 10031, 1, 9},
  };
  for (const Case& c : cases) {
    test::FakeServices fake;
    TControlIntf control(fake.Clock);
    NullHost host;
    TSimulator simulator(true, control, fake.Services, host);
    simulator.Plant().SimulationSpeed = c.Start;
    for (int i = 0; i < c.Times; ++i) {
      control.PostCommand(c.Command);
      simulator.DispatchCommand();
    }
    EXPECT_EQ(simulator.Plant().SimulationSpeed, c.Expected)
        << c.Start << " after " << c.Times << " x " << c.Command;
  }
}

// Only the simulator's own numbers stay out of the event calendar; every other number goes
// in as an operator event stamped with the simulated time.
TEST_F(CommandsTest, PlantCommandsGoToTheCalendar) {
  Send({10010});
  Simulator.Plant().SimTime = 42.5L;
  const std::uint16_t own[] = {10014, 10020, 10021, 10030, 10031};
  const std::uint16_t plant[] = {0, 7, 1001, 2120, 10009, 10015, 10019, 10022, 10029, 10032, 65535};
  for (std::uint16_t c : own)
    Send({c});
  EXPECT_TRUE(Simulator.Plant().EventCalendar.Pending().empty());
  for (std::uint16_t c : plant)
    Send({c});
  const auto& events = Simulator.Plant().EventCalendar.Pending();
  ASSERT_EQ(events.size(), std::size(plant));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].Code, plant[i]);
    EXPECT_EQ(events[i].Type, etOperator);
    EXPECT_EQ(events[i].Time, 42.5L);
  }
  EXPECT_EQ(State(), rsRunning);
}

TEST_F(CommandsTest, SoundsAndClose) {
  Send({10020});
  EXPECT_TRUE(Fake.Announcer.SoundsOn);
  Send({10021});
  EXPECT_FALSE(Fake.Announcer.SoundsOn);
  Send({10013});
  EXPECT_EQ(Host.CloseRequests, 1);
  EXPECT_EQ(State(), rsCreated);
}

// The control snapshot: state text, clocks, and the simulated time in whole milliseconds,
// halves to even, never wrapping.
TEST_F(CommandsTest, CopyOutControlSnapshot) {
  Simulator.CopyOut();
  EXPECT_EQ(Control.StateText, "Created");
  EXPECT_EQ(Control.StepTime, 0);
  EXPECT_EQ(Control.CalcTimeMs, 0);
  EXPECT_EQ(Control.CalculateTimeText, "00:00:00");

  struct Case {
    Extended SimTime;
    std::int64_t Ms;
  };
  const Case cases[] = {
      {1.2346L, 1235},
      {2.4999L, 2500},
      {3725.5L, 3725500},
      {0.0625L, 62},  // exact half milliseconds go to the even neighbour
      {0.1875L, 188},
      // Past 2^31 ms (24.9 days) the time goes on without wrapping, to a year and beyond.
      {2147483.648L, 2147483648LL},
      {2200000.25L, 2200000250LL},
      {31536000.25L, 31536000250LL},
      {3153600000.001L, 3153600000001LL},
  };
  for (const Case& c : cases) {
    Simulator.Plant().SimTime = c.SimTime;
    Simulator.CopyOut();
    EXPECT_EQ(Control.CalcTimeMs, c.Ms) << static_cast<double>(c.SimTime);
  }
  Simulator.Plant().SimTime = 3725.5L;
  Send({10010, 10011});
  Simulator.Plant().SimTime = 3725.5L;
  Simulator.CopyOut();
  EXPECT_EQ(Control.StateText, "Paused");
  EXPECT_EQ(Control.CalculateTimeText, "01:02:05");
}

// An instructor command given before an operator command shall act before it, and one given
// after it after it: Pause, load, Run puts the snapshot in place and runs on from it; a load
// given while a Run waits in the queue is refused when it comes due, and the refusal reaches
// the instructor rather than only the logs.
TEST_F(CommandsTest, InstructorCommandsKeepTheirOrderWithTheOperators) {
  test::InitialUnit saved;
  saved.P.SimTime = 1234.5L;
  TMalfunctions none;
  const std::string name = "order-" + std::to_string(::getpid());
  const TSnapshotStore store;
  store.Write(name, SnapshotText(saved.P, none, name, ""));
  TInstructor& instructor = Simulator.Instructor();

  Send({cmdRun, cmdPause});
  ASSERT_FALSE(instructor.Submit("load " + name));
  Send({cmdRun});
  EXPECT_EQ(State(), rsRunning);
  EXPECT_EQ(Simulator.Plant().SimTime, 1234.5L) << "the load came before the Run";

  Send({cmdPause});
  Control.PostCommand(cmdRun);
  ASSERT_FALSE(instructor.Submit("load " + name)) << "the run is paused when it is given";
  Simulator.DispatchCommand();
  std::uint8_t state = State();
  ASSERT_EQ(state, rsRunning);
  instructor.Pass(Simulator.Plant(), state, true);
  const std::vector<std::string> notices = instructor.TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Instructor command refused: load " + name +
                            ": a snapshot is loaded only while the run is paused or stopped");
  EXPECT_EQ(Fake.Log.Errors, notices);
  store.Remove(name);
}

}  // namespace
}  // namespace vormel
