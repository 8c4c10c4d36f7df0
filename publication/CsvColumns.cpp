#include "publication/CsvColumns.h"

#include <charconv>

#include "publication/PublishedBlocks.h"

namespace vormel {
namespace {

// 17 significant digits, the text of printf's "%.17g" (which to_chars' general format with a
// precision is defined to give) without its cost: a value reads back exactly.
std::string Real(double value) {
  char text[32];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
  return std::string(text, end.ptr);
}

std::string Flag(bool value) {
  return value ? "true" : "false";
}

template <const auto& Lines, class Emit>
void CircuitColumns(const TCircuitBlock<Lines>& block, Emit& emit) {
  for (std::size_t row = 0; row < block.Values.size(); ++row) {
    emit(Lines[row].Name, Lines[row].IsFlag() ? Flag(block.Flag(row)) : Real(block.Values[row]));
  }
}

std::string CsvValue(const TControlLine& line, const TLineValue& value) {
  switch (line.Type) {
    case TLineType::Real:
      return Real(value.Real);
    case TLineType::Integer:
      return std::to_string(value.Integer);
    default:
      return value.Text;
  }
}

// Every column in file order; emit(name, value) is called once per column.
template <class Emit>
void Columns(const TPoIntf& po, const TSoIntf& so, const TToIntf& to, const TControlIntf& c,
             Emit&& emit) {
  emit(kCalcTimeMsLine.Name, std::to_string(c.CalcTimeMs));
  CircuitColumns(po, emit);
  CircuitColumns(so, emit);
  CircuitColumns(to, emit);
  for (const TControlLine& line : ControlLines()) {
    if (!line.InCsv) continue;
    for (std::size_t k = 0; k < line.Count; ++k)
      emit(line.ElementName(k), CsvValue(line, line.Value(c, k)));
  }
}

// Writes one comma-separated line from the columns, names or values; pick hands back one of
// its two arguments, not a copy.
template <class Pick>
void WriteLine(std::ostream& out, const TPoIntf& po, const TSoIntf& so, const TToIntf& to,
               const TControlIntf& c, Pick pick) {
  bool first = true;
  Columns(po, so, to, c, [&](const std::string& name, const std::string& value) {
    if (!first) out << ',';
    out << pick(name, value);
    first = false;
  });
  out << '\n';
}

// Blocks and a snapshot that hold nothing, for the names alone.
template <class Use>
void WithEmptyBlocks(Use use) {
  const TPoIntf po;
  const TSoIntf so;
  const TToIntf to;
  const TControlIntf control;
  use(po, so, to, control);
}

}  // namespace

std::vector<std::string> CsvColumns() {
  std::vector<std::string> names;
  WithEmptyBlocks([&](const auto& po, const auto& so, const auto& to, const auto& control) {
    Columns(po, so, to, control,
            [&](const std::string& name, const std::string&) { names.push_back(name); });
  });
  return names;
}

void WriteCsvHeader(std::ostream& out) {
  WithEmptyBlocks([&](const auto& po, const auto& so, const auto& to, const auto& control) {
    WriteLine(
        out, po, so, to, control,
        [](const std::string& name, const std::string&) -> const std::string& { return name; });
  });
}

void WriteCsvRow(std::ostream& out, const TPoIntf& po, const TSoIntf& so, const TToIntf& to,
                 const TControlIntf& control) {
  WriteLine(
      out, po, so, to, control,
      [](const std::string&, const std::string& value) -> const std::string& { return value; });
}

}  // namespace vormel
