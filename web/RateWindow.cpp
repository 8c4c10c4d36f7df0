#include "web/RateWindow.h"

namespace vormel {

TRateWindow::TRateWindow(int perSecond) : FPerSecond(perSecond) {
  FClock.start();
}

bool TRateWindow::Take() {
  const qint64 now = FClock.elapsed();
  while (!FTimes.empty() && now - FTimes.front() >= 1000)
    FTimes.pop_front();
  if (std::ssize(FTimes) >= FPerSecond) return false;
  FTimes.push_back(now);
  return true;
}

}  // namespace vormel
