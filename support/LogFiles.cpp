#include "support/LogFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/DateTime.h"
#include "support/Version.h"

namespace vormel {
namespace {

namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& fileName, std::string& content) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  content = buffer.str();
  return !in.bad();
}

// Appends the lines of the run log to the history, each ending in CR LF. On failure the
// history is cut back to its old length, so that nothing is half copied.
bool AppendLinesTo(const std::string& runLog, const std::string& history) {
  std::string content;
  if (!ReadWholeFile(runLog, content)) return false;
  std::error_code ec;
  const auto oldSize = fs::file_size(history, ec);
  if (ec) return false;
  std::ofstream out(history, std::ios::binary | std::ios::app);
  if (!out) return false;
  std::size_t begin = 0;
  while (begin < content.size()) {
    std::size_t end = content.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = content.size();
    out << content.substr(begin, end - begin) << "\r\n";
    if (end < content.size() && content[end] == '\r' && end + 1 < content.size() &&
        content[end + 1] == '\n') {
      ++end;
    }
    begin = end + 1;
  }
  out.close();
  if (out.fail()) {
    fs::resize_file(history, oldSize, ec);
    return false;
  }
  return true;
}

// strerror's text starting in lower case: "no space left on device".
std::string Reason(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

TLogFiles::TLogFiles(const std::string& executablePath, TClock& clock, TWriteFunction write)
    : LogFileName(ChangeFileExt(executablePath, ".LOG")),
      LogHistoryFileName(ChangeFileExt(LogFileName, ".LO$")),
      ErrorLogFileName(ChangeFileExt(executablePath, ".ERR")),
      FClock(clock),
      FWrite(std::move(write)) {}

long TLogFiles::SystemWrite(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}

void TLogFiles::PrepareLogFiles() {
  std::string notice;
  {
    std::lock_guard lock(FWriteMutex);
    std::error_code ec;
    bool keepRunLog = false;
    if (fs::exists(LogFileName, ec)) {
      if (fs::exists(LogHistoryFileName, ec)) {
        keepRunLog = !AppendLinesTo(LogFileName, LogHistoryFileName);
      } else {
        fs::rename(LogFileName, LogHistoryFileName, ec);
        keepRunLog = static_cast<bool>(ec);
      }
    }
    if (!keepRunLog) std::ofstream(LogFileName, std::ios::binary | std::ios::trunc);
    // Appending nothing creates the error log, and tells at once when it cannot be written.
    if (const int error = AppendWhole(ErrorLogFileName, "", FErrorLogLost.LeftCut)) {
      notice = NoteTrouble(ErrorLogFileName, error);
    }
  }
  Tell(notice);
}

void TLogFiles::WriteLog(const std::string& text) {
  Append(LogFileName, FRunLogLost, text, false);
}

void TLogFiles::WriteErrorLog(const std::string& text) {
  Append(ErrorLogFileName, FErrorLogLost, text, true);
}

void TLogFiles::SetTroubleNotice(TTroubleNotice notice) {
  std::string pending;
  {
    std::lock_guard lock(FWriteMutex);
    FNotice = std::move(notice);
    if (FInTrouble && FNotice) pending = FTroubleText;
  }
  if (!pending.empty()) FNotice(pending);
}

std::string TLogFiles::Record(const std::string& text, bool blankLineAfter) const {
  return DateTimeToStr(FClock.Now()) + " " + text + (blankLineAfter ? "\r\n\r\n" : "\r\n");
}

void TLogFiles::Append(const std::string& fileName, TLostRecords& lost, const std::string& text,
                       bool blankLineAfter) {
  std::string notice;
  {
    std::lock_guard lock(FWriteMutex);
    std::string record = Record(text, blankLineAfter);
    if (lost.Count > 0) {
      record = Record(std::to_string(lost.Count) + (lost.Count == 1 ? " record" : " records") +
                          " lost: " + Reason(lost.Error),
                      blankLineAfter) +
               record;
    }
    if (lost.LeftCut) record = "\r\n" + record;
    if (const int error = AppendWhole(fileName, record, lost.LeftCut)) {
      ++lost.Count;
      lost.Error = error;
      notice = NoteTrouble(fileName, error);
    } else {
      lost = {};
      FInTrouble = false;
    }
  }
  Tell(notice);
}

int TLogFiles::AppendWhole(const std::string& fileName, const std::string& record,
                           bool& leftCut) const {
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  int error = 0;
  for (std::size_t done = 0; error == 0 && done < record.size();) {
    const long written = FWrite(fd, record.data() + done, record.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno != EINTR) {
      error = errno;
    } else if (written == 0) {
      error = EIO;
    }
  }
  // A record cut short is taken back; should that fail, the next record starts a line anew.
  if (error != 0 && ::ftruncate(fd, before.st_size) != 0) leftCut = true;
  ::close(fd);
  return error;
}

std::string TLogFiles::NoteTrouble(const std::string& fileName, int error) {
  if (FInTrouble) return {};
  FInTrouble = true;
  FTroubleText = "log file " + fileName + " cannot be written (" + Reason(error) +
                 "): records are counted until it can";
  return FTroubleText;
}

// On standard error always, and to the notice when one is installed.
void TLogFiles::Tell(const std::string& text) {
  if (text.empty()) return;
  std::fprintf(stderr, "%s: %s\n", fs::path(LogFileName).stem().c_str(), text.c_str());
  TTroubleNotice notice;
  {
    std::lock_guard lock(FWriteMutex);
    notice = FNotice;
  }
  if (notice) notice(text);
}

}  // namespace vormel
