#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vormel-sim/ScenarioScript.h"

namespace vormel {
namespace {

std::vector<std::pair<double, int>> Parse(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::pair<double, int>> commands;
  for (const TScriptCommand& c : ParseScript(in))
    commands.emplace_back(c.Time, c.Command);
  return commands;
}

using Commands = std::vector<std::pair<double, int>>;

// Each command line shall give its time and command; comments, blank lines and CR LF line
// ends shall be ignored, and the commands shall come in time order, equal times in file order.
TEST(ScenarioScript, CommandsInPostingOrder) {
  const std::string script =
      "# trip one main coolant pump after two minutes, then open the breaker by hand\r\n"
      "300 2121\r\n"
      "\r\n"
      "120 1021   # the pump\n"
      "   \t \n"
      "  12.5\t2111\n"
      "120 1020#no blank before the comment\n"
      "0 0\n"
      "0.25 65535\n"
      "120 10012";
  EXPECT_EQ(Parse(script), (Commands{{0, 0},
                                     {0.25, 65535},
                                     {12.5, 2111},
                                     {120, 1021},
                                     {120, 1020},
                                     {120, 10012},
                                     {300, 2121}}));
  EXPECT_TRUE(Parse("").empty());

  // Many commands of one time keep their file order among later and earlier ones.
  std::string many;
  Commands expected;
  for (int k = 0; k < 40; ++k) {
    many += "60 " + std::to_string(2000 + k) + "\n";
    expected.emplace_back(60, 2000 + k);
    if (k % 7 == 0) many += std::to_string(90 - k) + " 1\n";
  }
  std::vector<std::pair<double, int>> parsed = Parse(many);
  std::erase_if(parsed, [](const auto& c) { return c.second == 1; });
  EXPECT_EQ(parsed, expected);
  EXPECT_TRUE(Parse("# nothing but a comment\n\n").empty());
}

// A line that is not "<seconds> <command-number>" shall be refused with its line number.
TEST(ScenarioScript, BadLineNamesItsNumber) {
  const std::vector<std::string> bad = {
      "10",                       // no command
      "10 1010 20",               // one field too many
      "ten 1010",                 // time not a number
      "-1 1010",                  // time before the start
      "10 65536",                 // command out of range
      "10 75549",                 // out of range, not its low 16 bits (10013)
      "10 99999999999999999999",  // beyond every integer type
      "10 -5",                    // negative command
      "10 10.5",                  // command not whole
      "10s 1010",                 // trailing characters
      "10 1010x",                 // trailing characters
      "nan 1010",                 // not a number
      "inf 1010",                 // not finite
      "10 0x10",                  // not decimal
      "1010",                     // the time left out
      "10,5 1010",                // decimal comma
  };
  for (const std::string& line : bad) {
    const std::string script = "# header\n5 1010\n\n" + line + "\n7 1011\n";
    try {
      Parse(script);
      ADD_FAILURE() << "accepted \"" << line << "\"";
    } catch (const EScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos)
          << line << ": " << e.what();
    }
  }
}

// A binary file given as a script shall be refused with its bytes escaped and the quoted line
// cut, so that the message neither garbles the terminal nor runs on for megabytes.
TEST(ScenarioScript, BinaryLineIsEscapedInTheError) {
  const std::string binary = std::string(
                                 "\x7F"
                                 "ELF\x02\x01\x01\0\0\x1B[2J\xFF\xFE",
                                 15) +
                             std::string(100000, '\x01');
  try {
    Parse(binary);
    ADD_FAILURE() << "a binary script was accepted";
  } catch (const EScriptError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("got \"\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x1B[2J\\xFF\\xFE\\x01"),
              std::string::npos)
        << message.substr(0, 300);
    EXPECT_NE(message.find("… (100015 bytes)\""), std::string::npos) << message.substr(0, 300);
    EXPECT_LT(message.size(), 500u);
    for (const char c : message)
      EXPECT_FALSE(c == '\0' || c == '\x1B' || c == '\x01') << "a raw control byte";
  }
}

// A script is at most a mebibyte and 100 000 lines: a file beyond either is refused naming the
// limit, and a file that never ends is read no further than the first.
TEST(ScenarioScript, LimitsAreNamed) {
  const struct {
    std::string Text;
    const char* Refusal;  // none: accepted
  } cases[] = {
      {"#" + std::string(kMaxScriptBytes - 1, 'x'), nullptr},
      {"#" + std::string(kMaxScriptBytes, 'x'), "a script has at most 1048576 bytes"},
      {std::string(kMaxScriptLines - 1, '\n'), nullptr},
      {std::string(kMaxScriptLines, '\n'), "a script has at most 100000 lines"},
  };
  for (const auto& c : cases) {
    try {
      Parse(c.Text);
      EXPECT_EQ(c.Refusal, nullptr) << "accepted " << c.Text.size() << " bytes";
    } catch (const EScriptError& e) {
      ASSERT_NE(c.Refusal, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Refusal), std::string::npos) << e.what();
    }
  }
  std::ifstream zeros("/dev/zero");
  EXPECT_THROW(ParseScript(zeros), EScriptError);
}

// A script backtracks when one of its instructor commands is a backtrack, whatever else it
// holds; operator commands, other instructor commands and unparsable ones do not.
TEST(ScenarioScript, BacktracksOnlyWithABacktrackCommand) {
  const auto command = [](const std::string& instructor, std::uint16_t number = 0) {
    TScriptCommand c;
    c.Instructor = instructor;
    c.Command = number;
    return c;
  };
  const struct {
    const char* name;
    std::vector<TScriptCommand> script;
    bool backtracks;
  } cases[] = {
      {"empty", {}, false},
      {"operator commands", {command("", 1021), command("", 2111)}, false},
      {"save and malfunction", {command("save half"), command("malf rod-stuck 2")}, false},
      {"not a command", {command("backtrack")}, false},
      {"backtrack among others",
       {command("", 1021), command("save a"), command("backtrack 60")},
       true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Backtracks(c.script), c.backtracks) << c.name;
}

}  // namespace
}  // namespace vormel
