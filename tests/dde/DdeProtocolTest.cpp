#include <gtest/gtest.h>

#include <QByteArray>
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

}  // namespace
}  // namespace vormel
