#include "tests/dde/DdeFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <stdexcept>

#include "tests/dde/StandInCommand.h"

namespace vormel {
namespace {

constexpr int kEventuallyMs = 5000;
constexpr unsigned long kEventuallyStepMs = 5;

}  // namespace

void DdeFixture::SetUp() {
  ASSERT_TRUE(Dir.isValid());
  qputenv("DDE_DIR", QFile::encodeName(Dir.path()));
  StartServer();
}

void DdeFixture::TearDown() {
  StopServer();
}

void DdeFixture::StartServer() {
  std::optional<std::string> problem;
  Thread.Run([&] {
    Server = std::make_unique<TDdeServer>(kService.toStdString());
    FTopic = &Server->AddTopic(kTopic.toStdString());
    FTopic->AddItem(kCommandItem.toStdString(), "COMMAND10010")
        .SetPokeHandler([this](TDdeItem& item) {
          FPokes.push_back(item.Lines());
          return test::TakeStandInCommand(item).Refusal;
        });
    for (const std::string& name : kPublishedItems)
      FTopic->AddItem(name);
    FTopic->FindItem("SrvMsg")->SetEventItem(true);
    FTopic->SetExecuteHandler([this](const std::string& command) { FExecutes.push_back(command); });
    FSpareTopic = &Server->AddTopic(kSpareTopic.toStdString());
    FSpareTopic->AddItem(kSpareItem.toStdString(), "spare")
        .SetPokeHandler([](TDdeItem&) -> std::optional<std::string> { return std::nullopt; });
    Server->SetErrorLog([this](const std::string& line) { FErrorLog.push_back(line); });
    problem = Server->Register();
  });
  ASSERT_EQ(problem, std::nullopt);
}

void DdeFixture::StopServer() {
  Thread.Run([&] {
    Server.reset();
    FTopic = nullptr;
    FSpareTopic = nullptr;
  });
}

void DdeFixture::Open(TDdeClient& client, const QString& topic) {
  const TDdeReply reply = client.Connect(kService, topic);
  ASSERT_TRUE(reply.Ok()) << reply.Text().toStdString();
}

TDdeItem& DdeFixture::Item(const std::string& name) const {
  TDdeItem* item = FTopic->FindItem(name);
  if (!item) item = FSpareTopic->FindItem(name);
  if (!item) throw std::logic_error("the test service has no item " + name);
  return *item;
}

void DdeFixture::SetText(const std::string& item, const std::string& text) {
  Thread.Run([&] { Item(item).SetText(text); });
}

void DdeFixture::SetTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
  Thread.Run([&] {
    for (const auto& [item, text] : texts)
      Item(item).SetText(text);
  });
}

std::vector<std::string> DdeFixture::Lines(const std::string& item) {
  std::vector<std::string> lines;
  Thread.Run([&] { lines = Item(item).Lines(); });
  return lines;
}

std::size_t DdeFixture::AdviseLinks(const std::string& item) {
  std::size_t links = 0;
  Thread.Run([&] { links = Item(item).AdviseLinkCount(); });
  return links;
}

int DdeFixture::Connections() {
  int connections = 0;
  Thread.Run([&] { connections = Server->ConnectionCount(); });
  return connections;
}

qint64 DdeFixture::UnsentBytes() {
  qint64 bytes = 0;
  Thread.Run([&] { bytes = Server->UnsentBytes(); });
  return bytes;
}

void DdeFixture::SetConnectTimeout(int ms) {
  Thread.Run([&] { Server->SetConnectTimeout(ms); });
}

bool DdeFixture::Eventually(const std::function<bool()>& condition) {
  const QDeadlineTimer deadline(kEventuallyMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(kEventuallyStepMs);
  }
  return true;
}

std::vector<std::vector<std::string>> DdeFixture::Pokes() {
  std::vector<std::vector<std::string>> pokes;
  Thread.Run([&] { pokes = FPokes; });
  return pokes;
}

std::vector<std::string> DdeFixture::Executes() {
  std::vector<std::string> executes;
  Thread.Run([&] { executes = FExecutes; });
  return executes;
}

std::vector<std::string> DdeFixture::ErrorLog() {
  std::vector<std::string> lines;
  Thread.Run([&] { lines = FErrorLog; });
  return lines;
}

}  // namespace vormel
