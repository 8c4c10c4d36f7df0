#include "tests/dde/ServerThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "core/HandOff.h"

namespace vormel {
namespace {

constexpr auto kAnswerTimeout = std::chrono::seconds(10);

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
  QMetaObject::invokeMethod(FContext.get(), HandOff([&] {
                              fn();
                              done.set_value();
                            }),
                            Qt::QueuedConnection);
  if (finished.wait_for(kAnswerTimeout) != std::future_status::ready) {
    std::fputs("the DDE server thread did not answer\n", stderr);
    std::abort();
  }
}

}  // namespace vormel
