#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/LogFiles.h"
#include "tests/fakes/FakeClock.h"

namespace vormel {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class LogFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("vormel-logs-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // One start of the server: prepare the logs, then write these run-log lines.
  void Start(std::initializer_list<const char*> lines) {
    TLogFiles logs(Executable(), Clock);
    logs.PrepareLogFiles();
    for (const char* line : lines)
      logs.WriteLog(line);
  }

  std::string Executable() const { return (Dir / "VormelDDEServer").string(); }
  std::string RunLog() const { return Read(Executable() + ".LOG"); }
  std::string History() const { return Read(Executable() + ".LO$"); }

  fs::path Dir;
  test::FakeClock Clock;  // 6.12.2026 23:36:09
};

// Over three starts the run log shall hold only its own run, and the history every earlier
// run in order.
TEST_F(LogFilesTest, FirstSecondAndThirdStart) {
  Start({});
  EXPECT_TRUE(fs::exists(Executable() + ".LOG"));
  EXPECT_TRUE(fs::exists(Executable() + ".ERR"));
  EXPECT_FALSE(fs::exists(Executable() + ".LO$"));
  EXPECT_EQ(RunLog(), "");
  Start({"one", "two"});

  Start({"three"});
  EXPECT_EQ(History(), "6.12.2026 23:36:09 one\r\n6.12.2026 23:36:09 two\r\n");
  EXPECT_EQ(RunLog(), "6.12.2026 23:36:09 three\r\n");

  Start({});
  EXPECT_EQ(History(),
            "6.12.2026 23:36:09 one\r\n6.12.2026 23:36:09 two\r\n6.12.2026 23:36:09 three\r\n");
  EXPECT_EQ(RunLog(), "");
}

// An error entry is a stamped text, which may span lines, and an empty line after it; the
// error log grows across starts.
TEST_F(LogFilesTest, ErrorEntriesSpanLinesAndAccumulate) {
  {
    TLogFiles logs(Executable(), Clock);
    logs.PrepareLogFiles();
    logs.WriteErrorLog("Exception: Floating point division by zero\r\nVykonTauRungeKutt");
  }
  TLogFiles logs(Executable(), Clock);
  logs.PrepareLogFiles();
  logs.WriteErrorLog("Unknown EventCode: 1001");
  EXPECT_EQ(Read(Executable() + ".ERR"),
            "6.12.2026 23:36:09 Exception: Floating point division by zero\r\n"
            "VykonTauRungeKutt\r\n\r\n"
            "6.12.2026 23:36:09 Unknown EventCode: 1001\r\n\r\n");
}

// When the old run log cannot be moved into the history, its lines shall survive: the run
// log is kept and the new run appends after it.
TEST_F(LogFilesTest, KeepsTheRunLogWhenTheHistoryCannotTakeIt) {
  Start({"old"});
  fs::create_directory(Executable() + ".LO$");  // a history that cannot be appended to
  Start({"new"});
  EXPECT_EQ(RunLog(), "6.12.2026 23:36:09 old\r\n6.12.2026 23:36:09 new\r\n");
}

// With the executable's folder not writable the server still starts; nothing is written.
TEST(LogFilesReadOnly, StartsWithoutWritableFolder) {
  test::FakeClock clock;
  const std::string executable = "/proc/self/VormelDDEServer";  // not writable, even for root
  TLogFiles logs(executable, clock);
  logs.PrepareLogFiles();
  logs.WriteLog("line");
  logs.WriteErrorLog("entry");
  EXPECT_FALSE(fs::exists(executable + ".LOG"));
  EXPECT_FALSE(fs::exists(executable + ".ERR"));
}

}  // namespace
}  // namespace vormel
