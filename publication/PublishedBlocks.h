// The published items and, line by line, the blocks that are not circuit blocks (those are in
// publication/CircuitBlocks.h): for every line its name (the CSV column of vormel-sim and the
// name front ends use), where its value comes from, how the text is written, and what it is
// called and means in Czech, English and German. The block texts, vormel-sim's CSV and the
// description are all driven by these tables, so that a published quantity is written here
// once. Abbreviations: docs/glossary.md.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/ControlIntf.h"
#include "publication/Texts.h"

namespace vormel {

// The published items in the order the server creates them, with what each one holds.
struct TPublishedItem {
  const char* Name;
  TTexts Description;
};
inline constexpr TPublishedItem kPublishedItemTable[9] = {
    {"ItemBlockPO", {"Primární okruh", "Primary circuit", "Primärkreis"}},
    {"ItemBlockSO", {"Sekundární okruh", "Secondary circuit", "Sekundärkreis"}},
    {"ItemBlockTO",
     {"Turbína a chladicí voda", "Turbine and cooling water", "Turbine und Kühlwasser"}},
    {"ItemBlockControl",
     {"Stav běhu, režimy, tyče, čerpadla, ventily a stupňové regulace",
      "Run state, modes, rods, pumps, valves and step controls",
      "Laufzustand, Betriebsarten, Stäbe, Pumpen, Ventile und Stufenregler"}},
    {"CalculateTime", {"Simulovaný čas", "Simulated time", "Simulierte Zeit"}},
    {"RealTime",
     {"Reálný čas od začátku běhu", "Wall-clock time since the run started",
      "Echtzeit seit Laufbeginn"}},
    {"SrvMsg",
     {"Nejstarší čekající hlášení", "The oldest waiting operator message",
      "Die älteste wartende Bedienermeldung"}},
    {"CalcTimeMs",
     {"Simulovaný čas v milisekundách", "Simulated time in milliseconds",
      "Simulierte Zeit in Millisekunden"}},
    {"ItemBlockOthers",
     {"Zvuk, stupeň rychlosti a verze programu", "Sounds, speed step and program version",
      "Ansagen, Tempostufe und Programmversion"}},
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

// A regulator's mode as the control block writes it: "A" automatic, "R" manual.
inline constexpr std::string_view kAutomaticText = "A";
inline constexpr std::string_view kManualText = "R";
inline std::string_view RegulatorModeText(bool automatic) {
  return automatic ? kAutomaticText : kManualText;
}

// A value of the control block, of its line's type (a date-time is a real).
struct TLineValue {
  double Real = 0;
  std::int64_t Integer = 0;
  std::string Text;
};

// A run of lines of the control block: one line, or Count lines of the elements of an
// array, named Name followed by the element's number (from FirstNumber). An element's line is
// labelled and described "<line's text>: <element>" in each language, and captioned by the
// element alone.
struct TControlLine {
  const char* Name;
  TLineType Type;
  bool InCsv;  // a column of vormel-sim's CSV
  std::uint8_t Count = 1;
  std::uint8_t FirstNumber = 0;
  const char* Unit = "";
  int Digits = 0;  // a real's text: Fixed(Digits, Decimals)
  int Decimals = 0;
  TLineTexts Texts;
  TRange Range = {};
  const TTexts* Elements = nullptr;              // what each element is, Count texts
  std::span<const TValueMeaning> Meanings = {};  // of the texts a text line can carry
  TLineValue (*Value)(const TControlIntf& c, std::size_t element) = nullptr;

  // Name of the element's line.
  std::string ElementName(std::size_t element) const;
  // What the element's line is called and means.
  TComposedLineTexts ElementTexts(std::size_t element) const;
};

// The control block in line order.
std::span<const TControlLine> ControlLines();
// The name of an element's line of the control block's run named run ("RegulatorPosition", 3:
// "RegulatorPosition3"); throws std::logic_error when there is no such line.
std::string ControlLineName(std::string_view run, std::size_t element = 0);

// A line of the items that are not blocks (the "Others" block has three).
struct TItemLine {
  const char* Name;
  TLineType Type;
  const char* Unit;
  TLineTexts Texts;
  TRange Range = {};
  std::span<const TValueMeaning> Meanings = {};
};
std::span<const TItemLine> OthersLines();
std::span<const TItemLine> SingleItemLines(const std::string& item);

// The last line of every circuit block.
inline constexpr TItemLine kCalcTimeMsLine = {
    "CalcTimeMs",
    TLineType::Integer,
    "ms",
    {{"Sim. čas v ms", "Sim. time in ms", "Sim.-Zeit in ms"},
     {"ms", "ms", "ms"},
     "",
     {"Simulovaný čas v celých milisekundách", "Simulated time in whole milliseconds",
      "Simulierte Zeit in ganzen Millisekunden"}}};

}  // namespace vormel
