// Runs a DDE server in a thread of its own, as the window thread runs it in the program, so
// that a test can talk to it with the blocking client from the test's own thread.
#pragma once

#include <functional>
#include <future>
#include <thread>

class QEventLoop;

namespace vormel {

class TCallInbox;

class TServerThread {
 public:
  TServerThread();
  ~TServerThread();

  // Runs fn in the server thread and waits for it; ends the test program if the thread does
  // not answer within a few seconds, so that a hanging server cannot hang the test.
  void Run(const std::function<void()>& fn);

 private:
  // The server thread's own, while its event loop runs.
  TCallInbox* FInbox = nullptr;
  QEventLoop* FLoop = nullptr;
  std::future<void> FEnded;
  std::thread FThread;
};

}  // namespace vormel
