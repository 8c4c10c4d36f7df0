#include "publication/CircuitBlocks.h"

#include <algorithm>

namespace vormel {

std::size_t LineIndex(std::span<const TCircuitLine> lines, std::string_view name) {
  return static_cast<std::size_t>(
      std::find_if(lines.begin(), lines.end(),
                   [name](const TCircuitLine& line) { return line.Name == name; }) -
      lines.begin());
}

const TCircuitLine* FindCircuitLine(std::string_view name) {
  for (const std::span<const TCircuitLine> table :
       {TPoIntf::kLines, TSoIntf::kLines, TToIntf::kLines}) {
    const std::size_t row = LineIndex(table, name);
    if (row < table.size()) return &table[row];
  }
  return nullptr;
}

}  // namespace vormel
