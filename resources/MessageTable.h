// The compiled-in table of message texts (the server's string resources).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vormel {

struct TMessage {
  std::int32_t Id;  // message number + 10000 x language
  std::string_view Text;
};

// Every text, sorted by id.
std::span<const TMessage> AllMessages();

// The text with this resource id, or an empty text when there is none.
std::string_view FindMessage(std::int32_t resourceId);

}  // namespace vormel
