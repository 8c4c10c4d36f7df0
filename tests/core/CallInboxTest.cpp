#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/CallInbox.h"
#include "tests/fakes/QtApplication.h"

namespace vormel {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new test::TQtApplication<QCoreApplication>);

// Runs the calling thread's event loop until done holds; false after five seconds.
bool ServeUntil(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(5000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Calls posted from several threads at once shall all run, in the inbox's thread, each
// poster's calls in the order it posted them.
TEST(CallInboxTest, RunsEveryCallInItsThreadInEachPostersOrder) {
  constexpr int kPosters = 4;
  constexpr int kCallsEach = 500;
  TCallInbox inbox;
  const std::thread::id owner = std::this_thread::get_id();
  std::map<int, std::vector<int>> ran;  // inbox thread only
  int elsewhere = 0;
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster) {
    posters.emplace_back([&, poster] {
      for (int call = 0; call < kCallsEach; ++call)
        inbox.Post([&, poster, call] {
          if (std::this_thread::get_id() != owner) ++elsewhere;
          ran[poster].push_back(call);
        });
    });
  }
  const bool allRan = ServeUntil([&] {
    std::size_t count = 0;
    for (const auto& [poster, calls] : ran)
      count += calls.size();
    return count == kPosters * kCallsEach;
  });
  for (std::thread& poster : posters)
    poster.join();
  ASSERT_TRUE(allRan);
  EXPECT_EQ(elsewhere, 0);
  std::vector<int> inOrder(kCallsEach);
  for (int call = 0; call < kCallsEach; ++call)
    inOrder[call] = call;
  for (const auto& [poster, calls] : ran)
    EXPECT_EQ(calls, inOrder) << "poster " << poster;
}

// A call posted from the inbox's own thread, also by a call that runs, shall wait for the
// event loop's next turn instead of running inside Post.
TEST(CallInboxTest, CallPostedInItsOwnThreadRunsLater) {
  TCallInbox inbox;
  std::vector<std::string> ran;
  inbox.Post([&] {
    ran.push_back("first");
    inbox.Post([&] { ran.push_back("posted by the first"); });
    ran.push_back("first, after posting");
  });
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(ServeUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran,
            (std::vector<std::string>{"first", "first, after posting", "posted by the first"}));
}

}  // namespace
}  // namespace vormel
