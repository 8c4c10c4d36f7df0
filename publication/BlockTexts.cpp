#include "publication/BlockTexts.h"

#include <algorithm>
#include <vector>

#include "core/DateTime.h"
#include "publication/PublishedBlocks.h"
#include "support/NumberFormat.h"

namespace vormel {
namespace {

// A block's lines joined with CR LF; every "," becomes "." so that the blocks read the same
// whatever decimal separator a system has.
class TBlock {
 public:
  TBlock& operator<<(const std::string& line) {
    if (FLines++ > 0) FText += "\r\n";
    FText += line;
    return *this;
  }
  std::string Text() {
    std::replace(FText.begin(), FText.end(), ',', '.');
    return FText;
  }

 private:
  std::string FText;
  int FLines = 0;
};

std::string Flag(bool value) {
  return value ? "true" : "false";
}

// The circuit block's lines in line order, then the simulated time.
template <const auto& Lines>
std::string CircuitText(const TCircuitBlock<Lines>& b, std::int64_t calcTimeMs) {
  std::vector<std::string> texts(b.Values.size() + 1);
  for (std::size_t row = 0; row < b.Values.size(); ++row) {
    const TCircuitLine& line = Lines[row];
    texts.at(line.Line - 1) =
        line.IsFlag()
            ? Flag(b.Flag(row))
            : Fixed(static_cast<Extended>(b.Values[row]) / line.Scale, line.Digits, line.Decimals);
  }
  texts.back() = std::to_string(calcTimeMs);
  TBlock block;
  for (const std::string& text : texts)
    block << text;
  return block.Text();
}

std::string ControlLineText(const TControlLine& line, const TLineValue& value) {
  switch (line.Type) {
    case TLineType::Real:
      return Fixed(value.Real, line.Digits, line.Decimals);
    case TLineType::Integer:
      return std::to_string(value.Integer);
    case TLineType::DateTime:
      return FormatDateTime(kBlockStepTimePattern, value.Real);
    default:
      return value.Text;
  }
}

}  // namespace

std::string BlockPOText(const TPoIntf& b, std::int64_t calcTimeMs) {
  return CircuitText(b, calcTimeMs);
}

std::string BlockSOText(const TSoIntf& b, std::int64_t calcTimeMs) {
  return CircuitText(b, calcTimeMs);
}

std::string BlockTOText(const TToIntf& b, std::int64_t calcTimeMs) {
  return CircuitText(b, calcTimeMs);
}

std::string BlockControlText(const TControlIntf& c) {
  TBlock block;
  for (const TControlLine& line : ControlLines()) {
    for (std::size_t k = 0; k < line.Count; ++k)
      block << ControlLineText(line, line.Value(c, k));
  }
  return block.Text();
}

std::string OthersText(bool soundsOn, std::int32_t simulationSpeed, const std::string& version) {
  return Flag(soundsOn) + "\r\n" + std::to_string(simulationSpeed) + "\r\n" + version;
}

}  // namespace vormel
