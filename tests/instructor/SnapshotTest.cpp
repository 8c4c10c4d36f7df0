#include <gtest/gtest.h>

#include <sys/stat.h>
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
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

namespace fs = std::filesystem;

// A plant some way into a run with something going on: a coolant pump tripped (limitation
// causes with running delay timers), a leak ramping, an operator command pending.
struct BusyPlant : test::InitialUnit {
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

// The text with one line given another value, resealed, so that only that value is wrong.
std::string WithValue(const std::string& text, const std::string& name, const std::string& value) {
  const std::size_t at = text.find("\n" + name + " = ");
  EXPECT_NE(at, std::string::npos) << name;
  const std::size_t end = text.find('\n', at + 1);
  return Resealed(text.substr(0, at + 1) + name + " = " + value + text.substr(end));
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
      // Values that stop the calculation or mean nothing to the model.
      {"infinite", WithValue(good, "PressurePO", "inf"),
       "the value of PressurePO is not a finite number: \"inf\""},
      {"beyond any real", WithValue(good, "PressurePO", "1e5000"), "PressurePO is not a finite"},
      {"beyond a double", WithValue(good, "ReactorPower", "1e4000"), "ReactorPower is too large"},
      {"not a number", WithValue(good, "TempNTO", "nan"), "TempNTO is not a finite number"},
      {"after a NUL",
       Resealed(Replaced(good, "\nStopValvesOpen = 1\n",
                         std::string("\nStopValvesOpen = 1\0 = 0\n", 22))),
       "holds a NUL byte"},
      {"empty pressuriser", WithValue(good, "LevelKO", "-3"),
       "the value of LevelKO is outside the model's range: -3 m"},
      {"negative pressure", WithValue(good, "PressurePO", "-1e6"),
       "PressurePO is outside the model's range: -1 MPa"},
      {"valve below its travel", WithValue(good, "Regulators[3].Position", "-5"),
       "Regulators[3].Position is outside the model's range (0..100): -5"},
      {"valve beyond its travel", WithValue(good, "Regulators[3].Position", "500"),
       "Regulators[3].Position is outside the model's range (0..100): 500"},
      {"travel of its own", WithValue(good, "Regulators[3].PosMax", "500"),
       "Regulators[3].PosMax is outside the model's range (the model has 100): 500"},
      {"pumps counted", WithValue(good, "RcpCount", "99"),
       "RcpCount is outside the model's range (0..4): 99"},
      {"pumps started", WithValue(good, "FeedPumpGroup.Running", "9"), "FeedPumpGroup.Running"},
      {"rods", WithValue(good, "ReactorRegulator.Groups[4].Position", "351"),
       "ReactorRegulator.Groups[4].Position is outside the model's range (0..350): 351"},
      {"speed", WithValue(good, "SimulationSpeed", "0"), "SimulationSpeed"},
      {"time before the start", WithValue(good, "SimTime", "-1"), "SimTime"},
      {"head time", WithValue(good, "sim-time", "-1"),
       "sim-time must be a number of seconds >= 0, got \"-1\""},
      {"head time infinite", WithValue(good, "sim-time", "inf"), "sim-time"},
  };
  test::InitialUnit plant;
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

// A snapshot copied through another system keeps its meaning: CR LF line ends and a checksum in
// upper-case hexadecimal shall be read as the file it was saved as.
TEST(Snapshot, CrLfLineEndsAndUpperCaseChecksumAreRead) {
  BusyPlant plant;
  const std::string good = plant.Text();
  std::string crlf;
  for (const char c : good)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::size_t checksum = good.rfind("= ") + 2;
  std::string upper = good;
  for (std::size_t k = checksum; k < upper.size(); ++k)
    upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[k])));
  ASSERT_NE(upper, good) << "the checksum has a letter";
  for (const std::string& text : {crlf, upper}) {
    const TSnapshotData data = ParseSnapshot(text);
    EXPECT_EQ(data.Values, ParseSnapshot(good).Values);
    EXPECT_EQ(data.SimTime, ParseSnapshot(good).SimTime);
  }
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

// Only regular files shall be read from the snapshot folder, never waiting on one: a FIFO, and a
// link to one, is left out of the list and refused by a load with the reason.
TEST_F(InstructorStore, OnlyRegularFilesAreRead) {
  BusyPlant plant;
  Write("good", plant.Text());
  ASSERT_EQ(::mkfifo((Folder / "fifo.snapshot").c_str(), 0600), 0);
  fs::create_symlink(Folder / "fifo.snapshot", Folder / "link.snapshot");
  TInstructor instructor(plant.Fake.Services, TSnapshotStore(Folder));
  EXPECT_EQ(instructor.SnapshotsText().rfind("good\t", 0), 0u);
  EXPECT_EQ(instructor.SnapshotsText().find('\n'), std::string::npos) << "only good is listed";
  for (const char* name : {"fifo", "link"}) {
    const auto reason = instructor.Submit(std::string("load ") + name);
    ASSERT_TRUE(reason.has_value()) << name;
    EXPECT_NE(reason->find("is not a regular file"), std::string::npos) << *reason;
  }
}

// A clear of a malfunction that will not be set when the clear comes due shall be refused
// when it is given; one that a malf given before it sets shall be taken.
TEST_F(InstructorStore, ClearOfWhatIsNotSetIsRefusedAtOnce) {
  test::InitialUnit plant;
  TInstructor instructor(plant.Fake.Services, TSnapshotStore(Folder));
  std::uint8_t state = rsPaused;
  EXPECT_EQ(instructor.Submit("clear leak"), "leak is not set");
  EXPECT_EQ(instructor.Submit("clear flood"),
            "unknown malfunction \"flood\" (known: leak, pzr-relief, sg-relief, rcp-trip, "
            "fw-pump-trip, cond-pump-trip, cw-pump-trip, rod-stuck)");
  EXPECT_FALSE(instructor.Submit("malf rod-stuck 3"));
  EXPECT_FALSE(instructor.Submit("clear rod-stuck 3")) << "set by the malf before it";
  EXPECT_EQ(instructor.Submit("clear rod-stuck"), "rod-stuck is not set")
      << "cleared by the clear before it";
  instructor.Pass(plant.P, state, false);
  EXPECT_FALSE(instructor.Submit("malf leak 20"));
  instructor.Pass(plant.P, state, false);
  EXPECT_EQ(instructor.Submit("clear leak 2"),
            "expected \"clear NAME\" or \"clear rod-stuck G\" (G 1..5)");
  EXPECT_FALSE(instructor.Submit("clear leak"));
  EXPECT_TRUE(instructor.TakeNotices().empty());
}

// What a command quotes of itself in a refusal shall be escaped and cut as in the logs: a NUL
// byte shows as \x00 with what follows it, a megabyte is cut at 200 bytes with its length.
TEST_F(InstructorStore, RefusalsQuoteTheCommandEscapedAndCut) {
  test::InitialUnit plant;
  TInstructor instructor(plant.Fake.Services, TSnapshotStore(Folder));
  EXPECT_EQ(instructor.Submit(std::string("malf leak 1\0x", 13)),
            "SIZE must be a number >= 0, got \"1\\x00x\"");
  const std::string huge = "save " + std::string(1 << 20, 'a');
  const auto name = instructor.Submit(huge);
  ASSERT_TRUE(name.has_value());
  EXPECT_LT(name->size(), 300u) << *name;
  EXPECT_NE(name->find("… (1048576 bytes)\""), std::string::npos) << *name;
  const auto size = instructor.Submit("malf leak " + std::string(400, '9'));
  ASSERT_TRUE(size.has_value());
  EXPECT_LT(size->size(), 300u) << *size;
  const auto verb = instructor.Submit(std::string(1 << 20, 'x'));
  ASSERT_TRUE(verb.has_value());
  EXPECT_LT(verb->size(), 400u);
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
  test::InitialUnit plant;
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
