// Calls handed to one thread from others, run by that thread's Qt event loop in the order they
// were posted. They wait in the inbox's own list under a std::mutex, and the thread is woken
// through an eventfd that a socket notifier of its own watches: no call goes through Qt's list
// of events posted to a thread. That list is ordered by a lock inside Qt, which Debian builds
// without ThreadSanitizer, and the receiving thread reorganises it while other threads append,
// so ThreadSanitizer could never see a queued call of Qt's as ordered; the mutex here it sees.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

namespace vormel {

class TCallInbox {
 public:
  // In the thread that is to run the calls; that thread runs a Qt event loop.
  TCallInbox();
  ~TCallInbox();
  TCallInbox(const TCallInbox&) = delete;
  TCallInbox& operator=(const TCallInbox&) = delete;

  // Any thread, while the inbox exists: call runs soon in the inbox's thread.
  void Post(std::function<void()> call);

 private:
  void RunWaiting();

  const int FWakeFd;
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::mutex FMutex;
  std::deque<std::function<void()>> FCalls;
};

}  // namespace vormel
