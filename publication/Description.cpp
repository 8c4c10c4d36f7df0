#include "publication/Description.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>

#include "publication/CircuitBlocks.h"
#include "publication/Commands.h"
#include "publication/CsvColumns.h"
#include "publication/Equipment.h"
#include "publication/Messages.h"
#include "publication/PublishedBlocks.h"
#include "publication/Quantities.h"
#include "publication/Systems.h"
#include "resources/MessageTable.h"

namespace vormel {
namespace {

using TJson = nlohmann::ordered_json;

TJson Json(const TTexts& texts) {
  return {{"cs", texts.Cs}, {"en", texts.En}, {"de", texts.De}};
}
TJson Json(const TComposedTexts& texts) {
  return {{"cs", texts.Cs}, {"en", texts.En}, {"de", texts.De}};
}

TJson Meanings(std::span<const TValueMeaning> meanings) {
  TJson values = TJson::object();
  for (const TValueMeaning& meaning : meanings)
    values[meaning.Value] = Json(meaning.Meaning);
  return values;
}

// The facts every published line and derived quantity has, in the description's order.
struct TLineFacts {
  std::string Name;
  TLineType Type;
  std::string Unit;
  int Decimals;
  TComposedLineTexts Texts;
  TRange Range;
  std::span<const TValueMeaning> Meanings;
  double CsvScale = 1;  // a CSV value divided by it is in Unit
};

// What the tables refer to by name, and checks that each is there.
class TKnown {
 public:
  void AddQuantity(const TLineFacts& facts) {
    if (FQuantities.emplace(facts.Name, facts).second) FOrder.push_back(facts.Name);
  }
  // A quantity a table names at where.
  const TLineFacts& Quantity(const std::string& name, std::string_view where) const {
    const auto found = FQuantities.find(name);
    if (found == FQuantities.end())
      throw std::logic_error(std::string(where) + " names " + name + ", which is not published");
    return found->second;
  }
  // Every quantity in the order it was published in.
  template <class Visit>
  void ForEachQuantity(Visit visit) const {
    for (const std::string& name : FOrder)
      visit(FQuantities.at(name));
  }

  // An equipment's, a trend's or a system's id.
  void Add(const char* kind, const std::string& id) { FIds[kind].insert(id); }
  void Check(const char* kind, const std::string& id, std::string_view where) const {
    const auto ids = FIds.find(kind);
    if (ids == FIds.end() || !ids->second.contains(id))
      throw std::logic_error(std::string(where) + " names the " + kind + " " + id +
                             ", which is none");
  }

 private:
  std::map<std::string, TLineFacts> FQuantities;
  std::vector<std::string> FOrder;
  std::map<std::string, std::set<std::string>> FIds;
};

class TDescription {
 public:
  TJson Build() {
    TJson description;
    description["format"] = kDescriptionFormat;
    description["languages"] = {"cs", "en", "de"};
    description["items"] = Items();
    description["derived"] = Derived();
    description["units"] = UnitTable();
    description["quantities"] = QuantityScales();
    description["keyQuantities"] = KeyQuantityNames();
    description["trends"] = Trends();
    description["systems"] = SystemTable();
    description["equipment"] = EquipmentTable();
    description["commands"] = CommandTable();
    description["messages"] = MessageTable();
    return description;
  }

 private:
  TJson Line(int number, const TLineFacts& facts) {
    FKnown.AddQuantity(facts);
    const auto column = std::find(FCsvColumns.begin(), FCsvColumns.end(), facts.Name);
    TJson line = {{"line", number},
                  {"name", facts.Name},
                  {"type", LineTypeName(facts.Type)},
                  {"unit", facts.Unit},
                  {"decimals", facts.Decimals},
                  {"label", Json(facts.Texts.Label)},
                  {"caption", Json(facts.Texts.Caption)},
                  {"symbol", facts.Texts.Symbol},
                  {"description", Json(facts.Texts.Description)},
                  {"csvColumn", column == FCsvColumns.end() ? TJson(nullptr)
                                                            : TJson(column - FCsvColumns.begin())},
                  {"csvScale", facts.CsvScale}};
    if (!facts.Meanings.empty()) line["values"] = Meanings(facts.Meanings);
    return line;
  }

  TJson CircuitLines(std::span<const TCircuitLine> table) {
    std::vector<TJson> lines(table.size() + 1);
    for (const TCircuitLine& row : table) {
      const TLineType type = row.IsFlag() ? TLineType::Flag : TLineType::Real;
      lines.at(row.Line - 1) =
          Line(row.Line, {row.Name, type, row.Unit, row.Decimals, Compose(row.Texts), row.Range,
                          row.Meanings, static_cast<double>(row.Scale)});
    }
    lines.back() = ItemLine(static_cast<int>(table.size()) + 1, kCalcTimeMsLine);
    return lines;
  }

  TJson ControlBlockLines() {
    TJson lines = TJson::array();
    for (const TControlLine& row : ControlLines()) {
      for (std::size_t k = 0; k < row.Count; ++k) {
        lines.push_back(Line(static_cast<int>(lines.size()) + 1,
                             {row.ElementName(k), row.Type, row.Unit, row.Decimals,
                              row.ElementTexts(k), row.Range, row.Meanings}));
      }
    }
    return lines;
  }

  TJson ItemLine(int number, const TItemLine& row) {
    return Line(number,
                {row.Name, row.Type, row.Unit, 0, Compose(row.Texts), row.Range, row.Meanings});
  }

  TJson ItemLines(std::span<const TItemLine> rows) {
    TJson lines = TJson::array();
    for (const TItemLine& row : rows)
      lines.push_back(ItemLine(static_cast<int>(lines.size()) + 1, row));
    return lines;
  }

  TJson LinesOf(const std::string& item) {
    if (item == "ItemBlockPO") return CircuitLines(TPoIntf::kLines);
    if (item == "ItemBlockSO") return CircuitLines(TSoIntf::kLines);
    if (item == "ItemBlockTO") return CircuitLines(TToIntf::kLines);
    if (item == "ItemBlockControl") return ControlBlockLines();
    if (item == "ItemBlockOthers") return ItemLines(OthersLines());
    return ItemLines(SingleItemLines(item));
  }

  TJson Items() {
    TJson items = TJson::array();
    for (const TPublishedItem& item : kPublishedItemTable) {
      items.push_back({{"item", item.Name},
                       {"description", Json(item.Description)},
                       {"lines", LinesOf(item.Name)}});
    }
    return items;
  }

  TJson Derived() {
    TJson derived = TJson::array();
    for (const TDerivedQuantity& quantity : DerivedQuantities()) {
      const TLineFacts facts = {quantity.Name,
                                TLineType::Real,
                                quantity.Unit,
                                quantity.Decimals,
                                Compose(quantity.Texts),
                                quantity.Range,
                                {}};
      TJson inputs = TJson::array();
      TJson weights = TJson::array();
      for (std::size_t input = 0; input < quantity.Inputs.size(); ++input) {
        inputs.push_back(FKnown.Quantity(quantity.Inputs[input], quantity.Name).Name);
        weights.push_back(quantity.Weight(input));
      }
      FKnown.AddQuantity(facts);
      derived.push_back({{"name", facts.Name},
                         {"type", LineTypeName(facts.Type)},
                         {"unit", facts.Unit},
                         {"decimals", facts.Decimals},
                         {"label", Json(facts.Texts.Label)},
                         {"caption", Json(facts.Texts.Caption)},
                         {"symbol", facts.Texts.Symbol},
                         {"description", Json(facts.Texts.Description)},
                         {"inputs", inputs},
                         {"factor", quantity.Factor},
                         {"weights", weights}});
    }
    return derived;
  }

  TJson UnitTable() {
    TJson units = TJson::object();
    for (const TUnit& unit : Units())
      units[unit.Id] = Json(unit.Symbol);
    FKnown.ForEachQuantity([&units](const TLineFacts& facts) {
      if (!facts.Unit.empty() && !units.contains(facts.Unit))
        throw std::logic_error(facts.Name + " is published in " + facts.Unit +
                               ", a unit without a symbol");
    });
    return units;
  }

  TJson Band(const TBand& band) {
    TJson heldBy = TJson::array();
    for (const char* id : band.HeldBy)
      heldBy.push_back(id);
    return {{"setpoint", band.SetPoint ? TJson(*band.SetPoint) : TJson(nullptr)},
            {"low", band.Low},
            {"high", band.High},
            {"heldBy", heldBy},
            {"description", Json(band.Description)},
            {"kind", band.Kind}};
  }

  TJson Limit(const TLimit& limit) {
    TJson json = {{"kind", limit.Kind}, {"number", limit.Number}};
    if (*limit.Group) json["group"] = limit.Group;
    if (limit.Threshold) {
      json["threshold"] = *limit.Threshold;
    } else {
      json["relativeTo"] = FKnown.Quantity(limit.RelativeTo, limit.Quantity).Name;
      json["factor"] = limit.Factor;
    }
    json["direction"] = limit.Direction;
    json["delay"] = limit.Delay;
    if (FindMessage(limit.Message).empty())
      throw std::logic_error(limit.Quantity + " has a limit of message " +
                             std::to_string(limit.Message) + ", which is none");
    json["message"] = limit.Message;
    json["warning"] = limit.Warning;
    TJson onlyWhile = TJson::array();
    for (const TCondition& condition : limit.OnlyWhile) {
      onlyWhile.push_back({{"quantity", FKnown.Quantity(condition.Quantity, limit.Quantity).Name},
                           {"direction", condition.Direction},
                           {"threshold", condition.Threshold}});
    }
    json["onlyWhile"] = onlyWhile;
    if (*limit.Note.En) json["note"] = Json(limit.Note);
    return json;
  }

  // Every quantity with a scale: its range, and the bands and limits of it.
  TJson QuantityScales() {
    std::map<std::string, TJson> bands, limits;
    for (const TBand& band : Bands())
      bands[band.Quantity].push_back(Band(band));
    for (const TLimit& limit : Limits())
      limits[limit.Quantity].push_back(Limit(limit));
    TJson quantities = TJson::array();
    FKnown.ForEachQuantity([&](const TLineFacts& facts) {
      const std::string& name = facts.Name;
      if (facts.Range.Empty()) {
        if (bands.contains(name) || limits.contains(name))
          throw std::logic_error(name + " has a band or a limit but no display range");
        return;
      }
      quantities.push_back({{"name", name},
                            {"unit", facts.Unit},
                            {"range", {{"min", facts.Range.Min}, {"max", facts.Range.Max}}},
                            {"bands", bands.contains(name) ? bands[name] : TJson::array()},
                            {"limits", limits.contains(name) ? limits[name] : TJson::array()}});
    });
    for (const auto& band : bands) {
      FKnown.Quantity(band.first, "a band");
      FJudged.insert(band.first);
    }
    for (const auto& limit : limits) {
      FKnown.Quantity(limit.first, "a limit");
      FJudged.insert(limit.first);
    }
    return quantities;
  }

  // The key quantities, each of which has a band or a limit to be judged by.
  TJson KeyQuantityNames() {
    TJson names = TJson::array();
    for (const char* name : KeyQuantities()) {
      names.push_back(Scaled(name, "the key quantities").Name);
      if (!FJudged.contains(name))
        throw std::logic_error(std::string("the key quantity ") + name + " has no band or limit");
    }
    return names;
  }

  // A quantity that has a display range.
  const TLineFacts& Scaled(const std::string& name, std::string_view where) const {
    const TLineFacts& facts = FKnown.Quantity(name, where);
    if (facts.Range.Empty())
      throw std::logic_error(std::string(where) + " shows " + name + ", which has no range");
    return facts;
  }

  TJson Trends() {
    TJson trends = TJson::array();
    for (const TTrendGroup& group : TrendGroups()) {
      TJson series = TJson::array();
      const std::string unit = Scaled(group.Series.front(), group.Id).Unit;
      for (const char* name : group.Series) {
        if (Scaled(name, group.Id).Unit != unit)
          throw std::logic_error(std::string("the trend ") + group.Id + " mixes units");
        series.push_back(name);
      }
      FKnown.Add("trend", group.Id);
      trends.push_back(
          {{"id", group.Id}, {"title", Json(group.Title)}, {"unit", unit}, {"series", series}});
    }
    return trends;
  }

  TJson SystemTable() {
    TJson systems = TJson::array();
    for (const TSystem& system : Systems()) {
      TJson trends = TJson::array();
      for (const char* id : system.Trends) {
        FKnown.Check("trend", id, system.Id);
        trends.push_back(id);
      }
      FKnown.Add("system", system.Id);
      systems.push_back({{"id", system.Id}, {"name", Json(system.Name)}, {"trends", trends}});
    }
    return systems;
  }

  TJson EquipmentCommand(const TEquipmentCommand& command, const std::string& where) {
    if (!FindCommand(command.Code))
      throw std::logic_error(where + " takes " + std::to_string(command.Code) + ", no command");
    TJson requirements = TJson::array();
    for (const TRequirement& requirement : command.Requires) {
      FKnown.Quantity(requirement.Line, where);
      requirements.push_back({{"line", requirement.Line}, {"value", requirement.Value}});
    }
    TJson refusedBy = TJson::array();
    for (const std::int32_t message : command.RefusedBy) {
      if (FindMessage(message).empty())
        throw std::logic_error(where + " is refused by " + std::to_string(message) +
                               ", no message");
      refusedBy.push_back(message);
    }
    return {
        {"code", command.Code},
        {"action", command.Action},
        {"changes", command.Changes.empty() ? TJson(nullptr)
                                            : TJson(FKnown.Quantity(command.Changes, where).Name)},
        {"requires", requirements},
        {"refusedBy", refusedBy}};
  }

  TJson EquipmentTable() {
    TJson table = TJson::array();
    for (const TEquipment& equipment : AllEquipment()) {
      const std::string where = std::string("the equipment ") + equipment.Id;
      if (*equipment.System) FKnown.Check("system", equipment.System, where);
      TJson state = TJson::object();
      for (const TStateLines& role : equipment.State) {
        for (const std::string& line : role.Lines)
          FKnown.Quantity(line, where);
        state[role.Role] = role.Lines.size() == 1 ? TJson(role.Lines.front()) : TJson(role.Lines);
      }
      TJson values = TJson::array();
      for (const std::string& name : equipment.Values)
        values.push_back(FKnown.Quantity(name, where).Name);
      TJson commands = TJson::array();
      for (const TEquipmentCommand& command : equipment.Commands)
        commands.push_back(EquipmentCommand(command, where));
      FKnown.Add("equipment", equipment.Id);
      TJson entry = {{"id", equipment.Id},
                     {"system", *equipment.System ? TJson(equipment.System) : TJson(nullptr)},
                     {"kind", equipment.Kind},
                     {"name", Json(equipment.Name)},
                     {"short", Json(equipment.Short)},
                     {"state", state},
                     {"values", values},
                     {"commands", commands}};
      if (equipment.Size) entry["size"] = equipment.Size;
      table.push_back(std::move(entry));
    }
    for (const TBand& band : Bands()) {
      for (const char* id : band.HeldBy)
        FKnown.Check("equipment", id, "a band of " + band.Quantity);
    }
    return table;
  }

  TJson CommandTable() {
    TJson commands = TJson::array();
    for (const TCommandInfo& command : AllCommands()) {
      commands.push_back({{"code", command.Code},
                          {"name", command.Name},
                          {"label", Json(command.Label)},
                          {"description", Json(command.Description)},
                          {"confirm", command.Confirm}});
    }
    return commands;
  }

  TJson MessageTable() {
    TJson messages = TJson::array();
    for (const TMessageInfo& message : AllMessageInfos()) {
      messages.push_back({{"id", message.Id},
                          {"class", message.Class},
                          {"priority", message.Priority},
                          {"alarm", message.Alarm},
                          {"text", {{"cs", message.Cs}, {"en", message.En}, {"de", message.De}}}});
    }
    return messages;
  }

  const std::vector<std::string> FCsvColumns = CsvColumns();
  TKnown FKnown;
  std::set<std::string> FJudged;  // the quantities with a band or a limit
};

}  // namespace

std::string DescriptionJson() {
  return TDescription().Build().dump(2) + "\n";
}

}  // namespace vormel
