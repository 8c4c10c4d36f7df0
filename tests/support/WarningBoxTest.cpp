#include <gtest/gtest.h>

#include "support/WarningBox.h"

namespace vormel {
namespace {

// The installed handler receives the whole text under the caption "Pozor!".
TEST(WarningBox, GoesToTheInstalledHandler) {
  std::string caption, text;
  SetWarningBoxHandler([&](const std::string& c, const std::string& t) {
    caption = c;
    text = t;
  });
  const std::string longText = std::string(400, 'x') + "\r\n" + std::string(300, 'y');
  WarningBox(longText);
  SetWarningBoxHandler(nullptr);
  EXPECT_EQ(caption, "Pozor!");
  EXPECT_EQ(text, longText);
}

// Without a handler the warning is one line on standard error.
TEST(WarningBox, WithoutHandlerWritesOneLine) {
  testing::internal::CaptureStderr();
  WarningBox("first\r\nsecond");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Pozor! first second\n");
}

}  // namespace
}  // namespace vormel
