// What the simulation needs from outside, handed in at construction, so that the server,
// the scenario runner and the tests can each supply their own.
#pragma once

#include "core/Clock.h"
#include "support/Announcements.h"
#include "support/CalcFaultReporter.h"
#include "support/LogFiles.h"

namespace vormel {

struct TSimServices {
  TLogSink& Log;
  TAnnouncements& Announcer;
  TCalcFaultReporter& Faults;
  TClock& Clock;
};

}  // namespace vormel
