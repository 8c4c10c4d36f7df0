// SIGTERM and SIGINT close the server window the way the close message does: the handler
// only writes to a pipe, the window thread reads it and closes the window. The handlers are
// installed before the service is registered, so that no signal meets the default action
// once a front end can see the server.
#pragma once

#include <QObject>

class QWidget;
class QSocketNotifier;

namespace vormel {

class TSignalClose final : public QObject {
 public:
  TSignalClose();
  ~TSignalClose() override;

  // The window that a signal closes; a signal that came earlier closes it as soon as the
  // event loop runs.
  void Closes(QWidget& window) { FWindow = &window; }

 private:
  QSocketNotifier* FNotifier = nullptr;
  QWidget* FWindow = nullptr;
};

}  // namespace vormel
