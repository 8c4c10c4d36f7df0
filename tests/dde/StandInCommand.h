// How the stand-ins for the simulator's service take a poke of the command item, the way the
// server does: the item is emptied; "CMD" and up to five characters of number is a command,
// characters that are no number a refusal.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "dde/DdeItem.h"

namespace vormel::test {

struct TStandInCommand {
  std::optional<int> Command;
  std::optional<std::string> Refusal;
};

inline TStandInCommand TakeStandInCommand(TDdeItem& item) {
  const std::string text = item.Text();
  item.SetText("");
  if (text.rfind("CMD", 0) != 0) return {};
  const std::string digits = text.substr(3, 5);
  bool number = false;
  const int command = QString::fromStdString(digits).toInt(&number);
  if (!number) return {std::nullopt, "'" + digits + "' is not a valid integer value"};
  return {command, std::nullopt};
}

}  // namespace vormel::test
