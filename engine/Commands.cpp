#include "engine/Commands.h"

namespace vormel {

std::optional<std::uint16_t> CommandNumber(long long value) {
  if (value < 0 || value > kMaxCommandNumber) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::string CommandNumberRefusal(const std::string& text) {
  return "'" + text + "' is not a command number (0 to " + std::to_string(kMaxCommandNumber) + ")";
}

}  // namespace vormel
