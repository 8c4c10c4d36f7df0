// Where a calculation step reports an exception it could not get past: the server writes it
// to the error log and shows a warning box; tests put a recorder in its place.
#pragma once

#include <string>

namespace vormel {

class TCalcFaultReporter {
 public:
  virtual ~TCalcFaultReporter() = default;
  virtual void ReportCalcException(const std::string& message, const std::string& stepName) = 0;
};

}  // namespace vormel
