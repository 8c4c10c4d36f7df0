// What each vormel-dde command does with a DDE service: the conversation, the output, and
// the exit code that tells success, a refusal by the server and a missing service apart.
#pragma once

#include <QTextStream>

#include "tools/vormel-dde/DdeToolArgs.h"

namespace vormel {

// Runs the command of args; terminal says whether standard output is a terminal (the monitor
// then redraws one screen in place). Returns the exit code.
int RunDdeTool(const TDdeToolArgs& args, bool terminal, QTextStream& out, QTextStream& err);

}  // namespace vormel
