#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <string>
#include <utility>
#include <vector>

#include "tests/dde/DdeFixture.h"

namespace vormel {
namespace {

constexpr int kProcessMs = 10000;

class VormelDdeToolTest : public DdeFixture {
 protected:
  // Starts vormel-dde with arguments in the test's DDE directory.
  void Start(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DDE_DIR", Dir.path());
    process.setProcessEnvironment(environment);
    process.start(VORMEL_DDE_PATH, arguments);
    ASSERT_TRUE(process.waitForStarted(kProcessMs));
  }

  struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
  };

  TRun Run(const QStringList& arguments) {
    QProcess process;
    Start(process, arguments);
    EXPECT_TRUE(process.waitForFinished(kProcessMs)) << "vormel-dde did not end";
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }

  // Reads the process's output until it holds lines lines (or the time is up).
  QStringList OutputLines(QProcess& process, int lines) {
    QString output;
    while (output.count('\n') < lines && process.waitForReadyRead(kProcessMs))
      output += QString::fromUtf8(process.readAllStandardOutput());
    return output.split('\n', Qt::SkipEmptyParts);
  }
};

struct TExitCase {
  QStringList Arguments;
  int ExitCode;
  const char* Out;  // expected in standard output
  const char* Err;  // expected in standard error
};

// vormel-dde shall exit with 0 on success, 1 when the server refuses (its message on standard
// error) and 2 for a wrong command line or a service that is not there.
TEST_F(VormelDdeToolTest, ExitCodesTellSuccessRefusalAndUsageApart) {
  SetText("CalculateTime", "01:02:05");
  SetText("ItemBlockOthers", "false\r\n6\r\n1.0");
  const std::vector<TExitCase> cases = {
      {{"request", "CalculateTime"}, 0, "01:02:05\n", ""},
      {{"request", "ItemBlockOthers"}, 0, "false\n6\n1.0\n", ""},
      {{"--topic", "vormelddeserverconv", "request", "CalculateTime"}, 0, "01:02:05", ""},
      {{"poke", "VormelDdeServerCmdItem", "hello"}, 0, "", ""},
      {{"cmd", "10010"}, 0, "", ""},
      {{"execute", "[Run]"}, 0, "", ""},
      {{"services"}, 0, "VormelDDEServer\n", ""},
      {{"--help"}, 0, "Usage: vormel-dde", ""},
      {{"--version"}, 0, "vormel-dde (Vormel) ", ""},
      {{"cmd", "x1"}, 1, "", "'x1' is not a valid integer value"},
      {{"request", "NoSuchItem"}, 1, "", "no-such-item"},
      {{"poke", "ItemBlockPO", "9999\r\nFAKE"},
       1,
       "",
       "item \"ItemBlockPO\" takes no pokes: it is published by the server (not-pokeable)"},
      {{"--topic", "Elsewhere", "request", "SrvMsg"}, 1, "", "no-such-topic"},
      {{"--service", "Elsewhere", "request", "SrvMsg"}, 2, "", "no-such-service"},
      {{}, 2, "", "no command"},
      {{"fly"}, 2, "", "unknown command"},
      {{"request"}, 2, "", "wrong number of operands"},
      {{"poke", "SrvMsg"}, 2, "", "wrong number of operands"},
      {{"advise", "SrvMsg", "--count", "0"}, 2, "", "--count"},
      {{"request", "SrvMsg", "--count", "1"}, 2, "", "--count"},
      {{"monitor", "--interval", "-5"}, 2, "", "--interval"},
      {{"request", "SrvMsg", "--interval", "100"}, 2, "", "--interval"},
      {{"--service"}, 2, "", "needs a value"},
      {{"--colour", "red", "services"}, 2, "", "unknown option"},
  };
  for (const TExitCase& c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(c.Out)) << run.Out.toStdString();
    EXPECT_TRUE(run.Err.contains(c.Err)) << run.Err.toStdString();
  }
  EXPECT_EQ(Pokes(), (std::vector<std::vector<std::string>>{{"hello"}, {"CMD10010"}, {"CMDx1"}}));
  EXPECT_EQ(Lines("ItemBlockPO"), std::vector<std::string>{""});
  EXPECT_EQ(Executes(), std::vector<std::string>{"[Run]"});
}

// advise shall print every update of the advised items, one line per item line, and end
// after --count updates.
TEST_F(VormelDdeToolTest, AdvisePrintsUpdatesUntilTheCount) {
  QProcess process;
  Start(process, {"advise", "CalcTimeMs", "ItemBlockOthers", "--count", "3"});
  ASSERT_TRUE(Eventually([&] { return AdviseLinks("ItemBlockOthers") == 1; }));
  SetText("CalcTimeMs", "1000");
  SetText("ItemBlockOthers", "true\r\n6\r\n1.0");
  SetText("CalcTimeMs", "2000");
  ASSERT_TRUE(process.waitForFinished(kProcessMs));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            "CalcTimeMs: 1000\n"
            "ItemBlockOthers: true\n"
            "ItemBlockOthers: 6\n"
            "ItemBlockOthers: 1.0\n"
            "CalcTimeMs: 2000\n");
}

// One publication's texts, in the order the server writes them.
struct TPublication {
  std::string Step;
  std::string PressurePO;
  std::string Message;  // empty: no server message this time
};

const std::vector<TPublication> kPublications = {
    {"12:00:01.000", "15.70", ""},
    {"12:00:02.000", "15.71", "20261206 23:36:09.123000309000309"},
};

// The item texts of a publication, in the order the server sets them.
std::vector<std::pair<std::string, std::string>> Texts(const TPublication& p) {
  std::vector<std::pair<std::string, std::string>> texts = {
      {kCommandItem.toStdString(), "06.12.2026 12:00:00"},
      {"ItemBlockPO",
       "3000\r\n2990\r\n0\r\n0\r\n290.0\r\n320.0\r\n0\r\n0\r\n" + p.PressurePO + "\r\n4.77"},
      {"ItemBlockSO", "0\r\n2.00\r\n0\r\n6.27"},
      {"ItemBlockTO", "20.0"},
      {"ItemBlockControl", p.Step + "\r\nRunning\r\nAuto\r\nManual"},
      {"CalculateTime", "00:00:01"},
      {"CalcTimeMs", "1000"},
      {"RealTime", "00:00:01"},
      {"ItemBlockOthers", "true\r\n6\r\n1.0"},
  };
  if (!p.Message.empty()) texts.emplace_back("SrvMsg", p.Message);
  return texts;
}

// By default monitor shall show at most one view per interval, with the latest texts and
// every server message that came meanwhile: two publications set at once make one line.
TEST_F(VormelDdeToolTest, MonitorShowsTheLatestPublicationOncePerInterval) {
  QProcess process;
  Start(process, {"monitor"});
  ASSERT_TRUE(Eventually([&] { return AdviseLinks("ItemBlockOthers") == 1; }));
  std::vector<std::pair<std::string, std::string>> both = Texts(kPublications[1]);
  const auto first = Texts(kPublications[0]);
  both.insert(both.begin(), first.begin(), first.end());
  SetTexts(both);
  QStringList lines = OutputLines(process, 1);
  StopServer();
  ASSERT_TRUE(process.waitForFinished(kProcessMs));
  // A view still pending is shown before the line saying that the service went away.
  lines += QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains("p1=15.71MPa")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("msg=\"23:36:09  message 309\"")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("went away")) << lines[1].toStdString();
}

// With --interval 0 and output that is not a terminal, monitor shall print one summary line
// per publication and end with exit code 0 and a line saying so when the server goes away.
TEST_F(VormelDdeToolTest, MonitorPrintsALinePerPublicationUntilTheServerEnds) {
  QProcess process;
  Start(process, {"monitor", "--interval", "0"});
  ASSERT_TRUE(Eventually([&] { return AdviseLinks("ItemBlockOthers") == 1; }));
  for (const TPublication& p : kPublications) {
    for (const auto& [item, text] : Texts(p))
      SetText(item, text);
  }
  const QStringList lines = OutputLines(process, 2);
  ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
  for (const char* expected : {"12:00:02.000 Running", "sim=00:00:01", "real=00:00:01", "speed=6",
                               "sounds=on", "power=3000MW", "thermal=2990MW", "p1=15.71MPa",
                               "pzr=4.77m", "thot=320.0C", "tcold=290.0C", "p2=6.27MPa", "sg=2.00m",
                               "reactor=Auto", "turbine=Manual", "msg=\"23:36:09  message 309\""}) {
    EXPECT_TRUE(lines[1].contains(expected)) << expected << " not in " << lines[1].toStdString();
  }
  EXPECT_TRUE(lines[0].contains("p1=15.70MPa")) << lines[0].toStdString();
  EXPECT_FALSE(lines[0].contains("msg=")) << lines[0].toStdString();

  StopServer();
  ASSERT_TRUE(process.waitForFinished(kProcessMs));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains("went away"));
}

}  // namespace
}  // namespace vormel
