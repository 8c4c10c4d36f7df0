#include "support/WarningBox.h"

#include <cstdio>
#include <mutex>

namespace vormel {
namespace {

std::mutex gHandlerMutex;
TWarningBoxHandler gHandler;

void WriteToStandardError(const std::string& caption, const std::string& text) {
  std::string line = caption + " ";
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void WarningBox(const std::string& text) {
  TWarningBoxHandler handler;
  {
    std::lock_guard lock(gHandlerMutex);
    handler = gHandler;
  }
  if (handler) {
    handler(kWarningCaption, text);
  } else {
    WriteToStandardError(kWarningCaption, text);
  }
}

void SetWarningBoxHandler(TWarningBoxHandler handler) {
  std::lock_guard lock(gHandlerMutex);
  gHandler = std::move(handler);
}

}  // namespace vormel
