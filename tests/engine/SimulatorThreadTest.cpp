#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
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
    std::int64_t CalcTimeMs;
    std::uint32_t Tick;  // the fake clock's, which only the simulator's sleeps move
  };

  // Takes a waiting server message, as the server window does.
  void UpdateDdeItems(THandOver kind) override {
    TReadLock lock(Control);
    Seen.push_back({kind, Control.StateText, Simulator->Plant().EventCalendar.Pending().size(),
                    Control.CalcTimeMs, Fake.Clock.Tick});
    Control.PopServerMessage();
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

// While the run is not running the simulator shall publish at its start, then its unchanged
// texts once a second of the clock (every thousandth hand-over: each sleeps 1 ms), neither
// more often nor less.
TEST_F(SimulatorThreadTest, IdleSimulatorPublishesAtOnceThenOnceASecond) {
  Simulator = std::make_unique<TSimulator>(false, Control, Fake.Services, *this, &Dispatcher);
  ASSERT_TRUE(ServeUntil([&] { return Seen.size() >= 4; }));
  StopSimulator();
  EXPECT_EQ(Seen[0].Tick, 0u);
  for (std::size_t i = 1; i < Seen.size(); ++i) {
    EXPECT_EQ(Seen[i].StateText, "Created");
    EXPECT_EQ(Seen[i].Tick - Seen[i - 1].Tick, 1000u) << "publication " << i;
  }
}

// While paused, each kind of change shall be published at the next hand-over, a hundred
// passes after it, and then nothing more until a second later: a backtrack (it changes the
// plant alone: the state stays Paused, the list of points stays the same), a command (sounds
// on changes no copied-out value), a server message and a change of the instructor's texts.
TEST_F(SimulatorThreadTest, PausedSimulatorPublishesEveryChangeAtTheNextHandOver) {
  const auto submit = [&](const char* command) {
    return [this, command] { EXPECT_EQ(Simulator->Instructor().Submit(command), std::nullopt); };
  };
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  };
  // The backtrack goes first: it would take a malfunction set before back as well, a change
  // of the instructor's texts.
  const std::vector<TCase> cases = {
      {"backtrack", submit("backtrack 60")},
      {"command", [&] { Control.PostCommand(cmdSoundsOn); }},
      {"server message", [&] { Control.PostServerMessage("message", 999999, 999999); }},
      {"instructor's texts", submit("malf leak 10")},
  };
  Simulator = std::make_unique<TSimulator>(false, Control, Fake.Services, *this, &Dispatcher);
  Control.PostCommand(cmdRun);
  // Past the first backtrack point, at 60 s.
  ASSERT_TRUE(ServeUntil([&] { return !Seen.empty() && Seen.back().CalcTimeMs > 61000; }));
  Control.PostCommand(cmdPause);
  ASSERT_TRUE(ServeUntilState("Paused"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t at = Seen.size();  // the change is made during this publication
    OnPublish = [&, made = false]() mutable {
      if (!std::exchange(made, true)) c.Change();
    };
    ASSERT_TRUE(ServeUntil([&] { return Seen.size() >= at + 3; }));
    OnPublish = nullptr;
    EXPECT_EQ(Seen[at + 1].Tick - Seen[at].Tick, 1u);
    EXPECT_EQ(Seen[at + 2].Tick - Seen[at + 1].Tick, 1000u);
    EXPECT_EQ(Seen[at + 2].StateText, "Paused");
  }
  EXPECT_LT(Seen.back().CalcTimeMs, 61000) << "the backtrack did not take the plant back";
  EXPECT_TRUE(Fake.Announcer.SoundsOn);
  StopSimulator();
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
