// The hand-over from a worker thread into the window thread: the worker blocks until the
// window thread has run the call. At shutdown the window cancels the dispatcher, so that a
// waiting worker returns without the call being run and never deadlocks the close.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vormel {

class TSyncDispatcher {
 public:
  virtual ~TSyncDispatcher() = default;
  // Runs fn in the target thread and waits for it. Returns false when the call was
  // cancelled and fn did not run. An exception thrown by fn is rethrown to the caller.
  virtual bool Call(const std::function<void()>& fn) = 0;
};

// Runs the call in the calling thread: for tests and the headless scenario runner.
class TDirectDispatcher final : public TSyncDispatcher {
 public:
  bool Call(const std::function<void()>& fn) override {
    fn();
    return true;
  }
};

// Hands calls to the thread that created it (the window thread). Wake is called, from the
// worker, each time a call is waiting; it must make the window thread call RunPending soon
// (for Qt: a queued call into the event loop).
class TWindowDispatcher final : public TSyncDispatcher {
 public:
  explicit TWindowDispatcher(std::function<void()> wake);

  bool Call(const std::function<void()>& fn) override;

  // Window thread: runs every waiting call.
  void RunPending();

  // Window thread: waiting and later calls return false without running.
  void Cancel();

 private:
  struct TJob {
    const std::function<void()>* Fn = nullptr;
    bool Running = false;
    bool Finished = false;
    std::exception_ptr Error;
  };

  const std::thread::id FWindowThread;
  const std::function<void()> FWake;
  std::mutex FMutex;
  std::condition_variable FDone;
  std::deque<TJob*> FPending;
  bool FCancelled = false;
};

}  // namespace vormel
