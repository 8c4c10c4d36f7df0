#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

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

// A disk that fills up and frees again, as the writer sees it: Free writes everything, Room
// takes that many more bytes and then reports ENOSPC, Trickle writes at most three bytes a call.
struct TDisk {
  enum TMode { Free, Room, Trickle } Mode = Free;
  std::size_t RoomLeft = 0;

  long Write(int fd, const char* data, std::size_t size) {
    if (Mode == Trickle) size = std::min<std::size_t>(size, 3);
    if (Mode == Room) {
      if (RoomLeft == 0) {
        errno = ENOSPC;
        return -1;
      }
      size = std::min(size, RoomLeft);
      RoomLeft -= size;
    }
    const long written = ::write(fd, data, size);
    if (written > 0) Written.append(data, static_cast<std::size_t>(written));
    return written;
  }

  std::string Written;  // every byte that reached a file
};

class LogFilesFullDisk : public LogFilesTest {
 protected:
  TLogFiles& Logs() {
    if (!FLogs) {
      FLogs = std::make_unique<TLogFiles>(Executable(), Clock,
                                          [this](int fd, const char* data, std::size_t size) {
                                            return Disk.Write(fd, data, size);
                                          });
      FLogs->PrepareLogFiles();
      FLogs->SetTroubleNotice([this](const std::string& text) { Notices.push_back(text); });
    }
    return *FLogs;
  }
  std::string ErrorLog() const { return Read(Executable() + ".ERR"); }

  TDisk Disk;
  std::vector<std::string> Notices;

 private:
  std::unique_ptr<TLogFiles> FLogs;
};

// On a full disk a record shall be in the file whole or not at all (one cut short is taken
// back), the lost records shall be counted and the count written with the next record that
// fits, and the trouble told once per spell.
TEST_F(LogFilesFullDisk, RecordsWholeOrNotAtAllAndTheLostCounted) {
  Logs().WriteErrorLog("first");
  Disk.Mode = TDisk::Room;
  Disk.RoomLeft = 10;  // the next record breaks off after ten bytes
  Logs().WriteErrorLog("cut mid-line");
  for (int k = 0; k < 11; ++k)
    Logs().WriteErrorLog("no room");
  Logs().WriteLog("run log line");
  EXPECT_EQ(ErrorLog(), "6.12.2026 23:36:09 first\r\n\r\n");
  EXPECT_EQ(RunLog(), "");
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0], "log file " + Executable() +
                            ".ERR cannot be written (no space left on device): records are "
                            "counted until it can");

  Disk.Mode = TDisk::Free;
  Logs().WriteErrorLog("space again");
  Logs().WriteErrorLog("and on");
  Logs().WriteLog("run log again");
  EXPECT_EQ(ErrorLog(),
            "6.12.2026 23:36:09 first\r\n\r\n"
            "6.12.2026 23:36:09 12 records lost: no space left on device\r\n\r\n"
            "6.12.2026 23:36:09 space again\r\n\r\n"
            "6.12.2026 23:36:09 and on\r\n\r\n");
  EXPECT_EQ(RunLog(),
            "6.12.2026 23:36:09 1 record lost: no space left on device\r\n"
            "6.12.2026 23:36:09 run log again\r\n");

  // A new spell is told again; the count and its record go in one write or not at all.
  Disk.Mode = TDisk::Room;
  Disk.RoomLeft = 0;
  Logs().WriteLog("lost again");
  Disk.RoomLeft = 70;  // room for the count's line but not for the record after it
  Logs().WriteLog("and again");
  EXPECT_EQ(Notices.size(), 2u);
  Disk.Mode = TDisk::Free;
  Logs().WriteLog("back");
  EXPECT_EQ(RunLog(),
            "6.12.2026 23:36:09 1 record lost: no space left on device\r\n"
            "6.12.2026 23:36:09 run log again\r\n"
            "6.12.2026 23:36:09 2 records lost: no space left on device\r\n"
            "6.12.2026 23:36:09 back\r\n");
}

// Where a record cut short cannot be taken back (a log that is a device), the next record
// shall start on a line of its own instead of being glued to the cut one.
TEST_F(LogFilesFullDisk, UntakenBackCutStartsTheNextRecordOnANewLine) {
  fs::create_symlink("/dev/null", Executable() + ".ERR");  // takes writes, refuses ftruncate
  Disk.Mode = TDisk::Room;
  Disk.RoomLeft = 10;
  Logs().WriteErrorLog("cut mid-line");
  Disk.Mode = TDisk::Free;
  Logs().WriteErrorLog("next");
  EXPECT_EQ(Disk.Written,
            "6.12.2026 "
            "\r\n6.12.2026 23:36:09 1 record lost: no space left on device\r\n\r\n"
            "6.12.2026 23:36:09 next\r\n\r\n");
}

// A write that takes only part of a record shall be completed, not left cut.
TEST_F(LogFilesFullDisk, ShortWritesAreCompleted) {
  Disk.Mode = TDisk::Trickle;
  Logs().WriteErrorLog("Exception: Floating point division by zero\r\nVykonTauRungeKutt");
  Logs().WriteLog("one");
  EXPECT_EQ(ErrorLog(),
            "6.12.2026 23:36:09 Exception: Floating point division by zero\r\n"
            "VykonTauRungeKutt\r\n\r\n");
  EXPECT_EQ(RunLog(), "6.12.2026 23:36:09 one\r\n");
  EXPECT_TRUE(Notices.empty());
}

// A log folder that cannot be written shall be told once at the start, also to a notice
// installed only later (the server's memo), and not again for every record.
TEST(LogFilesReadOnly, UnwritableFolderIsToldOnce) {
  test::FakeClock clock;
  TLogFiles logs("/proc/self/VormelDDEServer", clock);
  logs.PrepareLogFiles();
  for (int k = 0; k < 5; ++k)
    logs.WriteErrorLog("entry");
  std::vector<std::string> notices;
  logs.SetTroubleNotice([&](const std::string& text) { notices.push_back(text); });
  logs.WriteLog("line");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("log file /proc/self/VormelDDEServer.ERR cannot be written (", 0), 0u)
      << notices[0];
}

}  // namespace
}  // namespace vormel
