#include "tools/vormel-dde/DdeToolArgs.h"

#include <algorithm>
#include <array>

#include "dde/DdeProtocol.h"

namespace vormel {
namespace {

struct TCommandShape {
  const char* Name;
  int MinOperands;
  int MaxOperands;  // -1: no limit
};

const std::array<TCommandShape, 10> kCommands = {{
    {"request", 1, 1},
    {"poke", 2, 2},
    {"advise", 1, -1},
    {"execute", 1, 1},
    {"cmd", 1, 1},
    {"instructor", 1, -1},
    {"services", 0, 0},
    {"monitor", 0, 0},
    {"help", 0, 0},
    {"version", 0, 0},
}};

TDdeToolParse Wrong(QString problem) {
  return {std::nullopt, std::move(problem)};
}

}  // namespace

TDdeToolParse ParseDdeToolArgs(const QStringList& arguments) {
  TDdeToolArgs args;
  bool countGiven = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h") ||
        argument == QLatin1String("--version")) {
      args.Command = argument == QLatin1String("--version") ? QStringLiteral("version")
                                                            : QStringLiteral("help");
      args.Operands.clear();
      return {std::move(args), {}};
    }
    if (!argument.startsWith(QLatin1String("--"))) {
      if (args.Command.isEmpty()) {
        args.Command = argument;
      } else {
        args.Operands.append(argument);
      }
      continue;
    }
    if (i + 1 == arguments.size()) return Wrong(argument + QStringLiteral(" needs a value"));
    const QString& value = arguments[++i];
    if (argument == QLatin1String("--service")) {
      args.Service = value;
    } else if (argument == QLatin1String("--topic")) {
      args.Topic = value;
    } else if (argument == QLatin1String("--count")) {
      bool number = false;
      args.Count = value.toInt(&number);
      if (!number || args.Count < 1)
        return Wrong(QStringLiteral("--count needs a positive number, not ") + value);
      countGiven = true;
    } else if (argument == QLatin1String("--interval")) {
      bool number = false;
      args.IntervalMs = value.toInt(&number);
      if (!number || *args.IntervalMs < 0 || *args.IntervalMs > kDdeMaxIntervalMs) {
        return Wrong(QStringLiteral("--interval needs a number of milliseconds from 0 to %1, not ")
                         .arg(kDdeMaxIntervalMs) +
                     value);
      }
    } else {
      return Wrong(QStringLiteral("unknown option ") + argument);
    }
  }

  if (args.Command.isEmpty()) return Wrong(QStringLiteral("no command given"));
  const auto shape = std::find_if(kCommands.begin(), kCommands.end(), [&](const auto& command) {
    return args.Command == QLatin1String(command.Name);
  });
  if (shape == kCommands.end()) return Wrong(QStringLiteral("unknown command ") + args.Command);
  const auto operands = args.Operands.size();
  if (operands < shape->MinOperands || (shape->MaxOperands >= 0 && operands > shape->MaxOperands))
    return Wrong(args.Command + QStringLiteral(": wrong number of operands"));
  if (countGiven && args.Command != QLatin1String("advise"))
    return Wrong(QStringLiteral("--count goes only with advise"));
  if (args.IntervalMs && args.Command != QLatin1String("advise") &&
      args.Command != QLatin1String("monitor"))
    return Wrong(QStringLiteral("--interval goes only with advise and monitor"));
  if (args.Service.isEmpty() || args.Topic.isEmpty())
    return Wrong(QStringLiteral("the service and the topic need a name"));
  return {std::move(args), {}};
}

QString DdeToolUsage() {
  return QStringLiteral(
      "Usage: vormel-dde [--service S] [--topic T] COMMAND [OPERAND]...\n"
      "  or:  vormel-dde --help | --version\n"
      "A command-line client of the simulator's DDE service, for people and scripts: it\n"
      "requests, pokes and advises on the items of a running VormelDDEServer, sends it\n"
      "commands and shows a live summary of a run.\n"
      "\n"
      "Commands:\n"
      "  request ITEM              print the item's lines\n"
      "  poke ITEM TEXT            write TEXT into the item\n"
      "  advise ITEM... [--count N] [--interval MS]\n"
      "                            print every update of the items (N updates, or until\n"
      "                            ended), or at most one of an item per MS milliseconds\n"
      "  execute TEXT              send TEXT as a command string to the topic\n"
      "  cmd NUMBER                poke \"CMD\" NUMBER into the command item\n"
      "  instructor COMMAND...     send an instructor command (save NAME, load NAME,\n"
      "                            delete NAME, list, backtrack T, malf NAME SIZE [RAMP_S]\n"
      "                            [DELAY_S], clear NAME) to the topic VormelInstructor\n"
      "  services                  list the services that answer\n"
      "  monitor [--interval MS]   show a live summary of a run, refreshed at most every MS\n"
      "                            milliseconds (default 200; 0: at every publication)\n"
      "\n"
      "Options:\n"
      "  --service S               the service (default VormelDDEServer)\n"
      "  --topic T                 the topic (default VormelDdeServerConv)\n"
      "  --help                    print this help and end\n"
      "  --version                 print the version and end\n"
      "\n"
      "Environment:\n"
      "  DDE_DIR                   the DDE directory (default $XDG_RUNTIME_DIR/dde, else\n"
      "                            /tmp/dde-<uid>)\n"
      "\n"
      "Exit status:\n"
      "  0 success, 1 refused by the server, 2 bad arguments or no such service\n");
}

}  // namespace vormel
