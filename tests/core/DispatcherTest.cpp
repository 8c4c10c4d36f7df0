#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "core/SyncDispatcher.h"

namespace vormel {
namespace {

// The test thread plays the window thread; a worker hands calls over to it.
class WindowDispatcherTest : public ::testing::Test {
 protected:
  void PumpUntil(const std::future<bool>& done) {
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
      Dispatcher.RunPending();
    }
  }

  std::atomic<int> Wakes{0};
  TWindowDispatcher Dispatcher{[this] { ++Wakes; }};
};

// A hand-over shall run in the window thread while the worker waits for it.
TEST_F(WindowDispatcherTest, RunsTheCallInTheWindowThread) {
  const auto window = std::this_thread::get_id();
  std::thread::id ranIn;
  auto done = std::async(std::launch::async, [&] {
    return Dispatcher.Call([&] { ranIn = std::this_thread::get_id(); });
  });
  PumpUntil(done);
  EXPECT_TRUE(done.get());
  EXPECT_EQ(ranIn, window);
  EXPECT_GE(Wakes.load(), 1);
}

// Cancelling shall release a waiting worker without running its call, and refuse later ones.
TEST_F(WindowDispatcherTest, CancelReleasesAWaitingWorker) {
  bool ran = false;
  auto done = std::async(std::launch::async, [&] { return Dispatcher.Call([&] { ran = true; }); });
  while (Wakes.load() == 0)
    std::this_thread::yield();
  Dispatcher.Cancel();
  EXPECT_FALSE(done.get());
  auto later = std::async(std::launch::async, [&] { return Dispatcher.Call([&] { ran = true; }); });
  EXPECT_FALSE(later.get());
  Dispatcher.RunPending();
  EXPECT_FALSE(ran);
}

// An exception of the call shall reach the worker that handed it over.
TEST_F(WindowDispatcherTest, RethrowsTheCallsExceptionToTheWorker) {
  auto done = std::async(std::launch::async, [&] {
    return Dispatcher.Call([] { throw std::runtime_error("publication failed"); });
  });
  while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    Dispatcher.RunPending();
  }
  EXPECT_THROW(done.get(), std::runtime_error);
}

// A call from the window thread itself shall run at once instead of waiting for itself.
TEST_F(WindowDispatcherTest, CallFromTheWindowThreadRunsDirectly) {
  bool ran = false;
  EXPECT_TRUE(Dispatcher.Call([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_EQ(Wakes.load(), 0);
}

}  // namespace
}  // namespace vormel
