#include "core/CallInbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace vormel {
namespace {

int MakeWakeFd() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd of a call inbox");
  return fd;
}

}  // namespace

TCallInbox::TCallInbox()
    : FWakeFd(MakeWakeFd()),
      FNotifier(std::make_unique<QSocketNotifier>(FWakeFd, QSocketNotifier::Read)) {
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { RunWaiting(); });
}

TCallInbox::~TCallInbox() {
  FNotifier.reset();
  ::close(FWakeFd);
}

void TCallInbox::Post(std::function<void()> call) {
  {
    const std::lock_guard lock(FMutex);
    FCalls.push_back(std::move(call));
  }
  // Adds one to the eventfd's counter, which cannot overflow here: each wake reads it back to 0.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(FWakeFd, &one, sizeof one);
}

void TCallInbox::RunWaiting() {
  std::uint64_t wakes = 0;
  [[maybe_unused]] const ssize_t read = ::read(FWakeFd, &wakes, sizeof wakes);  // back to 0
  std::deque<std::function<void()>> calls;
  {
    const std::lock_guard lock(FMutex);
    calls.swap(FCalls);
  }
  for (const std::function<void()>& call : calls)
    call();
}

}  // namespace vormel
