#include "tests/dde/ServerThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "core/HandOff.h"

namespace vormel {
namespace {

constexpr auto kAnswerTimeout = std::chrono::seconds(10);
// Names the hand-off of Run's calls to the server thread for ThreadSanitizer: a name the
// posted call can reach without reading its closure, which the posting thread wrote.
constexpr char kRunHandOff = 0;

}  // namespace

TServerThread::TServerThread() : FContext(std::make_unique<QObject>()) {
  FContext->moveToThread(&FThread);
  FThread.start();
}

TServerThread::~TServerThread() {
  FThread.quit();
  if (!FThread.wait(
          static_cast<unsigned long>(std::chrono::milliseconds(kAnswerTimeout).count()))) {
    std::fputs("the DDE server thread did not end\n", stderr);
    std::abort();
  }
}

void TServerThread::Run(const std::function<void()>& fn) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  HandingOver(&kRunHandOff);
  QMetaObject::invokeMethod(
      FContext.get(),
      [&] {
        TakingOver(&kRunHandOff);  // before the closure is read
        fn();
        done.set_value();
      },
      Qt::QueuedConnection);
  if (finished.wait_for(kAnswerTimeout) != std::future_status::ready) {
    std::fputs("the DDE server thread did not answer\n", stderr);
    std::abort();
  }
}

}  // namespace vormel
