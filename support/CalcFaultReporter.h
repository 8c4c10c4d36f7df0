// Where a calculation step reports an exception it could not get past: the server writes it
// to the error log and shows a warning box; tests put a recorder in its place.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace vormel {

class TCalcFaultReporter {
 public:
  virtual ~TCalcFaultReporter() = default;
  // Reports the fault and counts it: the calculation cycle ends a run in which one was reported.
  void ReportCalcException(const std::string& message, const std::string& stepName) {
    ++FReports;
    Report(message, stepName);
  }
  // The faults reported so far (simulator thread).
  std::uint64_t Reports() const { return FReports; }

 protected:
  virtual void Report(const std::string& message, const std::string& stepName) = 0;

 private:
  std::uint64_t FReports = 0;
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
