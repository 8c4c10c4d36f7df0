#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>
#include <chrono>
#include <functional>
#include <thread>

#include "app/FormDDEMain.h"
#include "dde/DdeItem.h"
#include "dde/DdeServer.h"
#include "engine/Commands.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

// A server window on the offscreen platform, with recorders at the simulation's seams. The
// DDE service is not registered: the tests work on its items directly.
class FormTest : public ::testing::Test {
 protected:
  void Create(bool debug) {
    Form = std::make_unique<TFormDDEMain>(
        TServerSetup{Control, Fake.Services, Dde, debug, "1.0", [this] { return TrayPresent; }});
  }

  std::string MemoLastLine() const {
    const QStringList lines = Form->Memo()->toPlainText().split('\n');
    return lines.back().toStdString();
  }
  std::string State() {
    TReadLock lock(Control);
    return Control.StateText;
  }
  std::string ItemText(const std::string& name) const { return Form->Item(name)->Text(); }

  // Processes the window thread's events until pred holds; gives up after ten seconds.
  bool ServeUntil(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

  // Without events being processed the simulator, once it has copied out its first
  // hand-over, waits in it and takes no command until the window thread serves it.
  void WaitForTheSimulatorToHandOver() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (State().empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(State(), "Created");
  }

  test::FakeServices Fake;
  TControlIntf Control{Fake.Clock};
  TDdeServer Dde{"VormelDDEServerTest"};
  std::unique_ptr<TFormDDEMain> Form;
  bool TrayPresent = false;  // whether the desktop has a notification area
};

// The window shall have the command item with its designed text, the nine published items
// empty, its caption, the tray hint with the version, and hide the tray menu without "/debug".
TEST_F(FormTest, CreatedWithItemsAndTray) {
  Create(false);
  EXPECT_EQ(ItemText("VormelDdeServerCmdItem"), "COMMAND10010");
  for (const char* name : kPublishedItems)
    EXPECT_EQ(ItemText(name), "") << name;
  EXPECT_EQ(Form->windowTitle().toStdString(), "Vormel DDE Server");
  EXPECT_EQ(Form->size(), QSize(250, 549));
  EXPECT_EQ(Form->TrayIcon()->toolTip().toStdString(),
            "Simulátor jaderné elektrárny\r\nVerze: 1.0");
  EXPECT_FALSE(Form->ShowAction()->isVisible());
  EXPECT_FALSE(Form->CloseAction()->isVisible());
  EXPECT_TRUE(Form->windowState() & Qt::WindowMinimized);
}

TEST_F(FormTest, DebugMakesTheTrayMenuUsable) {
  Create(true);
  EXPECT_TRUE(Form->ShowAction()->isVisible());
  EXPECT_TRUE(Form->CloseAction()->isVisible());
  EXPECT_EQ(Form->ShowAction()->text().toStdString(), "&Zobrazit");
  EXPECT_EQ(Form->CloseAction()->text().toStdString(), "&Ukončit");
}

// The buttons shall drive the run through the command queue.
TEST_F(FormTest, ButtonsRunPauseStop) {
  Create(false);
  ASSERT_TRUE(ServeUntil([&] { return State() == "Created"; }));
  Form->btnRunClick();
  ASSERT_TRUE(ServeUntil([&] { return State() == "Running"; }));
  Form->btnPauseClick();
  ASSERT_TRUE(ServeUntil([&] { return State() == "Paused"; }));
  Form->btnStopClick();
  ASSERT_TRUE(ServeUntil([&] { return State() == "Stopped"; }));
}

// Without a notification area the minimised window shall be shown in the task bar; once a
// tray appears it moves there, and back to the task bar should the tray go away.
TEST_F(FormTest, WindowFollowsTheTray) {
  Create(false);
  EXPECT_TRUE(Form->isVisible()) << "in the task bar";
  EXPECT_TRUE(Form->isMinimized());
  EXPECT_FALSE(Form->TrayIcon()->isVisible());

  TrayPresent = true;
  Form->TrayTimerTimer();
  EXPECT_FALSE(Form->isVisible()) << "in the tray";
  EXPECT_TRUE(Form->TrayIcon()->isVisible());

  TrayPresent = false;
  Form->TrayTimerTimer();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(Form->isMinimized());
  EXPECT_FALSE(Form->TrayIcon()->isVisible());
}

// With a tray at the start the window goes there at once; shown from the tray menu it is
// restored, and minimised again it returns to the tray.
TEST_F(FormTest, StartsInTheTrayAndComesBack) {
  TrayPresent = true;
  Create(true);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->TrayIcon()->isVisible());
  Form->ItemShowServerWindowClick();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->isMinimized());
  EXPECT_TRUE(Form->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  Form->setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(ServeUntil([&] { return !Form->isVisible(); }));
}

// A poke shall be logged in the memo, clear the command item and queue its command; a number
// that does not convert or is out of range is refused with its reason and written to the error
// log.
TEST_F(FormTest, PokeHandler) {
  Create(false);
  WaitForTheSimulatorToHandOver();
  TDdeItem& item = *Form->Item("VormelDdeServerCmdItem");
  struct Case {
    const char* Text;
    std::optional<std::string> Refusal;
    int Queued;  // command queued, or -1
  };
  const Case cases[] = {
      {"CMD10010", std::nullopt, 10010},
      {"CMD70000", "'70000' is not a command number (0 to 65535)", -1},
      {"cmd10010", std::nullopt, -1},
      {"", std::nullopt, -1},
      {"CMDx", "'x' is not a valid integer value", -1},
  };
  for (const Case& c : cases) {
    item.SetText(c.Text);
    EXPECT_EQ(Form->VormelDdeServerCmdItemPokeData(item), c.Refusal) << c.Text;
    EXPECT_EQ(MemoLastLine(), c.Text);
    EXPECT_EQ(item.Text(), "");
    const auto command = Control.PopCommand();
    EXPECT_EQ(command ? int{command->CommandId} : -1, c.Queued) << c.Text;
  }
  ASSERT_EQ(Fake.Log.Errors.size(), 2u);
  EXPECT_NE(Fake.Log.Errors[0].find("'70000' is not a command number"), std::string::npos);
  EXPECT_NE(Fake.Log.Errors[1].find("'x' is not a valid integer value"), std::string::npos);
}

// A poke longer than any command shall be refused with its length before it reaches the memo,
// and only its escaped beginning goes to the error log; a short poke with control characters
// reaches the memo and the log escaped.
TEST_F(FormTest, LongAndBinaryPokes) {
  Create(false);
  WaitForTheSimulatorToHandOver();
  TDdeItem& item = *Form->Item("VormelDdeServerCmdItem");
  const int memoLines = Form->Memo()->blockCount();

  item.SetText("CMD" + std::string(1 << 20, 'x'));
  EXPECT_EQ(Form->VormelDdeServerCmdItemPokeData(item),
            "a command text has at most 64 characters, not 1048579");
  EXPECT_EQ(Form->Memo()->blockCount(), memoLines);
  EXPECT_EQ(item.Text(), "");
  ASSERT_EQ(Fake.Log.Errors.size(), 1u);
  EXPECT_NE(Fake.Log.Errors[0].find("x… (1048579 bytes)\""), std::string::npos);
  EXPECT_LT(Fake.Log.Errors[0].size(), 300u);

  const std::string sixtyFive = "CMD10010" + std::string(57, ' ');
  item.SetText(sixtyFive);
  EXPECT_EQ(Form->VormelDdeServerCmdItemPokeData(item),
            "a command text has at most 64 characters, not 65");
  item.SetText(sixtyFive.substr(0, 64));
  EXPECT_EQ(Form->VormelDdeServerCmdItemPokeData(item), std::nullopt) << "64 characters pass";
  EXPECT_EQ(Control.PopCommand()->CommandId, 10010);

  item.SetText(std::string("CMD\0\x1B[2J", 8));
  EXPECT_TRUE(Form->VormelDdeServerCmdItemPokeData(item));
  EXPECT_EQ(MemoLastLine(), "CMD\\x00\\x1B[2J");
  ASSERT_EQ(Fake.Log.Errors.size(), 3u);
  EXPECT_NE(Fake.Log.Errors[2].find("'\\x00\\x1B[2J' is not a valid integer value"),
            std::string::npos)
      << Fake.Log.Errors[2];
  EXPECT_NE(Fake.Log.Errors[2].find("\"CMD\\x00\\x1B[2J\""), std::string::npos);
}

// The memo shall keep only its newest 1000 lines, however long the server runs.
TEST_F(FormTest, MemoKeepsItsNewestLines) {
  Create(false);
  WaitForTheSimulatorToHandOver();
  for (int k = 0; k < 1500; ++k)
    Form->AppendMemoLine("line " + std::to_string(k));
  EXPECT_EQ(Form->Memo()->blockCount(), 1000);
  EXPECT_EQ(Form->Memo()->document()->firstBlock().text().toStdString(), "line 500");
  EXPECT_EQ(MemoLastLine(), "line 1499");
}

// The queue listing shall show the count, each command and the closing line, and empty the
// queue.
TEST_F(FormTest, QueueListing) {
  Create(false);
  WaitForTheSimulatorToHandOver();
  Form->btnListQueueClick();
  Control.PostCommand(cmdRun);
  Control.PostCommand(cmdPause);
  Form->btnListQueueClick();
  const QStringList lines = Form->Memo()->toPlainText().split('\n');
  const QStringList expected = {
      "Délka fronty: 0",  "=============================", "Délka fronty: 2", "CommadnID: 10010",
      "CommadnID: 10011", "============================="};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Control.CommandCount(), 0);
}

// The memo line of the timer is the time of the last step and the state.
TEST_F(FormTest, TimerMemoLine) {
  Create(false);
  WaitForTheSimulatorToHandOver();
  Form->MemoTimerTimer();
  EXPECT_EQ(MemoLastLine(), "30.12.1899 00:00:00 Created");
}

// Every publication rewrites the items; "SrvMsg" takes one waiting message at a time and keeps
// its text when none waits.
TEST_F(FormTest, PublicationTakesOneMessageEach) {
  Create(false);
  WaitForTheSimulatorToHandOver();
  Fake.Clock.NowValue = EncodeDateTime({2026, 12, 6, 23, 36, 9, 123});
  Control.PostServerMessage("", 515, 515);
  Control.PostServerMessage("text", 999999, 203);
  Control.PostServerMessage("", 309, 309);
  const char* expected[] = {
      "20261206 23:36:09.123000515000515", "20261206 23:36:09.123999999000203text",
      "20261206 23:36:09.123000309000309", "20261206 23:36:09.123000309000309"};
  for (const char* srvMsg : expected) {
    Form->UpdateDdeItems(THandOver::EveryHundredPasses);
    EXPECT_EQ(ItemText("SrvMsg"), srvMsg);
  }
  EXPECT_EQ(ItemText("VormelDdeServerCmdItem"), "30.12.1899 00:00:00");
  EXPECT_EQ(ItemText("CalculateTime"), "00:00:00");
  EXPECT_EQ(ItemText("CalcTimeMs"), "0");
  EXPECT_EQ(ItemText("ItemBlockOthers"), "false\r\n0\r\n1.0");
  EXPECT_EQ(ItemText("ItemBlockPO").substr(0, 3), "0\r\n");
}

}  // namespace
}  // namespace vormel
