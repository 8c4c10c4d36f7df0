#include <gtest/gtest.h>

#include <string>

#include "instructor/Instructor.h"

namespace vormel {
namespace {

// Every command text shall be parsed into its command, or refused with a reason that names
// what is wrong.
TEST(InstructorCommand, Parsing) {
  const TInstructorCommand leak = ParseInstructorCommand("malf leak 20 10 5");
  EXPECT_EQ(leak.Kind, TInstructorCommand::Malf);
  EXPECT_EQ(leak.Malfunction.Size, 20);
  EXPECT_EQ(leak.Malfunction.Ramp, 10);
  EXPECT_EQ(leak.Malfunction.Delay, 5);
  EXPECT_EQ(ParseInstructorCommand("  save   half ").Name, "half");
  EXPECT_EQ(ParseInstructorCommand("backtrack 120.5").Time, 120.5);
  EXPECT_EQ(ParseInstructorCommand("clear rod-stuck 3").Group, 3);
  EXPECT_EQ(ParseInstructorCommand("malf rcp-trip").Kind, TInstructorCommand::Malf);

  const std::pair<const char*, const char*> refused[] = {
      {"", "empty command"},
      {"jump 3", "unknown command \"jump\""},
      {"save", "expected \"save NAME\""},
      {"load a b", "expected \"load NAME\""},
      {"delete ../etc", "snapshot name"},
      {"list all", "expected \"list\""},
      {"backtrack soon", "the time T must be a number"},
      {"backtrack -5", "the time T must be a number >= 0"},
      {"malf leak", "leak needs a size"},
      {"malf leak 201", "0..200 kg/s"},
      {"malf leak 20 x", "RAMP_S must be a number"},
      {"malf leak 20 0 1.5", "DELAY_S must be a whole number"},
      {"malf leak 20 0 1 9", "expected \"malf NAME SIZE"},
      {"malf rcp-trip 1", "rcp-trip takes no size"},
      {"malf rod-stuck", "expected \"malf rod-stuck G\""},
      {"malf rod-stuck 0", "rod group 1..5"},
      {"malf geyser 1", "unknown malfunction \"geyser\""},
      {"clear leak 2", "clear rod-stuck G"},
  };
  for (const auto& [text, reason] : refused) {
    try {
      ParseInstructorCommand(text);
      ADD_FAILURE() << "\"" << text << "\" was accepted";
    } catch (const EInstructorCommand& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos)
          << "\"" << text << "\": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vormel
