#include "engine/CalcExceptionReporter.h"

#include "support/WarningBox.h"

namespace vormel {
namespace {

constexpr int kMsgUnexpectedException = 307;
constexpr int kMsgSimulationEnded = 308;

}  // namespace

void TCalcExceptionReporter::Report(const std::string& message, const std::string& stepName) {
  const std::string what = "Exception: " + message + "\r\n" + stepName;
  FLog.WriteErrorLog(what);
  WarningBox(FMessages.MessageText(kMsgUnexpectedException) + "\r\n" +
             FMessages.MessageText(kMsgSimulationEnded) + "\r\n\r\n(" + what + ")");
}

}  // namespace vormel
