// Where a calculation step reports an exception it could not get past: the server writes it
// to the error log and shows a warning box; tests put a recorder in its place.
#pragma once

#include <exception>
#include <string>

namespace vormel {

class TCalcFaultReporter {
 public:
  virtual ~TCalcFaultReporter() = default;
  virtual void ReportCalcException(const std::string& message, const std::string& stepName) = 0;
};

// Runs one calculation step; an exception is reported under the step's name and the
// calculation goes on with what the step had computed before it failed.
template <class Step>
void RunGuarded(TCalcFaultReporter& faults, const char* stepName, Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    faults.ReportCalcException(e.what(), stepName);
  }
}

}  // namespace vormel
