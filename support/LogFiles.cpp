#include "support/LogFiles.h"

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

}  // namespace

TLogFiles::TLogFiles(const std::string& executablePath, TClock& clock)
    : LogFileName(ChangeFileExt(executablePath, ".LOG")),
      LogHistoryFileName(ChangeFileExt(LogFileName, ".LO$")),
      ErrorLogFileName(ChangeFileExt(executablePath, ".ERR")),
      FClock(clock) {}

void TLogFiles::PrepareLogFiles() {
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
  std::ofstream(ErrorLogFileName, std::ios::binary | std::ios::app);
}

void TLogFiles::WriteLog(const std::string& text) {
  Append(LogFileName, text, false);
}

void TLogFiles::WriteErrorLog(const std::string& text) {
  Append(ErrorLogFileName, text, true);
}

void TLogFiles::Append(const std::string& fileName, const std::string& text, bool blankLineAfter) {
  const std::string line =
      DateTimeToStr(FClock.Now()) + " " + text + (blankLineAfter ? "\r\n\r\n" : "\r\n");
  std::lock_guard lock(FWriteMutex);
  std::ofstream out(fileName, std::ios::binary | std::ios::app);
  out << line;
}

}  // namespace vormel
