// The timed commands of a scenario: one "<seconds> <command-number>" (an operator command)
// or "<seconds> @<instructor command>" per line, "#" starting a comment, blank lines ignored.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "instructor/Malfunctions.h"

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

// A script is at most this long; a longer file (a device, a log given by mistake) is refused
// before it is read whole.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;
inline constexpr int kMaxScriptLines = 100000;

// The commands in posting order: by time, equal times in file order. Throws EScriptError
// naming the line of the first line that is not a command, or the limit a script passes.
std::vector<TScriptCommand> ParseScript(std::istream& in);

// Refuses, naming its line, a clear of a malfunction that neither the run's start (these set)
// nor an earlier line of the script sets: known before the run. After a load or a backtrack
// what is set cannot be told; later clears are checked when they come due.
void CheckClears(const std::vector<TScriptCommand>& script, std::vector<TMalfunction> set);

// Whether a command of the script is a backtrack: only then can the run's backtrack points be
// used. A command that does not parse is refused when it comes due and backtracks nowhere.
bool Backtracks(const std::vector<TScriptCommand>& script);

}  // namespace vormel
