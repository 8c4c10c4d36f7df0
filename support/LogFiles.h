// The three log files of a program (in its log folder, see FileLocations.h): the run log
// (every server message of this run), its history (the run logs of all earlier runs) and
// the error log. Each line is stamped with the local date and time; lines end in CR LF.
#pragma once

#include <cstddef>
#include <functional>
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
  // The system's write(2); tests put a full disk or a slow pipe in its place.
  using TWriteFunction = std::function<long(int fd, const char* data, std::size_t size)>;
  // Told once when a log file cannot be written, and again only after a write has succeeded.
  using TTroubleNotice = std::function<void(const std::string& text)>;

  // executablePath: the logs are named after it (".LOG", ".LO$", ".ERR"); the programs give
  // LogFilesPath, their name in their log folder.
  explicit TLogFiles(const std::string& executablePath, TClock& clock = SystemClock(),
                     TWriteFunction write = SystemWrite);

  // Once at program start: moves the last run log into the history and starts an empty
  // run log. When the move fails, the old run log stays and this run appends after it.
  void PrepareLogFiles();

  // Append one stamped record, with one write of the whole record: a record is in the file
  // whole or not at all. A record that cannot be written is counted, and the count goes in
  // front of the next record that can be ("12 records lost: no space left on device").
  // Both writers may be called from any thread.
  void WriteLog(const std::string& text) override;
  void WriteErrorLog(const std::string& text) override;

  // Where the trouble of a log that cannot be written is told besides standard error (the
  // server's memo); a trouble already met is told to it at once. The notice may be called
  // from any thread.
  void SetTroubleNotice(TTroubleNotice notice);

  static long SystemWrite(int fd, const char* data, std::size_t size);

  const std::string LogFileName;
  const std::string LogHistoryFileName;
  const std::string ErrorLogFileName;

 private:
  // What one log file has lost since its last record that was written.
  struct TLostRecords {
    std::size_t Count = 0;
    int Error = 0;         // errno of the last failure
    bool LeftCut = false;  // a cut record could not be taken back: the file ends mid-line
  };

  void Append(const std::string& fileName, TLostRecords& lost, const std::string& text,
              bool blankLineAfter);
  std::string Record(const std::string& text, bool blankLineAfter) const;
  // The whole record appended, or the errno why not: the file then as it was, or, where a
  // part could not be taken back, leftCut set.
  int AppendWhole(const std::string& fileName, const std::string& record, bool& leftCut) const;
  // Under the lock: the notice text when this failure starts a trouble, else empty.
  std::string NoteTrouble(const std::string& fileName, int error);
  void Tell(const std::string& text);

  TClock& FClock;
  const TWriteFunction FWrite;
  std::mutex FWriteMutex;
  TLostRecords FRunLogLost;
  TLostRecords FErrorLogLost;
  bool FInTrouble = false;
  std::string FTroubleText;  // the last trouble told, for a notice installed later
  TTroubleNotice FNotice;
};

}  // namespace vormel
