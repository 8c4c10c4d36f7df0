#include "dde/DdeTopic.h"

#include <stdexcept>

namespace vormel {

TDdeTopic::TDdeTopic(std::string name)
    : FName(std::move(name)), FWireName(QString::fromStdString(FName)) {}

TDdeItem& TDdeTopic::AddItem(std::string name, std::string_view text) {
  if (FItems.contains(name))
    throw std::invalid_argument("DDE topic " + FName + " has an item " + name + " already");
  auto item = std::make_unique<TDdeItem>(name, text);
  TDdeItem& result = *item;
  FItems.emplace(std::move(name), std::move(item));
  return result;
}

TDdeItem* TDdeTopic::FindItem(std::string_view name) const {
  const auto found = FItems.find(name);
  return found == FItems.end() ? nullptr : found->second.get();
}

bool TDdeTopic::Matches(const QString& name) const {
  return FWireName.compare(name, Qt::CaseInsensitive) == 0;
}

void TDdeTopic::Execute(const std::string& command) const {
  if (!FExecuteHandler) return;
  try {
    FExecuteHandler(command);
  } catch (const std::exception&) {
    // An execute is acknowledged whatever its command does.
  }
}

}  // namespace vormel
