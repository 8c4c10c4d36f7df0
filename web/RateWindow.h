// A sliding second that takes at most so many events: the gateway's bounds on what browsers
// send (frames per socket, commands per access token).
#pragma once

#include <QElapsedTimer>
#include <deque>

namespace vormel {

class TRateWindow {
 public:
  explicit TRateWindow(int perSecond);

  // Whether one more event fits into the last second; only an event that fits is counted.
  bool Take();
  int PerSecond() const { return FPerSecond; }

 private:
  const int FPerSecond;
  QElapsedTimer FClock;
  std::deque<qint64> FTimes;  // ms of the events taken in the last second
};

}  // namespace vormel
