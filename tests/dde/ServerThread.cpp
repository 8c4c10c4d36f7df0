#include "tests/dde/ServerThread.h"

#include <QEventLoop>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/CallInbox.h"

namespace vormel {
namespace {

constexpr auto kAnswerTimeout = std::chrono::seconds(10);

// Ends the test program when a future is not ready in time.
void AwaitOrAbort(std::future<void>& future, const char* what) {
  if (future.wait_for(kAnswerTimeout) == std::future_status::ready) return;
  std::fprintf(stderr, "the DDE server thread did not %s\n", what);
  std::abort();
}

}  // namespace

TServerThread::TServerThread() {
  std::promise<void> ready;
  std::future<void> started = ready.get_future();
  std::promise<void> end;
  FEnded = end.get_future();
  FThread = std::thread([this, &ready, end = std::move(end)]() mutable {
    {
      QEventLoop loop;
      TCallInbox inbox;
      FLoop = &loop;
      FInbox = &inbox;
      ready.set_value();
      loop.exec();
    }
    end.set_value();
  });
  AwaitOrAbort(started, "start");
}

TServerThread::~TServerThread() {
  Run([this] { FLoop->quit(); });
  AwaitOrAbort(FEnded, "end");
  FThread.join();
}

void TServerThread::Run(const std::function<void()>& fn) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  FInbox->Post([&] {
    fn();
    done.set_value();
  });
  AwaitOrAbort(finished, "answer");
}

}  // namespace vormel
