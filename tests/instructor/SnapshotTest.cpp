#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/InterfaceBlocks.h"
#include "engine/CalcCycle.h"
#include "instructor/Instructor.h"
#include "instructor/StateFields.h"
#include "tests/fakes/InitialPlant.h"

namespace vormel {
namespace {

namespace fs = std::filesystem;

// A plant some way into a run with something going on: a coolant pump tripped (limitation
// causes with running delay timers), a leak ramping, an operator command pending.
struct BusyPlant : test::InitialPlant {
  explicit BusyPlant(Extended seconds = 150) {
    Control.State = rsRunning;
    P.EventCalendar.Add(1021, etOperator, 0);
    TMalfunction leak;
    leak.Name = "leak";
    leak.Size = 30;
    leak.Ramp = 400;
    Malfunctions.Set(leak);
    Run(seconds);
    P.EventCalendar.Add(1052, etOperator, P.SimTime);
  }
  void Run(Extended until) {
    while (P.SimTime < until)
      CalcCycle(P, Control, Malfunctions);
  }
  std::string Text() { return SnapshotText(P, Malfunctions, "busy", "2026-01-01 00:00:00"); }

  TControlValues Control;
  TMalfunctions Malfunctions;
};

// Recomputes the checksum line of an edited snapshot text, so that only the edit is wrong.
std::string Resealed(const std::string& text) {
  const std::size_t last = text.rfind("checksum = ");
  const std::string body = text.substr(0, last);
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
  return body + "checksum = " + crc + "\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// A snapshot loaded into a fresh plant shall go on exactly as the plant it was taken from:
// every quantity, also those no front end sees, equal after another 200 s. The text of the
// loaded plant shall be the text it was loaded from.
TEST(Snapshot, LoadedPlantGoesOnExactly) {
  BusyPlant original;
  const std::string text = original.Text();
  ASSERT_EQ(original.P.EventCalendar.Pending().size(), 1u);

  BusyPlant fresh(0);
  ApplySnapshot(ParseSnapshot(text), fresh.P, fresh.Malfunctions);
  EXPECT_EQ(fresh.Text(), text);
  ASSERT_EQ(fresh.Malfunctions.Active.size(), 1u);

  original.Run(350);
  fresh.Run(350);
  EXPECT_EQ(fresh.Text(), original.Text());
  EXPECT_NE(original.P.LeakFlowPO, 0);
}

// The backtrack ring's image shall restore the same state as the text.
TEST(Snapshot, ImageRestoresTheSameState) {
  BusyPlant original;
  const TStateImage image = CaptureState(original.P, original.Malfunctions);
  const std::string text = original.Text();
  original.Run(250);
  RestoreState(image, original.P, original.Malfunctions);
  EXPECT_EQ(original.Text(), text);
}

// Restored from its image, a plant shall go on exactly as it went from there the first time,
// though its valves stood elsewhere when it was restored.
TEST(Snapshot, RestoredPlantGoesOnAsBefore) {
  BusyPlant plant;
  const TStateImage image = CaptureState(plant.P, plant.Malfunctions);
  plant.Run(250);
  const std::string first = plant.Text();
  RestoreState(image, plant.P, plant.Malfunctions);
  plant.Run(250);
  EXPECT_EQ(plant.Text(), first);
}

// Reals shall survive the text exactly, 80 bits and all, including values finer than a double
// resolves and the largest a published value can carry.
TEST(Snapshot, RealsAreExact) {
  BusyPlant plant(0);
  BusyPlant loaded(0);
  const Extended values[] = {1.0L / 3, 1e-4940L, -0.0L,
                             std::numeric_limits<double>::max() * (1 - 1e-18L)};
  for (const Extended value : values) {
    plant.P.ReactorPower = value;
    TMalfunctions none;
    const TSnapshotData data = ParseSnapshot(SnapshotText(plant.P, none, "x", ""));
    ApplySnapshot(data, loaded.P, none);
    EXPECT_EQ(std::memcmp(&loaded.P.ReactorPower, &value, 10), 0) << double(value);
  }
}

class InstructorStore : public ::testing::Test {
 protected:
  InstructorStore()
      : Folder(fs::temp_directory_path() / ("vormel-snapshots-" + std::to_string(::getpid()))) {
    fs::remove_all(Folder);
  }
  ~InstructorStore() override { fs::remove_all(Folder); }

  std::string Write(const std::string& name, const std::string& text) {
    fs::create_directories(Folder);
    std::ofstream(Folder / (name + ".snapshot"), std::ios::binary) << text;
    return name;
  }

  fs::path Folder;
};

// A damaged, truncated, foreign, newer or inconsistent snapshot shall be refused with the
// reason when the load is given, and the plant shall stay exactly as it was.
TEST_F(InstructorStore, BadSnapshotsAreRefusedAndChangeNothing) {
  BusyPlant source;
  const std::string good = source.Text();
  const struct {
    const char* Case;
    std::string Text;
    const char* Reason;
  } cases[] = {
      {"a changed digit", Replaced(good, "ReactorPower = 0x", "ReactorPower = 0x1"), "damaged"},
      {"cut in half", good.substr(0, good.size() / 2), "truncated"},
      {"checksum cut", good.substr(0, good.size() - 4), "truncated"},
      {"foreign", "name = value\n", "not a Vormel snapshot"},
      {"newer", Replaced(good, "version = 1", "version = 7"), "newer"},
      {"no version", Replaced(good, "version = 1\n", ""), "version"},
      {"missing quantity", Resealed(Replaced(good, "LevelKO = ", "LevelKOX = ")),
       "the quantity LevelKO is missing"},
      {"unknown quantity", Resealed(Replaced(good, "checksum", "Spare = 1\nchecksum")),
       "unknown quantity \"Spare\""},
      {"bad value", Resealed(Replaced(good, "StopValvesOpen = 1", "StopValvesOpen = yes")),
       "StopValvesOpen"},
      {"twice", Resealed(Replaced(good, "checksum", "SimTime = 0x1p+0\nchecksum")), "twice"},
      {"huge list",
       Resealed(Replaced(good, "EventCalendar.Events.Count = 1",
                         "EventCalendar.Events.Count = 99999999999")),
       "EventCalendar.Events.Count"},
      {"unknown malfunction", Resealed(Replaced(good, ".Name = leak", ".Name = flood")),
       "unknown malfunction"},
  };
  test::InitialPlant plant;
  TInstructor instructor(plant.Fake.Services, TSnapshotStore(Folder));
  std::uint8_t state = rsPaused;
  TMalfunctions none;
  const std::string before = SnapshotText(plant.P, none, "x", "");
  for (const auto& c : cases) {
    const auto reason = instructor.Submit("load " + Write("bad", c.Text));
    ASSERT_TRUE(reason.has_value()) << c.Case;
    EXPECT_NE(reason->find(c.Reason), std::string::npos) << c.Case << ": " << *reason;
    instructor.Pass(plant.P, state, false);
    EXPECT_EQ(SnapshotText(plant.P, none, "x", ""), before) << c.Case;
    EXPECT_EQ(state, rsPaused) << c.Case;
  }
  EXPECT_FALSE(instructor.Submit("load " + Write("good", good)));
  instructor.Pass(plant.P, state, false);
  EXPECT_EQ(plant.P.SimTime, source.P.SimTime);
}

// Saving shall leave one complete file under the name and nothing else; names that are not
// plain names shall be refused; list, delete and load shall see the files.
TEST_F(InstructorStore, SaveListDeleteAndNames) {
  BusyPlant plant;
  TInstructor instructor(plant.Fake.Services, TSnapshotStore(Folder));
  std::uint8_t state = rsRunning;
  for (const char* bad : {"save ../up", "save a/b", "save ", "save a.b", "save two words",
                          "load x:y", "delete .hidden"}) {
    EXPECT_TRUE(instructor.Submit(bad).has_value()) << bad;
  }
  EXPECT_TRUE(instructor.Submit(std::string("save ") + std::string(65, 'a')).has_value());
  ASSERT_FALSE(instructor.Submit("save Unit-1_full"));
  instructor.Pass(plant.P, state, false);
  EXPECT_FALSE(fs::exists(Folder / "Unit-1_full.snapshot"))
      << "while running, a save waits for the end of the second";
  instructor.Pass(plant.P, state, true);
  ASSERT_FALSE(instructor.Submit("save Unit-1_full"));  // over the old one
  instructor.Pass(plant.P, state, true);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(Folder))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"Unit-1_full.snapshot"});
  EXPECT_EQ(instructor.SnapshotsText().rfind("Unit-1_full\t", 0), 0u);

  EXPECT_TRUE(instructor.Submit("load Unit-1_full").has_value()) << "not while running";
  EXPECT_TRUE(instructor.Submit("delete nothing").has_value());
  ASSERT_FALSE(instructor.Submit("delete Unit-1_full"));
  instructor.Pass(plant.P, state, false);
  EXPECT_TRUE(fs::is_empty(Folder));
  EXPECT_EQ(instructor.SnapshotsText(), "");
}

// The ring shall record a point at the end of the first second at or after each interval,
// keep the newest ones, and a backtrack shall restore the point at or before its time, pause,
// and forget the points after it.
TEST_F(InstructorStore, BacktrackRing) {
  BusyPlant plant(0);
  TInstructor instructor(plant.Fake.Services, TSnapshotStore(Folder));
  instructor.SetBacktrack({10, 3});
  std::uint8_t state = rsRunning;
  std::string at20;
  for (int second = 1; second <= 55; ++second) {
    plant.Run(second);
    instructor.Pass(plant.P, state, true);
    if (plant.P.SimTime >= 20 && at20.empty()) at20 = plant.Text();
  }
  EXPECT_EQ(instructor.Texts().Backtrack.substr(0, 3), "30\t");
  EXPECT_TRUE(instructor.Submit("backtrack 29").has_value()) << "20 s is no longer kept";
  ASSERT_FALSE(instructor.Submit("backtrack 39.5"));
  instructor.Pass(plant.P, state, true);
  EXPECT_EQ(state, rsPaused);
  EXPECT_GE(plant.P.SimTime, 30);
  EXPECT_LT(plant.P.SimTime, 31);
  EXPECT_EQ(instructor.Texts().Backtrack.find("40\t"), std::string::npos);
  (void)at20;
}

}  // namespace
}  // namespace vormel

namespace vormel {
namespace {

// Where each visited field lies in the plant variables.
class FieldMap {
 public:
  static constexpr bool Restores = false;
  explicit FieldMap(const TPlantVariables& p) : Base(reinterpret_cast<const char*>(&p)) {}

  template <class T>
  void operator()(const TFieldName& name, T& field) {
    const char* at = reinterpret_cast<const char*>(&field);
    Fields.push_back({static_cast<std::size_t>(at - Base), sizeof(T), name.Text()});
  }

  struct Field {
    std::size_t Offset, Size;
    std::string Name;
  };
  const char* Base;
  std::vector<Field> Fields;
};

// Every plant variable shall be in the snapshot: the visited fields shall cover the whole
// object but for the padding the compiler puts after a small field before an aligned one. A
// real added to the plant state and forgotten in the list leaves a gap of its own size.
TEST(SnapshotFields, EveryPlantVariableIsListed) {
  test::InitialPlant plant;
  FieldMap map(plant.P);
  VisitPlantVariables(map, static_cast<TPlantVariables&>(plant.P));
  std::sort(map.Fields.begin(), map.Fields.end(),
            [](const auto& a, const auto& b) { return a.Offset < b.Offset; });
  std::size_t covered = 0;
  std::size_t previousSize = 0;
  std::string previous = "the start";
  for (const auto& field : map.Fields) {
    ASSERT_GE(field.Offset, covered) << field.Name << " is listed twice";
    const std::size_t gap = field.Offset - covered;
    EXPECT_TRUE(gap == 0 || (previousSize < sizeof(double) && gap < alignof(Extended)))
        << gap << " bytes between " << previous << " and " << field.Name << " are in no snapshot";
    covered = field.Offset + field.Size;
    previousSize = field.Size;
    previous = field.Name;
  }
  EXPECT_GE(covered + alignof(Extended), sizeof(TPlantVariables))
      << "fields after " << previous << " are in no snapshot";
}

}  // namespace
}  // namespace vormel
