#include "tools/vormel-sim/ScenarioScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/Commands.h"
#include "instructor/Instructor.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

bool ParseTime(const std::string& text, double& time) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, time, std::chars_format::fixed);
  return ec == std::errc() && ptr == end && std::isfinite(time) && time >= 0;
}

bool ParseCommand(const std::string& text, std::uint16_t& command) {
  const char* end = text.data() + text.size();
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  const std::optional<std::uint16_t> number = CommandNumber(value);
  if (ec != std::errc() || ptr != end || !number) return false;
  command = *number;
  return true;
}

}  // namespace

std::vector<TScriptCommand> ParseScript(std::istream& in) {
  std::vector<TScriptCommand> commands;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string time, command, extra;
    if (!(fields >> time)) continue;  // blank or comment only
    TScriptCommand parsed;
    parsed.Line = number;
    fields >> std::ws;
    if (fields.peek() == '@') {
      if (!ParseTime(time, parsed.Time)) {
        throw EScriptError("line " + std::to_string(number) + ": bad time \"" + LoggedText(time) +
                           "\"");
      }
      std::getline(fields, parsed.Instructor);
      parsed.Instructor.erase(0, 1);
      try {
        ParseInstructorCommand(parsed.Instructor);
      } catch (const EInstructorCommand& e) {
        throw EScriptError("line " + std::to_string(number) + ": " + LoggedText(e.what()));
      }
      commands.push_back(parsed);
      continue;
    }
    if (!(fields >> command) || (fields >> extra) || !ParseTime(time, parsed.Time) ||
        !ParseCommand(command, parsed.Command)) {
      throw EScriptError("line " + std::to_string(number) +
                         ": expected \"<seconds> <command-number>\" or \"<seconds> @<instructor "
                         "command>\" (seconds >= 0, command 0..65535), got \"" +
                         LoggedText(line) + "\"");
    }
    commands.push_back(parsed);
  }
  std::stable_sort(
      commands.begin(), commands.end(),
      [](const TScriptCommand& a, const TScriptCommand& b) { return a.Time < b.Time; });
  return commands;
}

bool Backtracks(const std::vector<TScriptCommand>& script) {
  return std::any_of(script.begin(), script.end(), [](const TScriptCommand& c) {
    if (c.Instructor.empty()) return false;
    try {
      return ParseInstructorCommand(c.Instructor).Kind == TInstructorCommand::Backtrack;
    } catch (const EInstructorCommand&) {
      return false;
    }
  });
}

}  // namespace vormel
