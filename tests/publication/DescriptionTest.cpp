#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ControlIntf.h"
#include "publication/BlockTexts.h"
#include "publication/CsvColumns.h"
#include "publication/Description.h"
#include "publication/Quantities.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

using nlohmann::json;

class Description : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FDescription = json::parse(DescriptionJson()); }

  static const json& Get() { return FDescription; }

  // Every line of every item, by name (a name several items publish: its first line).
  static std::map<std::string, json> Lines() {
    std::map<std::string, json> lines;
    for (const json& item : Get()["items"]) {
      for (const json& line : item["lines"])
        lines.emplace(line["name"], line);
    }
    return lines;
  }

  static json Find(const json& array, const char* key, const json& value) {
    for (const json& element : array) {
      if (element[key] == value) return element;
    }
    ADD_FAILURE() << "no element with " << key << " " << value;
    return json::object();
  }

 private:
  static inline json FDescription;
};

std::size_t LineCount(const std::string& text) {
  std::size_t lines = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return lines;
}

bool HasThreeLanguages(const json& texts) {
  return texts.is_object() && texts.size() == 3 && !texts.value("cs", "").empty() &&
         !texts.value("en", "").empty() && !texts.value("de", "").empty();
}

// The items have the lines their texts have, and every line says in three languages what it
// is, in a unit a front end can write.
TEST_F(Description, ItemsHaveTheLinesOfTheirTextsEachNamedInThreeLanguages) {
  EXPECT_EQ(Get()["format"], 2);
  const TControlIntf control;
  const std::map<std::string, std::size_t> counts = {
      {"ItemBlockPO", LineCount(BlockPOText(TPoIntf{}, 0))},
      {"ItemBlockSO", LineCount(BlockSOText(TSoIntf{}, 0))},
      {"ItemBlockTO", LineCount(BlockTOText(TToIntf{}, 0))},
      {"ItemBlockControl", LineCount(BlockControlText(control))},
      {"ItemBlockOthers", LineCount(OthersText(false, 1, "1.0"))}};
  for (const json& item : Get()["items"]) {
    const std::string name = item["item"];
    if (counts.contains(name)) {
      EXPECT_EQ(item["lines"].size(), counts.at(name)) << name;
    }
    EXPECT_TRUE(HasThreeLanguages(item["description"])) << name;
    for (const json& line : item["lines"]) {
      SCOPED_TRACE(line.dump());
      EXPECT_TRUE(HasThreeLanguages(line["label"]));
      EXPECT_TRUE(HasThreeLanguages(line["caption"]));
      EXPECT_TRUE(HasThreeLanguages(line["description"]));
      const std::string unit = line["unit"];
      EXPECT_TRUE(unit.empty() || Get()["units"].contains(unit));
    }
  }
}

// Every line that is a number of some size has a unit, the spray flow's fifths of a kg/s too,
// and a whole number either a unit or none (a count, a step, a position); every number has a
// scale but the simulated time's count of milliseconds.
TEST_F(Description, NumberLinesHaveUnitsAndScales) {
  for (const auto& [name, line] : Lines()) {
    if (line["type"] == "real") {
      EXPECT_NE(line["unit"], "") << name;
    }
    if (line["type"] != "real" && line["type"] != "integer") continue;
    if (name != "CalcTimeMs") {
      const json scale = Find(Get()["quantities"], "name", name);
      EXPECT_LT(scale["range"]["min"], scale["range"]["max"]) << name;
    }
  }
  EXPECT_EQ(Lines()["SprayFlowKO"]["unit"], "0.2 kg/s");
  EXPECT_EQ(Lines()["CalcTimeMs"]["unit"], "ms");
  EXPECT_EQ(Lines()["PressureKond"]["csvScale"], 1000);
}

// A line's CSV column is where vormel-sim writes it; every column is a line.
TEST_F(Description, CsvColumnsAreTheLinesOfTheirNames) {
  const std::vector<std::string> columns = CsvColumns();
  std::map<std::string, json> lines = Lines();
  for (std::size_t column = 0; column < columns.size(); ++column) {
    ASSERT_TRUE(lines.contains(columns[column])) << columns[column];
    EXPECT_EQ(lines[columns[column]]["csvColumn"], column) << columns[column];
  }
  EXPECT_TRUE(lines["StepTime"]["csvColumn"].is_null());
}

// A derived quantity is its factor times the sum of its inputs, once every input has a value.
TEST_F(Description, DerivedQuantitiesComputeFromThePublishedValues) {
  std::map<std::string, const TDerivedQuantity*> derived;
  for (const TDerivedQuantity& quantity : DerivedQuantities())
    derived[quantity.Name] = &quantity;
  struct Case {
    const char* Name;
    std::map<std::string, double> Values;
    std::optional<double> Expected;
  };
  const std::vector<Case> cases = {
      {"MeanTempPO", {{"ColdLegTemp", 289.7}, {"HotLegTemp", 320.4}}, (289.7 + 320.4) / 2},
      {"MeanTempPO", {{"ColdLegTemp", 289.7}}, std::nullopt},
      {"MaxPowerByRunningRcp", {{"PumpsRunning0", 4}}, 3000},
      {"MaxPowerByRunningRcp", {{"PumpsRunning0", 3}}, 2250},
      {"SubcoolingMargin", {{"TempKO", 346.0}, {"HotLegTemp", 320.5}}, 346.0 - 320.5},
  };
  for (const Case& c : cases) {
    const auto value = [&c](const char* input) -> std::optional<double> {
      const auto found = c.Values.find(input);
      return found == c.Values.end() ? std::nullopt : std::optional(found->second);
    };
    ASSERT_TRUE(derived.contains(c.Name)) << c.Name;
    EXPECT_EQ(derived[c.Name]->Compute(value), c.Expected) << c.Name;
  }
  std::map<std::string, json> lines = Lines();
  for (const json& quantity : Get()["derived"]) {
    EXPECT_FALSE(lines.contains(quantity["name"])) << quantity["name"];
    for (const json& input : quantity["inputs"])
      EXPECT_TRUE(lines.contains(input)) << input;
  }
}

// Every band lies within its quantity's scale, every set-point within its band; a regulator's
// band is held by equipment that exists; every limit names a quantity and a message there
// are; every key quantity has a band or a limit to be judged by.
TEST_F(Description, BandsAndLimitsLieOnTheirScales) {
  std::set<std::string> equipment;
  for (const json& piece : Get()["equipment"])
    equipment.insert(piece["id"]);
  std::set<int> messages;
  for (const json& message : Get()["messages"])
    messages.insert(message["id"].get<int>());
  std::map<std::string, json> lines = Lines();
  std::set<std::string> judged;
  for (const json& quantity : Get()["quantities"]) {
    SCOPED_TRACE(quantity["name"]);
    const double min = quantity["range"]["min"], max = quantity["range"]["max"];
    EXPECT_LT(min, max);
    for (const json& band : quantity["bands"]) {
      judged.insert(quantity["name"]);
      EXPECT_LT(band["low"], band["high"]);
      EXPECT_GE(band["low"], min);
      EXPECT_LE(band["high"], max);
      if (!band["setpoint"].is_null()) {
        EXPECT_GE(band["setpoint"], band["low"]);
        EXPECT_LE(band["setpoint"], band["high"]);
      }
      EXPECT_TRUE(band["kind"] == "regulator" || band["kind"] == "window" ||
                  band["kind"] == "nominal");
      if (band["kind"] == "regulator") {
        EXPECT_FALSE(band["heldBy"].empty());
      }
      for (const json& id : band["heldBy"])
        EXPECT_TRUE(equipment.contains(id)) << id;
      EXPECT_TRUE(HasThreeLanguages(band["description"]));
    }
    for (const json& limit : quantity["limits"]) {
      judged.insert(quantity["name"]);
      EXPECT_TRUE(limit["direction"] == "high" || limit["direction"] == "low");
      EXPECT_NE(limit.contains("threshold"), limit.contains("relativeTo"));
      EXPECT_TRUE(messages.contains(limit["message"])) << limit["message"];
      for (const json& condition : limit["onlyWhile"])
        EXPECT_TRUE(lines.contains(condition["quantity"])) << condition;
    }
  }
  for (const json& name : Get()["keyQuantities"])
    EXPECT_TRUE(judged.contains(name)) << name;
  const json pressure = Find(Get()["quantities"], "name", "PressurePO");
  EXPECT_FALSE(pressure["bands"][0]["setpoint"].is_null());
}

// The reactor power's limits by the running coolant pumps are stated against the derived
// quantity, as the limitation causes 1 (group A) and 9 (group B) watch them.
TEST_F(Description, ThePowerLimitMovesWithTheRunningPumps) {
  const json power = Find(Get()["quantities"], "name", "ReactorPower");
  std::map<int, json> limits;
  for (const json& limit : power["limits"])
    limits[limit["number"]] = limit;
  ASSERT_TRUE(limits.contains(1) && limits.contains(9));
  for (const auto& [number, group] : std::map<int, const char*>{{1, "A"}, {9, "B"}}) {
    EXPECT_EQ(limits[number]["relativeTo"], "MaxPowerByRunningRcp");
    EXPECT_EQ(limits[number]["group"], group);
    EXPECT_GT(limits[number]["factor"], 1.0);
    EXPECT_EQ(limits[number]["message"], 200 + number);
  }
  EXPECT_GT(limits[1]["factor"], limits[9]["factor"]);
}

// What the panel sends for a control is the number the server takes for it (docs/server.md):
// a table of equipment, action and command number.
TEST_F(Description, EquipmentTakesTheCommandsOfTheCommandTables) {
  struct Case {
    const char* Equipment;
    std::size_t Index;
    const char* Action;
    int Code;
    json Changes;
  };
  const std::vector<Case> cases = {
      {"simulator", 0, "run", 10010, "StateText"},
      {"simulator", 7, "close", 10013, nullptr},
      {"reactor", 2, "mode", 1003, "ReactorModeText"},
      {"reactor", 4, "up", 1005, "CurrentRodGroupPosition"},
      {"rcp", 1, "stop", 1021, "PumpsRunning0"},
      {"heaters", 2, "up", 1042, "StepControlStep1"},
      {"sprays", 0, "automatic", 1030, "StepControlModeText0"},
      {"makeup", 1, "manual", 1051, "RegulatorModeText0"},
      {"letdown", 3, "down", 1063, "RegulatorPosition1"},
      {"boric", 0, "up", 1054, "RegulatorPosition7"},
      {"limitation", 2, "press", 1073, nullptr},
      {"feedpumps", 0, "start", 2000, "PumpsRunning1"},
      {"secdischarge", 0, "automatic", 2040, "RegulatorModeText5"},
      {"secmakeup", 2, "up", 2052, "RegulatorPosition4"},
      {"dumpcond", 3, "down", 2063, "SteamRegulatorPosition0"},
      {"dumpatm", 1, "manual", 2131, "RegulatorModeText15"},
      {"lpheater", 1, "down", 2081, "RegulatorPosition12"},
      {"stopvalves", 1, "close", 2112, "StopValvesOpen"},
      {"turbine", 5, "trip", 2111, nullptr},
      {"turbine", 3, "up", 2070, "SteamRegulatorPosition1"},
      {"breaker", 0, "close", 2120, "BreakerClosed"},
      {"cwpumps", 1, "stop", 3001, "PumpsRunning3"},
      {"outdoor", 0, "up", 3010, "AmbientTemp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Equipment) + " " + std::to_string(c.Index));
    const json command = Find(Get()["equipment"], "id", c.Equipment)["commands"][c.Index];
    EXPECT_EQ(command["action"], c.Action);
    EXPECT_EQ(command["code"], c.Code);
    EXPECT_EQ(command["changes"], c.Changes);
  }
  const json reactor = Find(Get()["equipment"], "id", "reactor");
  EXPECT_EQ(reactor["commands"][4]["requires"][0],
            json({{"line", "ReactorModeText"}, {"value", "Manual"}}));
  EXPECT_EQ(reactor["commands"][0]["refusedBy"], json({907}));
  EXPECT_EQ(Find(Get()["equipment"], "id", "breaker")["commands"][0]["refusedBy"], json({302}));
  std::set<int> codes, messages;
  for (const json& command : Get()["commands"])
    codes.insert(command["code"].get<int>());
  for (const json& message : Get()["messages"])
    messages.insert(message["id"].get<int>());
  for (const json& piece : Get()["equipment"]) {
    for (const json& command : piece["commands"]) {
      EXPECT_TRUE(codes.contains(command["code"])) << piece["id"] << " " << command["code"];
      for (const json& refusal : command["refusedBy"])
        EXPECT_TRUE(messages.contains(refusal)) << piece["id"] << " " << refusal;
    }
  }
}

// A pump group's size is the number of pumps the plant gives the group whose running count
// the equipment shows; only pump groups have one.
TEST_F(Description, PumpGroupsHaveThePlantsNumberOfPumps) {
  const auto plant = std::make_unique<test::InitialUnit>();
  const std::map<std::string, const TCerpadla*> groups = {
      {"PumpsRunning0", &plant->P.RcpGroup},
      {"PumpsRunning1", &plant->P.FeedPumpGroup},
      {"PumpsRunning2", &plant->P.CondensatePumpGroup},
      {"PumpsRunning3", &plant->P.CoolingPumpGroup}};
  std::set<std::string> shown;
  for (const json& equipment : Get()["equipment"]) {
    if (equipment["kind"] != "pumps") {
      EXPECT_FALSE(equipment.contains("size")) << equipment["id"];
      continue;
    }
    const std::string count = equipment["state"]["count"];
    ASSERT_TRUE(groups.contains(count)) << count;
    EXPECT_EQ(equipment["size"], groups.at(count)->Count) << equipment["id"];
    shown.insert(count);
  }
  EXPECT_EQ(shown.size(), groups.size());
}

// A command that trips or stops something asks for a confirmation first, and no other does.
TEST_F(Description, CommandsThatTripOrStopAreConfirmed) {
  std::set<int> confirmed;
  for (const json& command : Get()["commands"]) {
    EXPECT_TRUE(HasThreeLanguages(command["label"])) << command["code"];
    EXPECT_TRUE(HasThreeLanguages(command["description"])) << command["code"];
    if (command["confirm"]) confirmed.insert(command["code"].get<int>());
  }
  EXPECT_EQ(confirmed, (std::set<int>{1021, 2001, 2011, 3001, 2111, 2112, 2120, 2121, 1070, 1072,
                                      1073, 10012, 10013}));
}

// The messages' priorities: protections and group D first, information last; only the
// protections and the limitation groups are alarms, not the start and end of a run.
TEST_F(Description, MessagesCarryTheirPriorityAndWhetherTheyAreAlarms) {
  struct Case {
    int Id;
    const char* Class;
    int Priority;
    bool Alarm;
  };
  const std::vector<Case> cases = {
      {9, "information", 6, false},   {12, "information", 6, false},
      {205, "limitation-D", 1, true}, {203, "limitation-A", 2, true},
      {209, "limitation-B", 3, true}, {207, "limitation-C", 4, true},
      {254, "protection", 1, true},   {500, "automatic", 5, false},
      {907, "information", 6, false},
  };
  for (const Case& c : cases) {
    const json message = Find(Get()["messages"], "id", c.Id);
    EXPECT_EQ(message["class"], c.Class) << c.Id;
    EXPECT_EQ(message["priority"], c.Priority) << c.Id;
    EXPECT_EQ(message["alarm"], c.Alarm) << c.Id;
  }
  EXPECT_EQ(Find(Get()["messages"], "id", 9)["text"]["de"], "Start des Simulationslaufs");
}

}  // namespace
}  // namespace vormel
