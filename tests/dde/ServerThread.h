// Runs a DDE server in a thread of its own, as the window thread runs it in the program, so
// that a test can talk to it with the blocking client from the test's own thread.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

namespace vormel {

class TServerThread {
 public:
  TServerThread();
  ~TServerThread();

  // Runs fn in the server thread and waits for it; ends the test program if the thread does
  // not answer within a few seconds, so that a hanging server cannot hang the test.
  void Run(const std::function<void()>& fn);

 private:
  QThread FThread;
  std::unique_ptr<QObject> FContext;  // lives in FThread: calls are queued to it
};

}  // namespace vormel
