#include <gtest/gtest.h>

#include <QStringList>

#include "tools/vormel-dde/MonitorView.h"

namespace vormel {
namespace {

// A block whose line n reads prefix + n, so that a value taken from a wrong line shows.
QString NumberedBlock(const QString& prefix, int lines, const QHash<int, QString>& except = {}) {
  QString data;
  for (int n = 1; n <= lines; ++n)
    data += except.value(n, prefix + QString::number(n)) + "\r\n";
  return data;
}

// A server message shall show its clock time and its text, or its number when it has none.
TEST(MonitorViewTest, SummarisesServerMessages) {
  struct TCase {
    QString Message;
    QString Summary;
  };
  const std::vector<TCase> cases = {
      {"20261206 23:36:09.123000309000309", "23:36:09  message 309"},
      {"20261206 23:36:09.123999999999999Reaktor odstaven", "23:36:09  Reaktor odstaven"},
      {"20261206 07:05:00.000000012999999", "07:05:00  message 12"},
      {"short", "short"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ServerMessageSummary(c.Message), c.Summary);
}

// The screen shall take every value from its line of its block and show the latest five
// server messages.
TEST(MonitorViewTest, ScreenReadsTheBlocksByPosition) {
  TMonitorView view("VormelDDEServer");
  view.Apply("ItemBlockPO", NumberedBlock("po", 20));
  view.Apply("ItemBlockSO", NumberedBlock("so", 37, {{34, "true"}, {36, "false"}}));
  view.Apply("ItemBlockControl", NumberedBlock("c", 55));
  view.Apply("ItemBlockOthers", "false\r\n7\r\n1.0\r\n");
  view.Apply("CalculateTime", "01:02:05\r\n");
  view.Apply("RealTime", "00:10:00\r\n");
  for (int n = 1; n <= 6; ++n)
    view.Apply("SrvMsg", QString("20261206 10:00:0%1.000999999999999event %1\r\n").arg(n));

  const QString screen = view.Screen();
  for (const char* expected : {"VormelDDEServer",
                               "state c2",
                               "step c1",
                               "version 1.0",
                               "simulated 01:02:05",
                               "real 00:10:00",
                               "speed 7",
                               "sounds off",
                               "power po1 MW",
                               "thermal po2 MW",
                               "mode c3",
                               "pressure po9 MPa",
                               "pressuriser level po10 m",
                               "hot leg po6 ",
                               "cold leg po5 ",
                               "steam pressure so4 MPa",
                               "steam-generator level so2 m",
                               "net electric so33 MW",
                               "speed so35 rpm",
                               "breaker open",
                               "stop valves open",
                               "mode c4",
                               "current group c5 at c7",
                               "groups 1-5 c8 c9 c10 c11 c12",
                               "coolant c13   feedwater c14   condensate c15   cooling water c16",
                               "10:00:02  event 2",
                               "10:00:06  event 6"}) {
    EXPECT_TRUE(screen.contains(expected)) << expected << " not in\n" << screen.toStdString();
  }
  EXPECT_FALSE(screen.contains("event 1")) << screen.toStdString();
}

// Values that have not arrived shall show as unknown rather than as stale or wrong lines.
TEST(MonitorViewTest, MissingLinesShowAsUnknown) {
  TMonitorView view("VormelDDEServer");
  view.Apply("ItemBlockPO", "3000\r\n");
  const QString line = view.TakeLine();
  EXPECT_TRUE(line.contains("power=3000MW")) << line.toStdString();
  EXPECT_TRUE(line.contains("thermal=?MW")) << line.toStdString();
  EXPECT_TRUE(line.contains("rods=?,?,?,?,?")) << line.toStdString();
}

}  // namespace
}  // namespace vormel
