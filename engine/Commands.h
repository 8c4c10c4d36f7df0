// The range of command numbers; the numbers themselves are in core/SimCommands.h (the
// simulator's own) and control/EventCodes.h (the plant's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "control/EventCodes.h"
#include "core/SimCommands.h"

namespace vormel {

// Command numbers are unsigned 16-bit: 0 to 65535. A number outside is no command at all
// (never its low 16 bits), wherever it comes from.
inline constexpr long long kMaxCommandNumber = 65535;
std::optional<std::uint16_t> CommandNumber(long long value);
// Why the number written as text is refused: "'70000' is not a command number (0 to 65535)".
std::string CommandNumberRefusal(const std::string& text);

}  // namespace vormel
