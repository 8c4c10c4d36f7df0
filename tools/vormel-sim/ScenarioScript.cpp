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

// The whole script, refused when it passes a limit.
std::string ReadScript(std::istream& in) {
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes) {
    throw EScriptError("a script has at most " + std::to_string(kMaxScriptBytes) +
                       " bytes; this one is longer");
  }
  if (std::count(text.begin(), text.end(), '\n') >= kMaxScriptLines) {
    throw EScriptError("a script has at most " + std::to_string(kMaxScriptLines) +
                       " lines; this one has more");
  }
  return text;
}

// Whether a pump trip (a malfunction without arguments) is still set: it acts, and ends, in
// the per-second pass after it was set, so only a clear of the same second finds it.
bool StillSet(const TMalfunction& m, double setAt, double now) {
  return MalfunctionArguments(m.Name) != TMalfunctionArguments::None || now == setAt;
}

}  // namespace

std::vector<TScriptCommand> ParseScript(std::istream& in) {
  std::istringstream script(ReadScript(in));
  std::vector<TScriptCommand> commands;
  std::string line;
  for (int number = 1; std::getline(script, line); ++number) {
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
        throw EScriptError("line " + std::to_string(number) + ": bad time " + Quoted(time));
      }
      std::getline(fields, parsed.Instructor);
      parsed.Instructor.erase(0, 1);
      try {
        ParseInstructorCommand(parsed.Instructor);
      } catch (const EInstructorCommand& e) {
        throw EScriptError("line " + std::to_string(number) + ": " + e.what());
      }
      commands.push_back(parsed);
      continue;
    }
    if (!(fields >> command) || (fields >> extra) || !ParseTime(time, parsed.Time) ||
        !ParseCommand(command, parsed.Command)) {
      throw EScriptError("line " + std::to_string(number) +
                         ": expected \"<seconds> <command-number>\" or \"<seconds> @<instructor "
                         "command>\" (seconds >= 0, command 0..65535), got " +
                         Quoted(line));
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

void CheckClears(const std::vector<TScriptCommand>& script, std::vector<TMalfunction> atStart) {
  struct TSet {
    TMalfunction Malfunction;
    double Since;  // s, the time of the line that set it
  };
  std::vector<TSet> set;
  for (TMalfunction& m : atStart)
    set.push_back({std::move(m), 0});
  for (const TScriptCommand& line : script) {
    if (line.Instructor.empty()) continue;
    const TInstructorCommand command = ParseInstructorCommand(line.Instructor);
    if (command.Kind == TInstructorCommand::Load || command.Kind == TInstructorCommand::Backtrack) {
      return;
    }
    if (command.Kind == TInstructorCommand::Malf) {
      std::erase_if(set,
                    [&](const TSet& s) { return Replaces(command.Malfunction, s.Malfunction); });
      set.push_back({command.Malfunction, line.Time});
    }
    if (command.Kind != TInstructorCommand::Clear) continue;
    bool found = false;
    std::erase_if(set, [&](const TSet& s) {
      if (!ClearedBy(s.Malfunction, command.Name, command.Group)) return false;
      found = found || StillSet(s.Malfunction, s.Since, line.Time);
      return true;
    });
    if (!found) {
      throw EScriptError("line " + std::to_string(line.Line) + ": " +
                         NotSetReason(command.Name, command.Group) + " when the clear comes due");
    }
  }
}

}  // namespace vormel
