#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/FileLocations.h"

namespace vormel {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    Set(value);
  }
  ~ScopedEnv() { Set(FOld); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(FName, value->c_str(), 1);
    } else {
      ::unsetenv(FName);
    }
  }
  const char* FName;
  std::optional<std::string> FOld;
};

// A temporary folder with a build-like folder (bin/ alone) and an installed prefix
// (bin/ beside share/vormel/WAV), and a HOME of its own.
class FileLocationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(Root);
    fs::create_directories(Root / "build/bin");
    fs::create_directories(Root / "prefix/bin");
    fs::create_directories(Root / "prefix/share/vormel/WAV");
    fs::create_directories(Root / "home");
    fs::create_directories(Root / "work/run");
  }
  void TearDown() override {
    fs::permissions(Root / "build/bin", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Root);
  }

  std::string BuildProgram() const { return (Root / "build/bin/VormelDDEServer").string(); }
  std::string InstalledProgram() const { return (Root / "prefix/bin/VormelDDEServer").string(); }

  const fs::path Root =
      fs::temp_directory_path() / ("vormel-locations-" + std::to_string(::getpid()));
  ScopedEnv Home{"HOME", (Root / "home").string()};
};

// The log folder shall be VORMEL_LOG_DIR when it is set, else beside a program that is not
// installed, else the XDG state folder (a relative XDG_STATE_HOME does not count); the
// folder is made when missing.
TEST_F(FileLocationsTest, LogFolderByRule) {
  const std::string state = (Root / "state").string();
  const std::string own = (Root / "own/logs").string();
  struct Case {
    const char* What;
    std::string Program;
    std::optional<std::string> LogDir;
    std::optional<std::string> StateHome;
    std::string Expected;
  };
  const Case cases[] = {
      {"build folder", BuildProgram(), std::nullopt, state, (Root / "build/bin").string()},
      {"installed", InstalledProgram(), std::nullopt, state, state + "/vormel"},
      {"installed, no XDG_STATE_HOME", InstalledProgram(), std::nullopt, std::nullopt,
       (Root / "home/.local/state/vormel").string()},
      {"installed, relative XDG_STATE_HOME", InstalledProgram(), std::nullopt, "state",
       (Root / "home/.local/state/vormel").string()},
      {"VORMEL_LOG_DIR over the build folder", BuildProgram(), own, state, own},
      {"VORMEL_LOG_DIR over the state folder", InstalledProgram(), own, state, own},
      {"empty VORMEL_LOG_DIR", InstalledProgram(), "", state, state + "/vormel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScopedEnv logDir("VORMEL_LOG_DIR", c.LogDir);
    ScopedEnv stateHome("XDG_STATE_HOME", c.StateHome);
    EXPECT_EQ(LogFolder(c.Program), c.Expected);
    EXPECT_TRUE(fs::is_directory(c.Expected));
    EXPECT_EQ(LogFilesPath(c.Program), c.Expected + "/VormelDDEServer");
  }
}

// A relative VORMEL_LOG_DIR is taken from the current directory and made absolute.
TEST_F(FileLocationsTest, RelativeLogDirIsMadeAbsolute) {
  const fs::path old = fs::current_path();
  fs::current_path(Root / "work");
  ScopedEnv logDir("VORMEL_LOG_DIR", "unit2/../unit1");
  const std::string folder = LogFolder(BuildProgram());
  fs::current_path(old);
  EXPECT_EQ(folder, (Root / "work/unit1").string());
  EXPECT_TRUE(fs::is_directory(Root / "work/unit1"));
}

// A program in a folder it may not write into logs into the state folder.
TEST_F(FileLocationsTest, ReadOnlyFolderLogsIntoTheStateFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  ScopedEnv logDir("VORMEL_LOG_DIR", std::nullopt);
  ScopedEnv stateHome("XDG_STATE_HOME", (Root / "state").string());
  fs::permissions(Root / "build/bin", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(LogFolder(BuildProgram()), (Root / "state/vormel").string());
}

// The announcements shall come from ../WAV when the current directory has one, else from
// the installed share/vormel/WAV; with neither, ../WAV (a missing file is no sound).
TEST_F(FileLocationsTest, SoundFolderByRule) {
  const fs::path old = fs::current_path();
  struct Case {
    const char* What;
    bool WavBesideCurrent;
    std::string Program;
    std::string Expected;
  };
  const Case cases[] = {
      {"../WAV exists, installed", true, InstalledProgram(), "../WAV"},
      {"../WAV exists, build", true, BuildProgram(), "../WAV"},
      {"installed", false, InstalledProgram(), (Root / "prefix/share/vormel/WAV").string()},
      {"neither", false, BuildProgram(), "../WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Root / "work/WAV");
    if (c.WavBesideCurrent) fs::create_directories(Root / "work/WAV");
    fs::current_path(Root / "work/run");
    const std::string folder = SoundFolder(c.Program);
    fs::current_path(old);
    EXPECT_EQ(folder, c.Expected);
  }
}

}  // namespace
}  // namespace vormel
