// dde_test_server: a stand-in for the simulator's DDE service, for the tests of the clients
// in other languages. It serves the simulator's topic and items; a poke of CMD10010 starts a
// publication of made-up plant texts every 100 ms, CMD10011 stops it, CMD10013 ends the
// program. A command number that is not one is refused, and so is a poke into a published
// item. Its topic "Test" has one item, "Echo", that keeps every text poked into it and, as
// SrvMsg, sends each to its advise links.
//
//   dde_test_server [SERVICE]     prints "ready" once the service is registered
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "dde/DdeServer.h"
#include "tests/dde/StandInCommand.h"

namespace vormel {
namespace {

constexpr int kPublicationMs = 100;

const std::vector<std::string> kPublishedItems = {
    "ItemBlockPO", "ItemBlockSO", "ItemBlockTO", "ItemBlockControl", "CalculateTime",
    "RealTime",    "SrvMsg",      "CalcTimeMs",  "ItemBlockOthers"};

// count lines: the given ones first, then zeros.
std::string Block(std::vector<std::string> lines, std::size_t count) {
  lines.resize(count, "0");
  std::string text;
  for (const std::string& line : lines)
    text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

class TTestService {
 public:
  explicit TTestService(const std::string& service) : FServer(service) {
    FTopic = &FServer.AddTopic("VormelDdeServerConv");
    FTopic->AddItem("VormelDdeServerCmdItem", "COMMAND10010")
        .SetPokeHandler([this](TDdeItem& item) { return TakeCommand(item); });
    for (const std::string& name : kPublishedItems)
      FTopic->AddItem(name);
    FTopic->FindItem("SrvMsg")->SetEventItem(true);
    TDdeItem& echo = FServer.AddTopic("Test").AddItem("Echo");
    echo.SetEventItem(true);
    echo.SetPokeHandler([](TDdeItem&) -> std::optional<std::string> { return std::nullopt; });
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Publish(); });
    FTimer.setInterval(kPublicationMs);
  }

  std::optional<std::string> Register() { return FServer.Register(); }

 private:
  std::optional<std::string> TakeCommand(TDdeItem& item) {
    const test::TStandInCommand taken = test::TakeStandInCommand(item);
    if (!taken.Command) return taken.Refusal;
    const int command = *taken.Command;
    if (command == 10010) FTimer.start();
    if (command == 10011) FTimer.stop();
    // Ending a little later lets the poke's ack reach the client first.
    if (command == 10013) QTimer::singleShot(kPublicationMs, &QCoreApplication::quit);
    return std::nullopt;
  }

  void Set(const std::string& item, const std::string& text) {
    FTopic->FindItem(item)->SetText(text);
  }

  void Publish() {
    ++FSeconds;
    const QDateTime now = QDateTime::currentDateTime();
    const std::string ms = std::to_string(FSeconds * 1000);
    Set("VormelDdeServerCmdItem", now.toString("dd.MM.yyyy hh:mm:ss").toStdString());
    Set("ItemBlockPO", Block({"3000", "3000", "0.0000000", "0.00", "290.0", "320.0", "0.0", "0.00",
                              "15.70", "4.77"},
                             19) +
                           "\r\n" + ms);
    Set("ItemBlockSO", Block({"2.00", "2.00", "1.00", "6.27"}, 36) + "\r\n" + ms);
    Set("ItemBlockTO", Block({"20.0", "15.0", "25.0", "15.0"}, 4) + "\r\n" + ms);
    Set("ItemBlockControl", Block({now.toString("hh:mm:ss.zzz").toStdString(), "Running", "Auto",
                                   "Auto", "5", "5", "100"},
                                  55));
    Set("CalculateTime", QTime(0, 0).addSecs(FSeconds).toString("hh:mm:ss").toStdString());
    Set("CalcTimeMs", ms);
    Set("RealTime", QTime(0, 0).addSecs(FSeconds).toString("hh:mm:ss").toStdString());
    Set("ItemBlockOthers", "false\r\n6\r\n1.0");
    if (FSeconds % 3 == 1) {
      Set("SrvMsg", now.toString("yyyyMMdd hh:mm:ss.zzz").toStdString() + "000009000009");
    }
  }

  TDdeServer FServer;
  TDdeTopic* FTopic = nullptr;
  QTimer FTimer;
  int FSeconds = 0;
};

}  // namespace
}  // namespace vormel

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  vormel::TTestService service(arguments.size() > 1 ? arguments[1].toStdString()
                                                    : "VormelDDEServer");
  if (const auto problem = service.Register()) {
    std::fprintf(stderr, "dde_test_server: %s\n", problem->c_str());
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
