// vormel-sim's trajectory file: a column per circuit-block line and per control-block line
// that is one, named as the line, after the simulated time; reals with 17 significant digits.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/ControlIntf.h"
#include "publication/CircuitBlocks.h"

namespace vormel {

// The columns' names in file order.
std::vector<std::string> CsvColumns();
// The header line.
void WriteCsvHeader(std::ostream& out);
// One row of the blocks' values and the control snapshot.
void WriteCsvRow(std::ostream& out, const TPoIntf& po, const TSoIntf& so, const TToIntf& to,
                 const TControlIntf& control);

}  // namespace vormel
