#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <string>
#include <vector>

#include "dde/DdeProtocol.h"

namespace vormel {
namespace {

// An update is one JSON line, escaped as every message of the service is: quotes,
// backslashes and control characters escaped, the rest (UTF-8 too) as it is, keys in order.
TEST(DdeProtocol, UpdateIsOneEscapedJsonLine) {
  struct Case {
    const char* Item;
    std::vector<std::string> Lines;
    const char* Expected;
  };
  const std::vector<Case> cases = {
      {"ItemBlockPO", {}, R"({"data":"","item":"ItemBlockPO","op":"update"})"},
      {"ItemBlockPO",
       {"3000", "15.70", "true"},
       R"({"data":"3000\r\n15.70\r\ntrue\r\n","item":"ItemBlockPO","op":"update"})"},
      {"Položka \"x\"",
       {"Působení limitačního systému A: Výpadek \"čerpadla\""},
       R"({"data":"Působení limitačního systému A: Výpadek \"čerpadla\"\r\n",)"
       R"("item":"Položka \"x\"","op":"update"})"},
      {"SrvMsg",
       {std::string("nul\0byte", 8), "tab\tback\\slash/", "\x01\x1f\x7f\b\f"},
       "{\"data\":\"nul\\u0000byte\\r\\ntab\\tback\\\\slash/\\r\\n\\u0001\\u001f\x7f\\b\\f\\r\\n\","
       "\"item\":\"SrvMsg\",\"op\":\"update\"}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDdeUpdate(c.Item, c.Lines), QByteArray(c.Expected) + '\n') << c.Item;
  }
}

// The update's own writer gives the bytes that the service's general encoder gives for the
// same message, stray bytes of malformed UTF-8 included.
TEST(DdeProtocol, UpdateIsWhatTheGeneralEncoderWrites) {
  const std::vector<std::vector<std::string>> texts = {
      {"3000", "Působení \"A\""}, {"\xff", "a\xc5", "\xc5\xa1\xc5"}, {"\x7f\x01", ""}};
  for (const std::vector<std::string>& lines : texts) {
    const QJsonObject message{{"op", QLatin1String("update")},
                              {"item", QStringLiteral("SrvMsg")},
                              {"data", DdeItemData(lines)}};
    EXPECT_EQ(EncodeDdeUpdate("SrvMsg", lines), EncodeDdeMessage(message)) << lines[0];
  }
}

}  // namespace
}  // namespace vormel
