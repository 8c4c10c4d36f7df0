#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/Version.h"

namespace vormel {
namespace {

namespace fs = std::filesystem;

class VersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("vormel-version-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = Dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  fs::path Dir;
};

// The version the build embedded shall be read back from the executable file itself.
TEST_F(VersionTest, ReadsTheEmbeddedVersionBack) {
  const std::string self = ExecutablePath();
  EXPECT_EQ(ProductVersionText(self), VORMEL_VERSION_TEXT);
  EXPECT_EQ(ShortVersionText(self), VORMEL_SHORT_VERSION_TEXT);
  EXPECT_EQ(VersionBanner("vormel-sim"), "vormel-sim (Vormel) " VORMEL_VERSION_TEXT "\n");
}

// Files without a version give empty texts, whatever they hold.
TEST_F(VersionTest, NoVersionGivesEmptyTexts) {
  std::string elfHeader(64, '\0');
  std::ifstream(ExecutablePath(), std::ios::binary).read(elfHeader.data(), 64);
  const std::string files[] = {
      (Dir / "missing").string(),
      Write("empty", ""),
      Write("text", "not an executable\n"),
      Write("truncated",
            "\x7f"
            "ELF\x02\x01\x01"),
      Write("header-only", elfHeader),
      "/bin/sh",
  };
  for (const std::string& file : files) {
    EXPECT_EQ(ProductVersionText(file), "") << file;
    EXPECT_EQ(ShortVersionText(file), "") << file;
  }
}

TEST(ChangeFileExt, ReplacesOrAppendsTheExtension) {
  EXPECT_EQ(ChangeFileExt("/opt/bin/VormelDDEServer", ".LOG"), "/opt/bin/VormelDDEServer.LOG");
  EXPECT_EQ(ChangeFileExt("/opt/bin/VormelDDEServer.LOG", ".LO$"), "/opt/bin/VormelDDEServer.LO$");
  EXPECT_EQ(ChangeFileExt("/opt/v1.2/server", ".ERR"), "/opt/v1.2/server.ERR");
}

}  // namespace
}  // namespace vormel
