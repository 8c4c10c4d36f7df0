#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "control/EventCodes.h"
#include "engine/Commands.h"
#include "engine/Simulator.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

// The test thread plays the window thread: it serves the simulator's hand-overs through a
// real window dispatcher and records what each publication saw.
class SimulatorThreadTest : public ::testing::Test, public TSimulatorHost {
 protected:
  struct Publication {
    THandOver Kind;
    std::string StateText;
    std::size_t PendingEvents;
  };

  void UpdateDdeItems(THandOver kind) override {
    TReadLock lock(Control);
    Seen.push_back({kind, Control.StateText, Simulator->Plant().EventCalendar.Pending().size()});
    if (OnPublish) OnPublish();
  }
  void PostCloseServer() override {}
  bool WantsPassHandOversWhileRunning() const override { return PassHandOversWhileRunning; }

  // Serves hand-overs until pred holds; gives up after a few seconds so a fault cannot hang.
  bool ServeUntil(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Dispatcher.RunPending();
      std::this_thread::yield();
    }
    return true;
  }
  bool ServeUntilState(const std::string& state) {
    return ServeUntil([&] { return !Seen.empty() && Seen.back().StateText == state; });
  }

  void StopSimulator() {
    Simulator->Terminate();
    Dispatcher.Cancel();
    Simulator->WaitFor();
  }

  test::FakeServices Fake;
  TControlIntf Control;
  TWindowDispatcher Dispatcher{[] {}};
  std::unique_ptr<TSimulator> Simulator;
  std::vector<Publication> Seen;
  std::function<void()> OnPublish;
  bool PassHandOversWhileRunning = true;

  // Runs five simulated seconds and pauses, the owner wanting the hundred-pass hand-overs
  // while running or not: how many of those came while running. A second is about 70 passes.
  std::size_t RunPausedWithPassHandOvers(bool wanted) {
    PassHandOversWhileRunning = wanted;
    Simulator = std::make_unique<TSimulator>(false, Control, Fake.Services, *this, &Dispatcher);
    Control.PostCommand(cmdRun);
    const auto count = [&](THandOver kind, const std::string& state) {
      std::size_t n = 0;
      for (const Publication& p : Seen)
        n += p.Kind == kind && p.StateText == state;
      return n;
    };
    EXPECT_TRUE(ServeUntil([&] { return count(THandOver::PerSecond, "Running") >= 5; }));
    Control.PostCommand(cmdPause);
    EXPECT_TRUE(ServeUntil([&] { return count(THandOver::EveryHundredPasses, "Paused") >= 1; }));
    StopSimulator();
    return count(THandOver::EveryHundredPasses, "Running");
  }
};

// While Created the simulator shall publish after every 100 passes, and take one command per
// pass: 250 plant commands reach the calendar 100 per publication.
TEST_F(SimulatorThreadTest, PublishesEveryHundredPassesWhileCreated) {
  Simulator = std::make_unique<TSimulator>(true, Control, Fake.Services, *this, &Dispatcher);
  for (int i = 0; i < 250; ++i)
    Control.PostCommand(ecCloseBreaker);
  Simulator->Start();
  ASSERT_TRUE(ServeUntil([&] { return Seen.size() >= 3; }));
  StopSimulator();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Seen[i].Kind, THandOver::EveryHundredPasses);
    EXPECT_EQ(Seen[i].StateText, "Created");
  }
  EXPECT_EQ(Seen[0].PendingEvents, 100u);
  EXPECT_EQ(Seen[1].PendingEvents, 200u);
  EXPECT_EQ(Seen[2].PendingEvents, 250u);
  EXPECT_GE(Fake.Clock.Sleeps.size(), 3u);
  EXPECT_EQ(Fake.Clock.Sleeps.front(), 1u);
}

// An owner that takes whole seconds only shall get no hand-over every hundred passes while
// the run is running, but every per-second one, and the hundred-pass ones again once paused;
// an owner that wants them gets them in the run too.
TEST_F(SimulatorThreadTest, HundredPassHandOversWhileRunningWhenWanted) {
  EXPECT_GT(RunPausedWithPassHandOvers(true), 0u);
}
TEST_F(SimulatorThreadTest, NoHundredPassHandOversWhileRunningWhenNotWanted) {
  EXPECT_EQ(RunPausedWithPassHandOvers(false), 0u);
}

// Run, Pause and Stop sent from the window thread take effect; Terminate ends the thread
// within the pass in which it was asked: a command posted then is never taken.
TEST_F(SimulatorThreadTest, TakesRunPauseStopAndEndsWithinOnePass) {
  Simulator = std::make_unique<TSimulator>(false, Control, Fake.Services, *this, &Dispatcher);
  ASSERT_TRUE(ServeUntilState("Created"));
  Control.PostCommand(cmdRun);
  ASSERT_TRUE(ServeUntilState("Running"));
  Control.PostCommand(cmdPause);
  ASSERT_TRUE(ServeUntilState("Paused"));
  Control.PostCommand(cmdStop);
  ASSERT_TRUE(ServeUntilState("Stopped"));

  bool asked = false;
  OnPublish = [&] {
    Simulator->Terminate();
    Control.PostCommand(cmdRun);
    asked = true;
  };
  ASSERT_TRUE(ServeUntil([&] { return asked; }));
  Simulator->WaitFor();
  EXPECT_EQ(Control.CommandCount(), 1);
  EXPECT_EQ(Fake.Announcer.Made.size(), 2u);  // start and end of the run
}

// A shutdown while the simulator waits for its hand-over shall not deadlock: the cancelled
// hand-over returns and the thread ends.
TEST_F(SimulatorThreadTest, CancelledHandOverLetsTheThreadEnd) {
  Simulator = std::make_unique<TSimulator>(false, Control, Fake.Services, *this, &Dispatcher);
  ASSERT_TRUE(ServeUntil([&] { return !Seen.empty(); }));
  StopSimulator();  // the simulator may be waiting in its next hand-over, never served
  SUCCEED();
}

// An exception that escapes a pass shall be logged and stop the run, and the thread shall
// keep serving commands: a new Run starts afresh.
TEST_F(SimulatorThreadTest, ExceptionInTheLoopStopsTheRunButNotTheThread) {
  Simulator = std::make_unique<TSimulator>(false, Control, Fake.Services, *this, &Dispatcher);
  bool thrown = false;
  OnPublish = [&] {
    if (!thrown && Seen.back().StateText == "Running") {
      thrown = true;
      throw std::runtime_error("publication failed");
    }
  };
  Control.PostCommand(cmdRun);
  ASSERT_TRUE(ServeUntil([&] { return thrown; }));
  ASSERT_TRUE(ServeUntilState("Stopped"));
  Control.PostCommand(cmdRun);
  ASSERT_TRUE(ServeUntilState("Running"));
  StopSimulator();
  ASSERT_EQ(Fake.Log.Errors.size(), 1u);
  EXPECT_EQ(Fake.Log.Errors[0], "Exception: publication failed\r\nTSimulator.Execute");
  EXPECT_EQ(Fake.Announcer.Made.size(), 2u);  // message 9 for each Run
}

}  // namespace
}  // namespace vormel
