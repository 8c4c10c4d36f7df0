// A DDE topic (the subject of a conversation) of a service: its items by name and what an
// execute transaction on it does. Clients name a topic case-insensitively, items exactly.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "dde/DdeItem.h"

namespace vormel {

class TDdeTopic {
 public:
  using TExecuteHandler = std::function<void(const std::string& command)>;

  explicit TDdeTopic(std::string name);
  TDdeTopic(const TDdeTopic&) = delete;
  TDdeTopic& operator=(const TDdeTopic&) = delete;

  const std::string& Name() const { return FName; }

  // Creates an item whose only line is text. Throws std::invalid_argument when the topic has
  // an item of that name already.
  TDdeItem& AddItem(std::string name, std::string_view text = {});
  TDdeItem* FindItem(std::string_view name) const;

  // An execute transaction is acknowledged in any case; without a handler it does nothing.
  void SetExecuteHandler(TExecuteHandler handler) { FExecuteHandler = std::move(handler); }

 private:
  friend class TDdeConnection;
  friend class TDdeServer;

  bool Matches(const QString& name) const;
  void Execute(const std::string& command) const;

  const std::string FName;
  const QString FWireName;
  std::map<std::string, std::unique_ptr<TDdeItem>, std::less<>> FItems;
  TExecuteHandler FExecuteHandler;
};

}  // namespace vormel
