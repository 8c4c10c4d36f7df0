// The timed commands of a scenario: one "<seconds> <command-number>" (an operator command)
// or "<seconds> @<instructor command>" per line, "#" starting a comment, blank lines ignored.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vormel {

struct TScriptCommand {
  double Time = 0;  // s of simulated time
  std::uint16_t Command = 0;
  std::string Instructor;  // an instructor command ("save half"); empty for an operator one
  int Line = 0;            // in the script file
};

class EScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The commands in posting order: by time, equal times in file order. Throws EScriptError
// naming the line of the first line that is not a command.
std::vector<TScriptCommand> ParseScript(std::istream& in);

// Whether a command of the script is a backtrack: only then can the run's backtrack points be
// used. A command that does not parse is refused when it comes due and backtracks nowhere.
bool Backtracks(const std::vector<TScriptCommand>& script);

}  // namespace vormel
