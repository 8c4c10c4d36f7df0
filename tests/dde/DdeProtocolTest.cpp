#include <gtest/gtest.h>

#include <QJsonObject>
#include <string>
#include <vector>

#include "dde/DdeProtocol.h"

namespace vormel {
namespace {

// The update written straight into its line shall be byte for byte what the JSON encoder makes
// of the same message, whatever the item's text holds.
TEST(DdeProtocol, UpdateLineMatchesTheJsonEncoder) {
  std::string everyAscii;
  for (int c = 1; c < 128; ++c)
    everyAscii += static_cast<char>(c);
  const std::vector<std::vector<std::string>> texts = {
      {},
      {""},
      {"3000", "15.70", "true"},
      {"Působení limitačního systému A: Výpadek \"čerpadla\""},
      {everyAscii},
      {std::string("nul\0byte", 8), "tab\tback\\slash/"},
  };
  for (const std::vector<std::string>& lines : texts) {
    for (const char* item : {"ItemBlockPO", "SrvMsg", "Položka \"x\""}) {
      const QJsonObject message{{"op", QLatin1String("update")},
                                {"item", QString::fromUtf8(item)},
                                {"data", DdeItemData(lines)}};
      EXPECT_EQ(EncodeDdeUpdate(item, lines), EncodeDdeMessage(message)) << item;
    }
  }
}

}  // namespace
}  // namespace vormel
