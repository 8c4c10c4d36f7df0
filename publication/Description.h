// The description of all that the server publishes and accepts, as one JSON object (format
// 2, docs/dde.md): every item and line with what it is called and means in Czech, English and
// German, the derived quantities, the scales, bands and limits, the systems and recorders,
// every piece of equipment, every command and message. Written from the tables the server
// itself runs on, so that it always matches the build it comes from; vormel-sim --schema
// prints it and the panel's gateway serves it.
#pragma once

#include <string>

namespace vormel {

inline constexpr int kDescriptionFormat = 2;

// The description, UTF-8, indented; throws std::logic_error naming the first thing a table
// refers to that is not there (a line, a command, an equipment's system).
std::string DescriptionJson();

}  // namespace vormel
