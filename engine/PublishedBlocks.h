// The published items and, line by line, the blocks that are not circuit blocks (those are in
// engine/CircuitBlocks.h): for every line its name (the CSV column of vormel-sim and the name
// front ends use), where its value comes from, how the text is written, and what it means. The
// block texts, vormel-sim's CSV and its schema are all driven by these tables, so that a
// published quantity is written here once. Abbreviations: docs/glossary.md.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/ControlIntf.h"

namespace vormel {

// The published items in the order the server creates them, with what each one holds.
struct TPublishedItem {
  const char* Name;
  const char* Description;
};
inline constexpr TPublishedItem kPublishedItemTable[9] = {
    {"ItemBlockPO", "Primary circuit"},
    {"ItemBlockSO", "Secondary circuit"},
    {"ItemBlockTO", "Turbine and cooling water"},
    {"ItemBlockControl", "Run state, modes, rods, pumps, valves and step controls"},
    {"CalculateTime", "Simulated time"},
    {"RealTime", "Wall-clock time since the run started"},
    {"SrvMsg", "The oldest waiting operator message"},
    {"CalcTimeMs", "Simulated time in milliseconds"},
    {"ItemBlockOthers", "Sounds, speed step and program version"},
};
// Their names alone.
inline constexpr std::array<const char*, 9> kPublishedItems = [] {
  std::array<const char*, 9> names{};
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = kPublishedItemTable[i].Name;
  return names;
}();

// How a line's text is written: a rounded real, a whole number, "true"/"false", a text, a
// formatted date or time, or a server-message record.
enum class TLineType : std::uint8_t { Real, Integer, Flag, Text, DateTime, Message };
const char* LineTypeName(TLineType type);

// A value of the control block, of its line's type (a date-time is a real).
struct TLineValue {
  double Real = 0;
  std::int64_t Integer = 0;
  std::string Text;
};

// A run of lines of the control block: one line, or Count lines of the elements of an
// array, named Name followed by the element's number (from FirstNumber).
struct TControlLine {
  const char* Name;
  TLineType Type;
  bool InCsv;  // a column of vormel-sim's CSV
  std::uint8_t Count = 1;
  std::uint8_t FirstNumber = 0;
  const char* Unit = "";
  int Digits = 0;  // a real's text: Fixed(Digits, Decimals)
  int Decimals = 0;
  const char* Description = "";
  const char* const* Elements = nullptr;  // what each element is, Count texts
  TLineValue (*Value)(const TControlIntf& c, std::size_t element) = nullptr;

  // Name of the element's line.
  std::string ElementName(std::size_t element) const;
  std::string ElementDescription(std::size_t element) const;
};

// The control block in line order.
std::span<const TControlLine> ControlLines();

// A line of the items that are not blocks (the "Others" block has three).
struct TItemLine {
  const char* Name;
  TLineType Type;
  const char* Unit;
  const char* Description;
};
std::span<const TItemLine> OthersLines();
std::span<const TItemLine> SingleItemLines(const std::string& item);

// The last line of every circuit block.
inline constexpr TItemLine kCalcTimeMsLine = {"CalcTimeMs", TLineType::Integer, "ms",
                                              "Simulated time in whole milliseconds"};

}  // namespace vormel
