// Base of the server's worker threads: a std::thread running Execute, the Terminated flag
// that Execute polls, and Synchronize, the blocking hand-over into the window thread.
// Names: docs/glossary.md.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "core/SyncDispatcher.h"

namespace vormel {

class TLumThread {
 public:
  // dispatcher: where Synchronize runs its calls; null runs them in the worker itself.
  explicit TLumThread(TSyncDispatcher* dispatcher = nullptr);
  TLumThread(const TLumThread&) = delete;
  TLumThread& operator=(const TLumThread&) = delete;
  // A derived class must end the thread (Terminate, WaitFor) in its own destructor,
  // before its members go; this one only guards against a forgotten join.
  virtual ~TLumThread();

  void Start();
  void Terminate() { FTerminated.store(true); }
  bool Terminated() const { return FTerminated.load(); }
  // Waits until Execute has returned; does nothing when the thread never started.
  void WaitFor();

 protected:
  virtual void Execute() = 0;
  // Runs fn in the window thread and waits. False when the hand-over was cancelled.
  bool Synchronize(const std::function<void()>& fn);

 private:
  TDirectDispatcher FDirect;
  TSyncDispatcher& FDispatcher;
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

}  // namespace vormel
