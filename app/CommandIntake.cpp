#include "app/CommandIntake.h"

#include "engine/Commands.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr std::string_view kCommandPrefix = "CMD";
constexpr std::size_t kNumberLength = 5;  // characters 4 to 8

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> StrToInt(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  int base = 10;
  if (text.substr(i, 1) == "$") {
    base = 16;
    i += 1;
  } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

TCommandIntake ParseCommandText(std::string_view text) {
  if (text.substr(0, kCommandPrefix.size()) != kCommandPrefix) return {};
  const std::string_view number = text.substr(kCommandPrefix.size(), kNumberLength);
  const std::optional<std::int32_t> value = StrToInt(number);
  // The reason quotes the poked characters escaped: it goes to the client, a box and the log.
  if (!value) return {std::nullopt, "'" + LoggedText(number) + "' is not a valid integer value"};
  if (const std::optional<std::uint16_t> command = CommandNumber(*value)) return {command, {}};
  return {std::nullopt, CommandNumberRefusal(std::string(number))};
}

}  // namespace vormel
