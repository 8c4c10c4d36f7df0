// The gateway between browsers and the simulator's service: the real vormel-web attached to a
// stand-in of the service in a DDE directory of the test's own, driven through WebSockets as a
// browser would drive it. What it must refuse is refused with its reason and never reaches
// the service; a burst of operator messages reaches a browser exactly once while the state
// frames are coalesced. With the real server, the gateway lives through a server that stops
// answering and one that ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>

#include "dde/DdeServer.h"
#include "publication/Description.h"

// A value in a failure's message as its JSON.
void PrintTo(const QJsonValue& value, std::ostream* out) {
  *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace vormel {
namespace {

const QString kService = QStringLiteral("VormelWebTest");
const std::vector<std::string> kItems = {"ItemBlockPO",      "ItemBlockSO",   "ItemBlockTO",
                                         "ItemBlockControl", "CalculateTime", "RealTime",
                                         "SrvMsg",           "CalcTimeMs",    "ItemBlockOthers"};
// The stand-in refuses this command the way the server refuses a poke.
constexpr int kRefusedCode = 2120;
// The most state frames the gateway sends a browser in any second.
constexpr int kStatesPerSecond = 10;
const std::string kRefusal = "the stand-in turns this command down";

bool Eventually(const std::function<bool()>& condition, int timeoutMs = 5000) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the event loop for this long.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A browser's WebSocket that keeps every frame it receives.
struct TBrowser {
  explicit TBrowser(const QString& origin) : Socket(origin) {
    QObject::connect(&Socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
      Frames.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
  }

  std::vector<QJsonObject> OfType(const QString& type) const {
    std::vector<QJsonObject> found;
    for (const QJsonObject& frame : Frames)
      if (frame.value(QLatin1String("type")).toString() == type) found.push_back(frame);
    return found;
  }

  // The reply to the frame with this id.
  std::optional<QJsonObject> Reply(int id) const {
    for (const QJsonObject& frame : Frames)
      if (frame.value(QLatin1String("id")) == QJsonValue(id)) return frame;
    return std::nullopt;
  }

  void Send(const QJsonObject& frame) {
    Socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
  }

  // The latest value of every name that the state frames carried.
  QJsonObject Values() const {
    QJsonObject values;
    for (const QJsonObject& state : OfType(QStringLiteral("state"))) {
      const QJsonObject sent = state[QLatin1String("values")].toObject();
      for (auto value = sent.begin(); value != sent.end(); ++value)
        values.insert(value.key(), value.value());
    }
    return values;
  }

  QWebSocket Socket;
  std::vector<QJsonObject> Frames;
};

class GatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    qputenv("DDE_DIR", Dir.path().toUtf8());
    ASSERT_NO_FATAL_FAILURE(StartStandIn());

    Gateway.setProgram(QStringLiteral(VORMEL_WEB_PATH));
    Gateway.setArguments(
        {"--attach", "--service", kService, "--listen", "127.0.0.1:0", "--viewer"});
    Gateway.start();
    ASSERT_TRUE(Eventually([this] {
      Output += Gateway.readAllStandardOutput();
      return Output.contains("viewer: ");
    }));
    for (const QByteArray& line : Output.split('\n')) {
      if (line.startsWith("operator: ")) OperatorUrl = QUrl(QString::fromUtf8(line.mid(10)));
      if (line.startsWith("viewer: ")) ViewerUrl = QUrl(QString::fromUtf8(line.mid(8)));
    }
    ASSERT_TRUE(OperatorUrl.isValid() && ViewerUrl.isValid());
    Origin = QStringLiteral("http://127.0.0.1:%1").arg(OperatorUrl.port());
    // The gateway has its conversation once it advises the items: an item published before
    // that would not reach it.
    ASSERT_TRUE(Eventually([this] {
      return std::ranges::all_of(kItems, [this](const std::string& item) {
        return Topic->FindItem(item)->AdviseLinkCount() == 1;
      });
    }));
    ASSERT_EQ(Server->ConnectionCount(), 1);
  }

  void TearDown() override {
    Gateway.terminate();
    Gateway.waitForFinished(5000);
    qunsetenv("DDE_DIR");
  }

  // The stand-in of the service, registered anew (a server started anew makes a new socket).
  void StartStandIn() {
    Server = std::make_unique<TDdeServer>(kService.toStdString());
    Topic = &Server->AddTopic("VormelDdeServerConv");
    Topic->AddItem("VormelDdeServerCmdItem").SetPokeHandler([this](TDdeItem& item) {
      Pokes.push_back(item.Text());
      if (item.Text() == "CMD" + std::to_string(kRefusedCode))
        return std::optional<std::string>(kRefusal);
      return std::optional<std::string>();
    });
    for (const std::string& item : kItems)
      Topic->AddItem(item);
    // As in the server: every operator message is delivered, never coalesced.
    Topic->FindItem("SrvMsg")->SetEventItem(true);
    ASSERT_FALSE(Server->Register().has_value());
  }

  // Publishes an operator message as the server does: free texts have number 999999.
  void PostMessage(const std::string& text, int id = 999999, int sound = 999999) {
    char record[64];
    std::snprintf(record, sizeof record, "20260101 00:00:00.000%06d%06d", id, sound);
    Topic->FindItem("SrvMsg")->SetText(record + text);
  }

  QUrl SocketUrl(const QUrl& page) const {
    QUrl url(page);
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/ws"));
    return url;
  }

  // A browser whose WebSocket is open, with the schema received.
  std::unique_ptr<TBrowser> Open(const QUrl& page) {
    auto browser = std::make_unique<TBrowser>(Origin);
    browser->Socket.open(SocketUrl(page));
    EXPECT_TRUE(Eventually([&] { return !browser->OfType("schema").empty(); }));
    return browser;
  }

  // The gateway's answer to a handshake with these Origin and target: status line and body.
  QByteArray Handshake(const QString& origin, const QString& target) {
    return Exchange("GET " + target.toUtf8() +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: "
                    "Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\nOrigin: " +
                    origin.toUtf8() + "\r\n\r\n");
  }

  // The gateway's answer to a plain request of target, as a tool would send it.
  QByteArray Get(const QString& target, const QByteArray& method = "GET") {
    return Exchange(method + " " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  }

  // The gateway's answer to one request on a connection of its own.
  QByteArray Exchange(const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(OperatorUrl.port()));
    EXPECT_TRUE(socket.waitForConnected(3000));
    socket.write(request);
    QByteArray response;
    Eventually([&] {
      response += socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState || response.contains("\r\n\r\n");
    });
    Eventually(
        [&] {
          response += socket.readAll();
          return socket.state() == QAbstractSocket::UnconnectedState;
        },
        1000);
    return response;
  }

  QString Token(const QUrl& page) const {
    return QUrlQuery(page).queryItemValue(QStringLiteral("token"));
  }

  // The description the gateway serves.
  QJsonObject Description() {
    const QByteArray response = Get("/description.json?token=" + Token(OperatorUrl));
    return QJsonDocument::fromJson(response.mid(response.indexOf("\r\n\r\n") + 4)).object();
  }

  // Publishes the texts of these lines as the server does: each item's text with its lines up
  // to the last one named (those between them empty). Where a name stands comes from the
  // description, the first item that has it.
  void Publish(const std::map<QString, std::string>& texts) {
    if (Places.empty()) {
      for (const QJsonValue item : Description()["items"].toArray())
        for (const QJsonValue line : item["lines"].toArray())
          Places.try_emplace(line["name"].toString(), item["item"].toString().toStdString(),
                             line["line"].toInt());
    }
    std::map<std::string, std::vector<std::string>> items;
    for (const auto& [name, text] : texts) {
      ASSERT_TRUE(Places.contains(name)) << name.toStdString();
      const auto& [item, line] = Places.at(name);
      std::vector<std::string>& lines = items[item];
      lines.resize(std::max<std::size_t>(lines.size(), static_cast<std::size_t>(line)));
      lines[static_cast<std::size_t>(line - 1)] = text;
    }
    for (const auto& [item, lines] : items) {
      std::string data;
      for (const std::string& line : lines)
        data += line + "\r\n";
      Topic->FindItem(item)->SetText(data);
    }
  }

  QTemporaryDir Dir;
  std::unique_ptr<TDdeServer> Server;
  TDdeTopic* Topic = nullptr;
  std::vector<std::string> Pokes;
  QProcess Gateway;
  QByteArray Output;
  QUrl OperatorUrl;
  QUrl ViewerUrl;
  QString Origin;
  std::map<QString, std::pair<std::string, int>> Places;  // each name's item and line
};

// The gateway shall refuse a WebSocket handshake from another origin or without the token of
// this start, saying why, before anything reaches the service.
TEST_F(GatewayTest, RefusesForeignHandshakesWithTheirReason) {
  const QString token = Token(OperatorUrl);
  struct Case {
    QString Origin;
    QString Target;
    QByteArray Reason;
  } cases[] = {
      {"http://evil.example", "/ws?token=" + token,
       "origin 'http://evil.example' is not the panel's own"},
      {"null", "/ws?token=" + token, "origin 'null' is not the panel's own"},
      {Origin, "/ws", "no access token"},
      {Origin, "/ws?token=0123456789abcdef0123456789abcdef", "wrong access token"},
      {Origin, "/ws?token=" + token.left(31), "wrong access token"},
  };
  for (const Case& c : cases) {
    const QByteArray response = Handshake(c.Origin, c.Target);
    EXPECT_TRUE(response.startsWith("HTTP/1.1 403")) << response.constData();
    EXPECT_TRUE(response.contains(c.Reason)) << response.constData();
  }
  // The right origin and token are let in.
  EXPECT_TRUE(Handshake(Origin, "/ws?token=" + token).startsWith("HTTP/1.1 101"));
  EXPECT_TRUE(Pokes.empty());
  EXPECT_EQ(Server->ConnectionCount(), 1);
}

// Commands: the operator's reach the service and come back acknowledged or with the service's
// reason; a viewer's, an unknown number, a code that is no whole number and an unknown frame
// are answered with their reason and poke nothing.
TEST_F(GatewayTest, AnswersEveryCommandAndPokesOnlyTheOperatorsKnownOnes) {
  auto operatorBrowser = Open(OperatorUrl);
  auto viewerBrowser = Open(ViewerUrl);
  EXPECT_EQ(operatorBrowser->OfType("schema").front()["role"].toString(), "operator");
  EXPECT_EQ(viewerBrowser->OfType("schema").front()["role"].toString(), "viewer");

  viewerBrowser->Send({{"type", "command"}, {"code", 10011}, {"id", 1}});
  operatorBrowser->Send({{"type", "command"}, {"code", 4242}, {"id", 2}});
  operatorBrowser->Send({{"type", "command"}, {"code", 10011.5}, {"id", 3}});
  operatorBrowser->Send({{"type", "command"}, {"code", "10011"}, {"id", 4}});
  operatorBrowser->Send({{"type", "poke"}, {"item", "SrvMsg"}, {"id", 5}});
  ASSERT_TRUE(Eventually([&] { return viewerBrowser->Reply(1) && operatorBrowser->Reply(4); }));
  ASSERT_TRUE(Eventually([&] { return !operatorBrowser->OfType("error").empty(); }));
  EXPECT_EQ((*viewerBrowser->Reply(1))["reason"].toString(), "a viewer's link can only watch");
  EXPECT_EQ((*operatorBrowser->Reply(2))["reason"].toString(), "unknown command code 4242");
  EXPECT_EQ((*operatorBrowser->Reply(3))["reason"].toString(),
            "the command code is not a whole number");
  EXPECT_EQ((*operatorBrowser->Reply(4))["type"].toString(), "nack");
  EXPECT_EQ(operatorBrowser->OfType("error").front()["reason"].toString(),
            "unknown frame type 'poke'");
  viewerBrowser->Send({{"type", "start"}, {"id", 6}});
  ASSERT_TRUE(Eventually([&] { return viewerBrowser->Reply(6).has_value(); }));
  EXPECT_EQ((*viewerBrowser->Reply(6))["type"].toString(), "nack");
  EXPECT_TRUE(Pokes.empty());

  operatorBrowser->Send({{"type", "command"}, {"code", 10011}, {"id", 7}});
  operatorBrowser->Send({{"type", "command"}, {"code", kRefusedCode}, {"id", 8}});
  ASSERT_TRUE(Eventually([&] { return operatorBrowser->Reply(8).has_value(); }));
  EXPECT_EQ((*operatorBrowser->Reply(7))["type"].toString(), "ack");
  EXPECT_EQ((*operatorBrowser->Reply(8))["type"].toString(), "nack");
  EXPECT_TRUE(
      (*operatorBrowser->Reply(8))["reason"].toString().contains(QString::fromStdString(kRefusal)));
  EXPECT_EQ(Pokes, (std::vector<std::string>{"CMD10011", "CMD2120"}));
}

// A malformed frame, an oversized frame and a flood of frames each close that browser's socket
// with the reason, leave other browsers connected and poke nothing of theirs.
TEST_F(GatewayTest, ClosesOnlyTheSocketThatMisbehaves) {
  auto bystander = Open(OperatorUrl);
  struct Case {
    const char* What;
    std::function<void(TBrowser&)> Misbehave;
    QString Reason;
  } cases[] = {
      {"malformed", [](TBrowser& b) { b.Socket.sendTextMessage(QStringLiteral("{not json")); },
       "malformed frame: not a JSON object"},
      {"oversized",
       [](TBrowser& b) {
         b.Send({{"type", "command"}, {"code", 10011}, {"pad", QString(70 * 1024, 'x')}});
       },
       ""},
      {"flood",
       [](TBrowser& b) {
         for (int i = 0; i < 150; ++i)
           b.Send({{"type", "command"}, {"code", 4242}, {"id", i}});
       },
       "more than 100 frames a second"},
  };
  for (const Case& c : cases) {
    auto browser = Open(OperatorUrl);
    c.Misbehave(*browser);
    ASSERT_TRUE(Eventually([&] {
      return browser->Socket.state() == QAbstractSocket::UnconnectedState;
    })) << c.What;
    if (c.Reason.isEmpty())
      EXPECT_EQ(browser->Socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData) << c.What;
    else
      EXPECT_EQ(browser->Socket.closeReason(), c.Reason) << c.What;
  }
  EXPECT_TRUE(Pokes.empty());
  EXPECT_EQ(bystander->Socket.state(), QAbstractSocket::ConnectedState);
  bystander->Send({{"type", "command"}, {"code", 10011}, {"id", 1}});
  ASSERT_TRUE(Eventually([&] { return bystander->Reply(1).has_value(); }));
  EXPECT_EQ((*bystander->Reply(1))["type"].toString(), "ack");
  EXPECT_EQ(Pokes, std::vector<std::string>{"CMD10011"});
}

// The operator's commands share one budget of 50 a second, however many sockets the operator's
// link opens: the commands over it are refused with the reason and never reach the service,
// and the sockets stay open.
TEST_F(GatewayTest, SharesTheCommandBudgetAmongTheSocketsOfTheOperatorsLink) {
  std::unique_ptr<TBrowser> browsers[] = {Open(OperatorUrl), Open(OperatorUrl)};
  constexpr int kPerSocket = 35;
  int id = 0;
  for (int i = 0; i < kPerSocket; ++i)
    for (auto& browser : browsers)
      browser->Send({{"type", "command"}, {"code", 10011}, {"id", ++id}});
  ASSERT_TRUE(Eventually([&] {
    return std::all_of(std::begin(browsers), std::end(browsers), [](const auto& browser) {
      return browser->OfType("ack").size() + browser->OfType("nack").size() == kPerSocket;
    });
  }));
  std::size_t acks = 0;
  for (const auto& browser : browsers) {
    acks += browser->OfType("ack").size();
    for (const QJsonObject& nack : browser->OfType("nack"))
      EXPECT_EQ(nack["reason"].toString(),
                "not sent: the operator's link has sent 50 commands in the last second (all its "
                "pages together)");
    EXPECT_EQ(browser->Socket.state(), QAbstractSocket::ConnectedState);
  }
  EXPECT_EQ(acks, 50u);
  EXPECT_EQ(Pokes.size(), 50u);
}

// Each run has a history of its own: the server's "run started" (in any of its languages) and a
// new server each start one, which replaces the old one in every browser and is all that a
// browser connecting later gets, under a name of its own.
TEST_F(GatewayTest, StartsANewMessageHistoryWithEachRun) {
  const auto histories = [](const TBrowser& browser) { return browser.OfType("history"); };
  const auto texts = [](const QJsonObject& history) {
    std::vector<std::string> found;
    for (const QJsonValue message : history["messages"].toArray())
      found.push_back(message["text"].toString().toStdString());
    return found;
  };
  auto early = Open(OperatorUrl);
  PostMessage("old run 1");
  PostMessage("old run 2");
  ASSERT_TRUE(Eventually([&] { return early->OfType("message").size() == 2; }));
  {
    auto later = Open(OperatorUrl);
    ASSERT_TRUE(Eventually([&] { return !histories(*later).empty(); }));
    EXPECT_EQ(texts(histories(*later).back()),
              (std::vector<std::string>{"old run 1", "old run 2"}));
  }
  const QString oldRun = histories(*early).back()["run"].toString();

  struct Case {
    const char* What;
    std::function<void()> StartRun;
    std::vector<std::string> History;  // what a browser connecting afterwards is given
  } cases[] = {
      {"run started, in Czech",
       [&] { PostMessage("Start běhu simulace"); },
       {"Start běhu simulace"}},
      {"run started, in English",
       [&] { PostMessage("Start of simulation"); },
       {"Start of simulation"}},
      {"a new server",
       [&] {
         Server.reset();
         StartStandIn();
       },
       {}},
  };
  QString lastRun = oldRun;
  for (const Case& c : cases) {
    const std::size_t before = histories(*early).size();
    c.StartRun();
    ASSERT_TRUE(Eventually([&] { return histories(*early).size() == before + 1; }, 10000))
        << c.What;
    EXPECT_TRUE(texts(histories(*early).back()).empty()) << c.What;
    const QString run = histories(*early).back()["run"].toString();
    EXPECT_FALSE(run.isEmpty()) << c.What;
    EXPECT_NE(run, lastRun) << c.What;
    lastRun = run;
    auto late = Open(OperatorUrl);
    ASSERT_TRUE(Eventually([&] { return !histories(*late).empty(); })) << c.What;
    EXPECT_EQ(texts(histories(*late).back()), c.History) << c.What;
    EXPECT_EQ(histories(*late).back()["run"].toString(), run) << c.What;
  }
  // A message like any other is not the start of a run. The gateway may tell the pages of the
  // new server before it advises the server's items: the messages wait for its advise.
  ASSERT_TRUE(Eventually([&] { return Topic->FindItem("SrvMsg")->AdviseLinkCount() == 1; }));
  const std::size_t before = histories(*early).size();
  PostMessage("Start běhu simulace ");
  PostMessage("Start běhu simulace", 9, 999999);
  ASSERT_TRUE(Eventually([&] { return early->OfType("message").size() == 6; }));
  EXPECT_EQ(histories(*early).size(), before);
}

// Every operator message of a burst reaches the browser once and in order, while the state
// frames of a thousand publications are coalesced to at most ten in a second, the last one
// carrying the latest values.
TEST_F(GatewayTest, DeliversEveryMessageOnceAndCoalescesTheState) {
  auto browser = Open(OperatorUrl);
  const std::size_t statesBefore = browser->OfType("state").size();
  QElapsedTimer clock;
  clock.start();
  constexpr int kMessages = 300;
  constexpr int kPublications = 1000;
  for (int i = 1; i <= kPublications; ++i) {
    Topic->FindItem("ItemBlockPO")->SetText(std::to_string(i) + "\r\n3000");
    if (i <= kMessages) PostMessage("burst " + std::to_string(i), 999999, i);
    if (i % 50 == 0) QCoreApplication::processEvents();
  }
  ASSERT_TRUE(Eventually([&] {
    const auto states = browser->OfType("state");
    return browser->OfType("message").size() >= kMessages && !states.empty() &&
           states.back()["values"]["ReactorPower"].toDouble() == kPublications;
  }));
  Wait(300);
  const auto messages = browser->OfType("message");
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) {
    EXPECT_EQ(messages[i]["sound"].toInt(), i + 1);
    EXPECT_EQ(messages[i]["text"].toString(), QStringLiteral("burst %1").arg(i + 1));
  }
  const std::size_t states = browser->OfType("state").size() - statesBefore;
  EXPECT_LE(states, static_cast<std::size_t>(kStatesPerSecond * (clock.elapsed() / 1000 + 1)));
  EXPECT_GE(states, 1u);
}

// Publications faster than ten state frames a second: once a second's ten frames have gone, the
// values held back go with the next publication after their slot frees, never alone at the
// slot's moment (they would reach the browser late); with no publication after them they still
// come.
TEST_F(GatewayTest, HeldValuesGoWithTheNextPublication) {
  auto browser = Open(OperatorUrl);
  // Running: the gateway asks for every update, so each publication comes at once.
  Topic->FindItem("ItemBlockControl")->SetText("13.12.2026 08:00:00.000\r\nRunning");
  const auto lastPower = [&] {
    const auto states = browser->OfType("state");
    return states.empty() ? 0.0 : states.back()["values"]["ReactorPower"].toDouble();
  };
  const auto powerArrived = [&](double power) {
    return Eventually([&] { return lastPower() >= power; });
  };
  const auto publish = [&](int power) {
    Topic->FindItem("ItemBlockPO")->SetText(std::to_string(power) + "\r\n3000");
  };
  ASSERT_TRUE(Eventually([&] {
    const auto states = browser->OfType("state");
    return !states.empty() && states.back()["values"]["StateText"].toString() == "Running";
  }));
  Wait(1100);  // the last second's frames age

  QElapsedTimer sinceFirst;
  for (int power = 1; power <= kStatesPerSecond; ++power) {
    publish(power);
    ASSERT_TRUE(powerArrived(power));
    if (power == 1) sinceFirst.start();
  }
  publish(100);  // held back: ten frames went in this second
  Wait(200);
  EXPECT_LT(lastPower(), 100);

  // The first frame's slot has freed by now; publications follow every 20 ms.
  Wait(static_cast<int>(std::max<qint64>(0, 1000 - sinceFirst.elapsed())));
  int power = 100;
  ASSERT_TRUE(Eventually([&] {
    publish(++power);
    Wait(20);
    return lastPower() >= 100;
  }));
  for (const QJsonObject& state : browser->OfType("state")) {
    const double sent = state["values"]["ReactorPower"].toDouble();
    if (sent < 100) continue;
    EXPECT_GT(sent, 100) << "the held values went alone when their slot freed";
    break;
  }

  publish(1000);  // the last one: nothing newer comes
  EXPECT_TRUE(powerArrived(1000));
}

// While the run is not running, the server's idle publications are held back by the advise
// interval: an item's update reaches the browser no sooner than the interval's end. While it
// runs, every update is asked for, so that a step's texts go on at once.
TEST_F(GatewayTest, AsksForEveryUpdateOnlyWhileTheRunRuns) {
  auto browser = Open(OperatorUrl);
  int publication = 0;
  // Milliseconds from a lone update of ItemBlockPO to the state frame that carries it.
  const auto delivery = [&] {
    Wait(250);  // no interval still running
    const double power = ++publication;
    QElapsedTimer clock;
    clock.start();
    Topic->FindItem("ItemBlockPO")->SetText(std::to_string(publication) + "\r\n3000");
    EXPECT_TRUE(Eventually([&] {
      const auto states = browser->OfType("state");
      return !states.empty() && states.back()["values"]["ReactorPower"].toDouble() == power;
    }));
    return clock.elapsed();
  };
  const auto fastest = [&] {
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i)
      best = std::min(best, delivery());
    return best;
  };

  EXPECT_GE(fastest(), 100) << "not running: the interval of 100 ms holds each update back";
  Topic->FindItem("ItemBlockControl")->SetText("13.12.2026 08:00:00.000\r\nRunning");
  ASSERT_TRUE(Eventually([&] {
    const auto states = browser->OfType("state");
    return !states.empty() && states.back()["values"]["StateText"].toString() == "Running";
  }));
  EXPECT_LT(fastest(), 100) << "running: no interval";
  Topic->FindItem("ItemBlockControl")->SetText("13.12.2026 08:00:01.000\r\nPaused");
  ASSERT_TRUE(Eventually([&] {
    const auto states = browser->OfType("state");
    return !states.empty() && states.back()["values"]["StateText"].toString() == "Paused";
  }));
  Wait(300);  // the advise is renewed
  EXPECT_GE(fastest(), 100) << "paused again: the interval is back";
}

// Tools read the description at /description.json with a token of this start, as the library
// writes it; without one they get the reason.
TEST_F(GatewayTest, ServesTheDescriptionToTheTokensHolders) {
  const QByteArray description = QByteArray::fromStdString(DescriptionJson());
  struct Case {
    QString Target;
    QByteArray Method;
    QByteArray Status;
    QByteArray Body;
  } cases[] = {
      {"/description.json", "GET", "403 Forbidden", "no access token\n"},
      {"/description.json?token=0123456789abcdef0123456789abcdef", "GET", "403 Forbidden",
       "wrong access token\n"},
      {"/description.json?token=" + Token(OperatorUrl), "GET", "200 OK", description},
      {"/description.json?token=" + Token(ViewerUrl), "GET", "200 OK", description},
      {"/description.json?token=" + Token(ViewerUrl), "HEAD", "200 OK", ""},
  };
  for (const Case& c : cases) {
    const QByteArray response = Get(c.Target, c.Method);
    const qsizetype headEnd = response.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0) << c.Target.toStdString();
    EXPECT_TRUE(response.startsWith("HTTP/1.1 " + c.Status)) << c.Target.toStdString();
    EXPECT_EQ(response.mid(headEnd + 4), c.Body) << c.Target.toStdString();
    if (c.Status.startsWith("200")) {
      EXPECT_TRUE(response.left(headEnd).contains("\r\nContent-Type: application/json\r\n"));
    }
  }
}

// The derived quantities reach the pages as published values do: computed whenever an input
// changes, to one decimal more than their own, null once an input has no value, absent until
// every input has had one.
TEST_F(GatewayTest, SendsDerivedQuantitiesWhenTheirInputsChange) {
  auto browser = Open(OperatorUrl);
  const QJsonValue absent(QJsonValue::Undefined);
  struct Step {
    const char* What;
    std::map<QString, std::string> Texts;
    QJsonValue MeanTemp;  // MeanTempPO, (cold leg + hot leg) / 2
    QJsonValue MaxPower;  // MaxPowerByRunningRcp, 750 MW for each running coolant pump
  } steps[] = {
      {"the cold leg only", {{"ColdLegTemp", "290.123"}}, absent, absent},
      {"both legs, three pumps",
       {{"ColdLegTemp", "290.123"}, {"HotLegTemp", "320.4"}, {"PumpsRunning0", "3"}},
       305.26,
       2250},
      {"the hot leg unreadable",
       {{"ColdLegTemp", "290.123"}, {"HotLegTemp", "--"}},
       QJsonValue(),
       2250},
      {"the hot leg again, four pumps",
       {{"ColdLegTemp", "291"}, {"HotLegTemp", "321"}, {"PumpsRunning0", "4"}},
       306,
       3000},
  };
  for (const Step& step : steps) {
    Publish(step.Texts);
    // The step's state has come once its inputs have.
    ASSERT_TRUE(Eventually([&] {
      const QJsonObject values = browser->Values();
      for (const auto& [name, text] : step.Texts) {
        bool number = false;
        const double value = QString::fromStdString(text).toDouble(&number);
        if (values[name] != (number ? QJsonValue(value) : QJsonValue())) return false;
      }
      return true;
    })) << step.What;
    const QJsonObject values = browser->Values();
    EXPECT_EQ(values["MeanTempPO"], step.MeanTemp) << step.What;
    EXPECT_EQ(values["MaxPowerByRunningRcp"], step.MaxPower) << step.What;
  }
  // A page that connects later gets them with the other values.
  auto late = Open(OperatorUrl);
  ASSERT_TRUE(Eventually([&] { return late->Values().contains("MaxPowerByRunningRcp"); }));
  EXPECT_EQ(late->Values()["MeanTempPO"], 306);
  EXPECT_EQ(late->Values()["MaxPowerByRunningRcp"], 3000);

  // Every derived quantity the description names has a number once its inputs have.
  std::map<QString, std::string> inputs;
  for (const QJsonValue derived : Description()["derived"].toArray())
    for (const QJsonValue input : derived["inputs"].toArray())
      inputs[input.toString()] = "2";
  Publish(inputs);
  for (const QJsonValue derived : Description()["derived"].toArray())
    EXPECT_TRUE(Eventually([&] {
      return browser->Values()[derived["name"].toString()].isDouble();
    })) << derived["name"].toString().toStdString();
}

// Publishes a simulated moment as the server does, its time and values in one item, and waits
// until the browser has its values.
class GatewayTrendTest : public GatewayTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GatewayTest::SetUp());
    // Running: the gateway asks for every update.
    Publish({{"StateText", "Running"}});
    Early = Open(OperatorUrl);
    ASSERT_TRUE(Eventually([&] { return Early->Values()["StateText"] == "Running"; }));
  }

  void PublishMoment(int ms, int power, double hotLeg = 300) {
    Publish(Moment(ms, power, hotLeg));
    ASSERT_TRUE(Eventually([&] { return Early->Values()["ReactorPower"] == power; })) << ms;
  }

  static std::map<QString, std::string> Moment(int ms, int power, double hotLeg) {
    return {{"CalcTimeMs", std::to_string(ms)},
            {"ReactorPower", std::to_string(power)},
            {"ColdLegTemp", "290"},
            {"HotLegTemp", QString::number(hotLeg).toStdString()}};
  }

  // The trends a page gets when it connects now, with the run of its message history.
  std::pair<QJsonObject, QString> LateTrends() {
    auto late = Open(OperatorUrl);
    EXPECT_TRUE(Eventually([&] { return !late->OfType("trends").empty(); }));
    const QJsonObject trends = late->OfType("trends").front();
    EXPECT_EQ(late->OfType("history").size(), 1u);
    return {trends, late->OfType("history").front()["run"].toString()};
  }

  std::unique_ptr<TBrowser> Early;
};

std::vector<double> Numbers(const QJsonValue& series) {
  std::vector<double> numbers;
  for (const QJsonValue value : series.toArray())
    numbers.push_back(value.isNull() ? std::numeric_limits<double>::quiet_NaN() : value.toDouble());
  return numbers;
}

MATCHER_P(SeriesIs, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i)
    if (std::isnan(arg[i]) != std::isnan(expected[i]) ||
        (!std::isnan(arg[i]) && arg[i] != expected[i]))
      return false;
  return true;
}

// A page that connects later gets the run's trends: for each simulated second the values last
// published during it (none for a second the gateway saw nothing of), for every quantity of
// the trends and the key quantities, derived ones too. Time gone back drops the seconds from
// the new time on; a new run and a new server each start the trends anew.
TEST_F(GatewayTrendTest, GivesLatePagesTheTrendsOfTheRun) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> powers;
  std::vector<double> means;
  for (int second = 0; second < 10; ++second) {
    if (second == 6) {  // the gateway sees nothing of this second
      powers.push_back(kNone);
      means.push_back(kNone);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(PublishMoment(second * 1000 + 200, 1000 + 10 * second + 1, 310));
    ASSERT_NO_FATAL_FAILURE(
        PublishMoment(second * 1000 + 900, 1000 + 10 * second + 2, 300 + second));
    powers.push_back(1000 + 10 * second + 2);
    means.push_back((290 + 300 + second) / 2.0);
  }
  // Two seconds back to back, as the server often publishes them: each keeps its own values.
  Publish(Moment(10500, 1102, 310));
  ASSERT_NO_FATAL_FAILURE(PublishMoment(11500, 1112, 311));
  powers.insert(powers.end(), {1102, 1112});
  means.insert(means.end(), {300, 300.5});
  {
    const auto [trends, run] = LateTrends();
    EXPECT_EQ(trends["run"].toString(), run);
    EXPECT_EQ(trends["start"], 0);
    EXPECT_THAT(Numbers(trends["series"]["ReactorPower"]), SeriesIs(powers));
    EXPECT_THAT(Numbers(trends["series"]["MeanTempPO"]), SeriesIs(means));
    // Every quantity the trends and the key quantities name, each second of them.
    QStringList trended;
    const QJsonObject description = Description();
    for (const QJsonValue trend : description["trends"].toArray())
      for (const QJsonValue name : trend["series"].toArray())
        trended << name.toString();
    for (const QJsonValue name : description["keyQuantities"].toArray())
      trended << name.toString();
    trended.removeDuplicates();
    std::sort(trended.begin(), trended.end());
    EXPECT_EQ(trends["series"].toObject().keys(), trended);
    for (const QJsonValue series : trends["series"].toObject())
      EXPECT_EQ(series.toArray().size(), std::ssize(powers));
  }

  // Back to 4.3 s: the seconds from 4 on are dropped, 4 is what was published last.
  ASSERT_NO_FATAL_FAILURE(PublishMoment(4300, 7777));
  {
    const auto [trends, run] = LateTrends();
    EXPECT_EQ(trends["start"], 0);
    EXPECT_THAT(Numbers(trends["series"]["ReactorPower"]),
                SeriesIs(std::vector<double>{1002, 1012, 1022, 1032, 7777}));
  }

  struct Case {
    const char* What;
    std::function<void()> StartRun;
  } cases[] = {
      {"run started", [&] { PostMessage("Start of simulation"); }},
      {"a new server",
       [&] {
         Server.reset();
         StartStandIn();
       }},
  };
  int power = 500;
  for (const Case& c : cases) {
    const std::size_t histories = Early->OfType("history").size();
    c.StartRun();
    ASSERT_TRUE(Eventually([&] { return Early->OfType("history").size() == histories + 1; }, 10000))
        << c.What;
    // The pages open get the new run's trends after its message history.
    ASSERT_FALSE(Early->OfType("trends").empty());
    EXPECT_EQ(Early->OfType("trends").back()["run"], Early->OfType("history").back()["run"])
        << c.What;
    ASSERT_TRUE(Eventually([&] { return Topic->FindItem("ItemBlockPO")->AdviseLinkCount() == 1; }))
        << c.What;
    ASSERT_NO_FATAL_FAILURE(PublishMoment(1500, ++power)) << c.What;
    const auto [trends, run] = LateTrends();
    EXPECT_EQ(trends["run"].toString(), run) << c.What;
    EXPECT_EQ(Early->OfType("history").back()["run"].toString(), run) << c.What;
    EXPECT_EQ(trends["start"], 1) << c.What;
    EXPECT_THAT(Numbers(trends["series"]["ReactorPower"]),
                SeriesIs(std::vector<double>{static_cast<double>(power)}))
        << c.What;
  }
}

// The trends hold the latest hour: after 3700 simulated seconds a page gets the seconds from
// 100 on, each with the value of its own second.
TEST_F(GatewayTrendTest, KeepsTheLatestHourOfTrends) {
  constexpr int kSeconds = 3700;
  ASSERT_NO_FATAL_FAILURE(PublishMoment(0, 0));
  // The rest as fast as the stand-in takes them: the seconds the gateway does not see have no
  // values, but the hour is counted back from the last one.
  for (int second = 1; second < kSeconds; ++second) {
    Publish(
        {{"CalcTimeMs", std::to_string(second * 1000)}, {"ReactorPower", std::to_string(second)}});
    if (second % 50 == 0) QCoreApplication::processEvents();
  }
  ASSERT_TRUE(Eventually([&] { return Early->Values()["ReactorPower"] == kSeconds - 1; }));
  const auto [trends, run] = LateTrends();
  EXPECT_EQ(trends["start"], kSeconds - 3600);
  const std::vector<double> powers = Numbers(trends["series"]["ReactorPower"]);
  ASSERT_EQ(powers.size(), 3600u);
  EXPECT_EQ(powers.back(), kSeconds - 1);
  for (std::size_t i = 0; i < powers.size(); ++i)
    if (!std::isnan(powers[i])) {
      EXPECT_EQ(powers[i], kSeconds - 3600 + static_cast<double>(i)) << i;
    }
}

}  // namespace
}  // namespace vormel

namespace vormel {
namespace {

// The gateway with the real server, which it starts itself.
class GatewayWithServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(LogDir.isValid());
    qputenv("DDE_DIR", Dir.path().toUtf8());
    qputenv("VORMEL_LOG_DIR", LogDir.path().toUtf8());  // never beside the program
    Gateway.setProgram(QStringLiteral(VORMEL_WEB_PATH));
    Gateway.setArguments({"--listen", "127.0.0.1:0", "--server", VORMEL_SERVER_PATH});
    Gateway.setWorkingDirectory(LogDir.path());
    Gateway.start();
    QByteArray output;
    ASSERT_TRUE(Eventually([&] {
      output += Gateway.readAllStandardOutput();
      return output.contains('\n');
    }));
    QUrl url(QString::fromUtf8(output.trimmed().mid(10)));
    Origin = QStringLiteral("http://127.0.0.1:%1").arg(url.port());
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/ws"));
    Browser = std::make_unique<TBrowser>(Origin);
    Browser->Socket.open(url);
    ASSERT_TRUE(Eventually([&] { return LastServerState() == "connected"; }, 15000));
  }

  void TearDown() override {
    if (ServerPid > 0) kill(ServerPid, SIGCONT);
    Gateway.terminate();
    Gateway.waitForFinished(10000);
    qunsetenv("DDE_DIR");
  }

  QString LastServerState() const {
    const auto frames = Browser->OfType("server");
    return frames.empty() ? QString() : frames.back()["state"].toString();
  }

  // The pid of the server that holds the service, from its socket's peer.
  pid_t FindServerPid() {
    QLocalSocket socket;
    socket.connectToServer(Dir.path() + QStringLiteral("/VormelDDEServer.sock"));
    if (!socket.waitForConnected(3000)) return -1;
    ucred peer{};
    socklen_t size = sizeof peer;
    getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size);
    return peer.pid;
  }

  QTemporaryDir Dir;
  QTemporaryDir LogDir;  // the server's log files and working folder
  QProcess Gateway;
  QString Origin;
  std::unique_ptr<TBrowser> Browser;
  pid_t ServerPid = -1;
};

// A server that stops answering makes commands fail with the reason and the panel say so; once
// it answers again the gateway is connected again, with the run's history kept. A server that
// ends is reported closed, and the browser's Start starts a new one, with a history of its own.
TEST_F(GatewayWithServerTest, SurvivesASilentAndAClosedServer) {
  ServerPid = FindServerPid();
  ASSERT_GT(ServerPid, 0);
  const std::size_t histories = Browser->OfType("history").size();
  kill(ServerPid, SIGSTOP);
  Browser->Send({{"type", "command"}, {"code", 10011}, {"id", 1}});
  ASSERT_TRUE(Eventually([&] { return Browser->Reply(1).has_value(); }, 10000));
  EXPECT_EQ((*Browser->Reply(1))["type"].toString(), "nack");
  EXPECT_TRUE((*Browser->Reply(1))["reason"].toString().contains("no reply"));
  EXPECT_TRUE(Eventually([&] { return LastServerState() == "not-answering"; }));
  kill(ServerPid, SIGCONT);
  ASSERT_TRUE(Eventually([&] { return LastServerState() == "connected"; }, 15000));
  ServerPid = -1;
  // The same server again: its run and its history go on.
  EXPECT_EQ(Browser->OfType("history").size(), histories);

  Browser->Send({{"type", "command"}, {"code", 10013}, {"id", 2}});
  ASSERT_TRUE(Eventually([&] { return LastServerState() == "closed"; }, 15000));
  EXPECT_TRUE(Browser->OfType("server").back()["canStart"].toBool());
  Browser->Send({{"type", "start"}, {"id", 3}});
  ASSERT_TRUE(Eventually([&] { return Browser->Reply(3).has_value(); }));
  EXPECT_EQ((*Browser->Reply(3))["type"].toString(), "ack");
  EXPECT_TRUE(Eventually([&] { return LastServerState() == "connected"; }, 15000));
  // A new server: a new history, in place of the old one.
  ASSERT_TRUE(Eventually([&] { return Browser->OfType("history").size() == histories + 1; }));
  EXPECT_NE(Browser->OfType("history").back()["run"], Browser->OfType("history").front()["run"]);
}

}  // namespace
}  // namespace vormel
