// A DDE service laid out as the simulator's (service, conversation topic, command item and the
// nine published items) plus a second topic whose one item keeps any text poked into it, in a
// DDE directory of the test's own, served from a thread of its own. The command item refuses a
// command number that is not one; the published items take no pokes.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dde/DdeClient.h"
#include "dde/DdeServer.h"
#include "tests/dde/ServerThread.h"

namespace vormel {

inline const QString kService = QStringLiteral("VormelDDEServer");
inline const QString kTopic = QStringLiteral("VormelDdeServerConv");
inline const QString kCommandItem = QStringLiteral("VormelDdeServerCmdItem");
inline const QString kSpareTopic = QStringLiteral("Spare");
inline const QString kSpareItem = QStringLiteral("Only");
inline const std::vector<std::string> kPublishedItems = {
    "ItemBlockPO", "ItemBlockSO", "ItemBlockTO", "ItemBlockControl", "CalculateTime",
    "RealTime",    "SrvMsg",      "CalcTimeMs",  "ItemBlockOthers"};

class DdeFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds and registers the service in the server thread.
  void StartServer();
  void StopServer();

  // Opens a conversation on topic and expects it to succeed.
  void Open(TDdeClient& client, const QString& topic = kTopic);

  void SetText(const std::string& item, const std::string& text);
  // Sets the texts one after the other in one go of the server thread, as a publication does.
  void SetTexts(const std::vector<std::pair<std::string, std::string>>& texts);
  std::vector<std::string> Lines(const std::string& item);
  std::size_t AdviseLinks(const std::string& item);
  int Connections();
  qint64 UnsentBytes();
  void SetConnectTimeout(int ms);

  // Waits (in steps, for a few seconds at most) until the server thread sees condition hold.
  bool Eventually(const std::function<bool()>& condition);

  // What the command item's handler saw at each poke, the topic's execute commands, and the
  // server's error log.
  std::vector<std::vector<std::string>> Pokes();
  std::vector<std::string> Executes();
  std::vector<std::string> ErrorLog();

  QTemporaryDir Dir;
  TServerThread Thread;
  std::unique_ptr<TDdeServer> Server;

 private:
  // An item of either topic; server thread only.
  TDdeItem& Item(const std::string& name) const;

  TDdeTopic* FTopic = nullptr;
  TDdeTopic* FSpareTopic = nullptr;
  std::vector<std::vector<std::string>> FPokes;
  std::vector<std::string> FExecutes;
  std::vector<std::string> FErrorLog;
};

}  // namespace vormel
