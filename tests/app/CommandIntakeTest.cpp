#include <gtest/gtest.h>

#include "app/CommandIntake.h"

namespace vormel {
namespace {

// A poked text shall become a command only when it starts with "CMD" and characters 4 to 8
// convert to an integer of 0 to 65535, which is the command; a number out of that range is
// refused like one that does not convert (never cut to its low 16 bits, which would make
// CMD75549 close the server); other texts are refused with the conversion message or ignored.
TEST(CommandIntake, TextToCommand) {
  struct Case {
    const char* Text;
    std::optional<std::uint16_t> Command;
    std::optional<std::string> Error;
  };
  const Case cases[] = {
      {"CMD10010", 10010, std::nullopt},
      {"CMD2120", 2120, std::nullopt},
      {"CMD02120", 2120, std::nullopt},
      {"CMD100101234", 10010, std::nullopt},  // characters after the eighth are ignored
      {"CMD7", 7, std::nullopt},
      {"CMD 1001", 1001, std::nullopt},  // leading blank skipped
      {"CMD65535", 65535, std::nullopt},
      {"CMD0", 0, std::nullopt},
      {"CMD-0", 0, std::nullopt},
      {"CMD$FFFF", 65535, std::nullopt},
      {"CMD65536", std::nullopt, "'65536' is not a command number (0 to 65535)"},
      {"CMD70000", std::nullopt, "'70000' is not a command number (0 to 65535)"},
      {"CMD75549", std::nullopt, "'75549' is not a command number (0 to 65535)"},
      {"CMD75546", std::nullopt, "'75546' is not a command number (0 to 65535)"},
      {"CMD99999", std::nullopt, "'99999' is not a command number (0 to 65535)"},
      {"CMD-1", std::nullopt, "'-1' is not a command number (0 to 65535)"},
      {"CMD-9999", std::nullopt, "'-9999' is not a command number (0 to 65535)"},
      {"CMD+12", 12, std::nullopt},
      {"CMD$FF", 255, std::nullopt},
      {"CMD0x1F", 31, std::nullopt},
      {"CMD", std::nullopt, "'' is not a valid integer value"},
      {"CMDabc", std::nullopt, "'abc' is not a valid integer value"},
      {"CMD12 ", std::nullopt, "'12 ' is not a valid integer value"},  // trailing blank
      {"CMD1.5", std::nullopt, "'1.5' is not a valid integer value"},
      {"CMD\x01\x1B[2J", std::nullopt, "'\\x01\\x1B[2J' is not a valid integer value"},
      {"CMD$", std::nullopt, "'$' is not a valid integer value"},
      {"CMD-", std::nullopt, "'-' is not a valid integer value"},
      {"cmd10010", std::nullopt, std::nullopt},  // lower case: not a command
      {"CM", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const TCommandIntake intake = ParseCommandText(c.Text);
    EXPECT_EQ(intake.Command, c.Command) << '"' << c.Text << '"';
    EXPECT_EQ(intake.Error, c.Error) << '"' << c.Text << '"';
  }
}

}  // namespace
}  // namespace vormel
