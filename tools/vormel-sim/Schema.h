// The published quantities as JSON, for front ends built without the server at hand: every
// line of every published item (name, type, unit, decimals, description), the commands, the
// message table in three languages, and the regulators' bands and the limitation causes' and
// protections' thresholds, all taken from the tables the server itself runs on.
#pragma once

#include <ostream>

namespace vormel {

void WriteSchema(std::ostream& out);

}  // namespace vormel
