// Any text poked into the command item: a command, a conversion error or nothing, never both.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/CommandIntake.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vormel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TCommandIntake intake = ParseCommandText(text);
  if (intake.Command && intake.Error) __builtin_trap();
  if (intake.Error && intake.Error->empty()) __builtin_trap();
  if (!text.starts_with("CMD") && (intake.Command || intake.Error)) __builtin_trap();
  StrToInt(text);
  return 0;
}
