// The three log files of a program (in its log folder, see FileLocations.h): the run log
// (every server message of this run), its history (the run logs of all earlier runs) and
// the error log. Each line is stamped with the local date and time; lines end in CR LF.
#pragma once

#include <mutex>
#include <string>

#include "core/Clock.h"

namespace vormel {

// Where the simulation writes its log lines; tests put a recorder in its place.
class TLogSink {
 public:
  virtual ~TLogSink() = default;
  virtual void WriteLog(const std::string& text) = 0;
  virtual void WriteErrorLog(const std::string& text) = 0;
};

class TLogFiles final : public TLogSink {
 public:
  // executablePath: the logs are named after it (".LOG", ".LO$", ".ERR"); the programs give
  // LogFilesPath, their name in their log folder.
  explicit TLogFiles(const std::string& executablePath, TClock& clock = SystemClock());

  // Once at program start: moves the last run log into the history and starts an empty
  // run log. When the move fails, the old run log stays and this run appends after it.
  void PrepareLogFiles();

  // Append one stamped line; a line that cannot be written is dropped without a report.
  // Both writers may be called from any thread.
  void WriteLog(const std::string& text) override;
  void WriteErrorLog(const std::string& text) override;

  const std::string LogFileName;
  const std::string LogHistoryFileName;
  const std::string ErrorLogFileName;

 private:
  void Append(const std::string& fileName, const std::string& text, bool blankLineAfter);

  TClock& FClock;
  std::mutex FWriteMutex;
};

}  // namespace vormel
