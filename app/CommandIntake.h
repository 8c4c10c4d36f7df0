// What a poke into the command item means: "CMD" and up to five characters of command
// number ("CMD2120", "CMD10010"); a number outside 0..65535 is refused, never cut to 16 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vormel {

struct TCommandIntake {
  std::optional<std::uint16_t> Command;  // the command to queue, if any
  std::optional<std::string> Error;      // why the number did not convert, if it did not
};

// The first line of a poke: nothing for a text not starting with "CMD"; a command, or the
// conversion error "'S' is not a valid integer value" for characters 4 to 8 that are no
// integer (S with its control characters escaped), or "'S' is not a command number (0 to
// 65535)" for an integer out of range.
TCommandIntake ParseCommandText(std::string_view text);

// The standard text-to-integer conversion: leading blanks, an optional sign, then decimal
// digits, or hexadecimal ones after "$" or "0x". Nothing else, not even a trailing blank.
std::optional<std::int32_t> StrToInt(std::string_view text);

}  // namespace vormel
