// The command line of vormel-dde: which service and topic to talk to, which command to run on
// them and its operands. Wrong command lines are told apart from the server's refusals by the
// exit code.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vormel {

// Exit codes of vormel-dde.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the server answered with a nack or an error
inline constexpr int kExitUsage = 2;    // bad arguments, or no such service

struct TDdeToolArgs {
  QString Service = QStringLiteral("VormelDDEServer");
  QString Topic = QStringLiteral("VormelDdeServerConv");
  QString Command;  // request, poke, advise, execute, cmd, instructor, services, monitor, help,
                    // version
  QStringList Operands;  // items and texts, in the order given
  int Count = 0;         // advise: updates to print before ending; 0 for no end
  // advise, monitor: at most one update of an item per this many ms (0 for every update);
  // none given: every update for advise, kMonitorIntervalMs for monitor
  std::optional<int> IntervalMs;
};

// A person reads a screen a few times a second; an idle server sets its items thousands of
// times a second.
inline constexpr int kMonitorIntervalMs = 200;

struct TDdeToolParse {
  std::optional<TDdeToolArgs> Args;
  QString Problem;  // why the command line is wrong, when Args is empty
};

TDdeToolParse ParseDdeToolArgs(const QStringList& arguments);

QString DdeToolUsage();

}  // namespace vormel
