// The server's report of a calculation fault: an entry in the error log and a warning box
// that the simulator thread waits on.
#pragma once

#include "support/Announcements.h"
#include "support/CalcFaultReporter.h"
#include "support/LogFiles.h"

namespace vormel {

class TCalcExceptionReporter final : public TCalcFaultReporter {
 public:
  TCalcExceptionReporter(TLogSink& log, const TAnnouncements& messages)
      : FLog(log), FMessages(messages) {}

  void Report(const std::string& message, const std::string& stepName) override;

 private:
  TLogSink& FLog;
  const TAnnouncements& FMessages;  // for the message texts in the operator's language
};

}  // namespace vormel
