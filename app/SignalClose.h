// SIGTERM and SIGINT close the server window the way the close message does: the handler
// only writes to a pipe, the window thread reads it and closes the window.
#pragma once

#include <QObject>

class QWidget;
class QSocketNotifier;

namespace vormel {

class TSignalClose final : public QObject {
 public:
  explicit TSignalClose(QWidget& window);
  ~TSignalClose() override;

 private:
  QSocketNotifier* FNotifier = nullptr;
};

}  // namespace vormel
