#include "dde/DdeOutbox.h"

#include <iterator>
#include <utility>

namespace vormel {

void TDdeOutbox::Append(QByteArray line) {
  FBytes += line.size();
  FLines.push_back({nullptr, std::move(line)});
}

void TDdeOutbox::AppendLatest(const void* key, QByteArray line) {
  if (const auto waiting = FLatest.find(key); waiting != FLatest.end()) {
    FBytes -= waiting->second->Text.size();
    FLines.erase(waiting->second);
  }
  FBytes += line.size();
  FLines.push_back({key, std::move(line)});
  FLatest[key] = std::prev(FLines.end());
}

QByteArray TDdeOutbox::TakeFirst() {
  TLine first = std::move(FLines.front());
  FLines.pop_front();
  if (first.Key) FLatest.erase(first.Key);
  FBytes -= first.Text.size();
  return std::move(first.Text);
}

}  // namespace vormel
