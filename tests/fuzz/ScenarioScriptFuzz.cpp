// Any script file: its commands in time order, or one error naming a line; nothing else.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tools/vormel-sim/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vormel;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const std::vector<TScriptCommand> commands = ParseScript(in);
    const bool ordered = std::is_sorted(
        commands.begin(), commands.end(),
        [](const TScriptCommand& a, const TScriptCommand& b) { return a.Time < b.Time; });
    const bool sound = std::all_of(commands.begin(), commands.end(), [](const auto& c) {
      return std::isfinite(c.Time) && c.Time >= 0 && c.Line >= 1;
    });
    if (!ordered || !sound) __builtin_trap();
  } catch (const EScriptError& e) {
    if (std::string_view(e.what()).substr(0, 5) != "line ") __builtin_trap();
  }
  return 0;
}
