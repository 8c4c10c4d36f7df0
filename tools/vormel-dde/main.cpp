// vormel-dde: a command-line client of the simulator's DDE service, for people and scripts.
#include <unistd.h>

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "tools/vormel-dde/DdeToolArgs.h"
#include "tools/vormel-dde/DdeToolCommands.h"

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const vormel::TDdeToolParse parsed = vormel::ParseDdeToolArgs(app.arguments().mid(1));
  if (!parsed.Args) {
    err << "vormel-dde: " << parsed.Problem << '\n' << vormel::DdeToolUsage();
    return vormel::kExitUsage;
  }
  return vormel::RunDdeTool(*parsed.Args, ::isatty(STDOUT_FILENO) != 0, out, err);
}
