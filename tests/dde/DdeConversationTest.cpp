#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <string>
#include <utility>
#include <vector>

#include "dde/DdeProtocol.h"
#include "tests/dde/DdeFixture.h"

namespace vormel {
namespace {

constexpr int kReplyMs = 5000;

QByteArray Line(const char* json) {
  return QByteArray(json) + '\n';
}

std::string Json(const QJsonObject& message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
}

class DdeConversationTest : public DdeFixture {
 protected:
  // The next message, which must be there.
  QJsonObject Next(TDdeClient& client) {
    const auto message = client.ReadMessage(kReplyMs);
    EXPECT_TRUE(message.has_value()) << "no message within the time limit";
    return message.value_or(QJsonObject{});
  }

  // Requests item and expects the data reply as the very next message: replies come in
  // request order, so every message sent to the client before it has arrived by then.
  QString RequestWithNothingBefore(TDdeClient& client, const QString& item) {
    client.SendLine(EncodeDdeMessage({{"op", "request"}, {"item", item}}));
    const QJsonObject reply = Next(client);
    EXPECT_EQ(reply.value("op").toString(), "data") << Json(reply);
    return reply.value("data").toString();
  }
};

struct TErrorCase {
  const char* Name;
  bool OpenFirst;  // the line goes to an open conversation
  QByteArray Line;
  const char* Op;
  const char* Error;
  bool EchoesId;
  bool StaysOpen;
};

// The server shall answer every malformed or unservable line with an error (or a nack for a
// poke) that names the problem, the item where there is one, and the request's id, and shall
// keep the connection open for further requests, except when the topic is unknown.
TEST_F(DdeConversationTest, AnswersEveryFaultyLineWithAReadableError) {
  const std::vector<TErrorCase> cases = {
      {"not JSON", true, Line("hello"), "error", "bad-request", false, true},
      {"invalid UTF-8", true, Line("\xff\xfe{"), "error", "bad-request", false, true},
      {"empty line", true, Line(""), "error", "bad-request", false, true},
      {"array", true, Line(R"([{"op":"request","item":"SrvMsg"}])"), "error", "bad-request", false,
       true},
      {"string", true, Line(R"("request")"), "error", "bad-request", false, true},
      {"deep nesting", true, QByteArray(5000, '[') + '\n', "error", "bad-request", false, true},
      {"unknown op", true, Line(R"({"op":"subscribe","item":"SrvMsg","id":1})"), "error",
       "bad-request", true, true},
      {"op not a string", true, Line(R"({"op":7,"id":1})"), "error", "bad-request", true, true},
      {"no op", true, Line(R"({"item":"SrvMsg","id":1})"), "error", "bad-request", true, true},
      {"no item", true, Line(R"({"op":"request","id":1})"), "error", "bad-request", true, true},
      {"item not a string", true, Line(R"({"op":"advise","item":["SrvMsg"],"id":1})"), "error",
       "bad-request", true, true},
      {"no data", true, Line(R"({"op":"poke","item":"SrvMsg","id":1})"), "error", "bad-request",
       true, true},
      {"data not a string", true, Line(R"({"op":"poke","item":"SrvMsg","data":5,"id":1})"), "error",
       "bad-request", true, true},
      {"no command", true, Line(R"({"op":"execute","id":1})"), "error", "bad-request", true, true},
      {"interval not a number", true,
       Line(R"({"op":"advise","item":"SrvMsg","interval_ms":"100","id":1})"), "error",
       "bad-request", true, true},
      {"negative interval", true,
       Line(R"({"op":"advise","item":"SrvMsg","interval_ms":-1,"id":1})"), "error", "bad-request",
       true, true},
      {"interval in fractions", true,
       Line(R"({"op":"advise","item":"SrvMsg","interval_ms":2.5,"id":1})"), "error", "bad-request",
       true, true},
      {"interval over an hour", true,
       Line(R"({"op":"advise","item":"SrvMsg","interval_ms":3600001,"id":1})"), "error",
       "bad-request", true, true},
      {"format not a string", true, Line(R"({"op":"request","item":"SrvMsg","format":1,"id":1})"),
       "error", "bad-request", true, true},
      {"topic not a string", false, Line(R"({"op":"connect","topic":null,"id":1})"), "error",
       "bad-request", true, true},
      {"request before connect", false, Line(R"({"op":"request","item":"SrvMsg","id":1})"), "error",
       "bad-request", true, true},
      {"second connect", true, Line(R"({"op":"connect","topic":"VormelDdeServerConv","id":1})"),
       "error", "bad-request", true, true},
      {"unknown item", true, Line(R"({"op":"request","item":"NoSuchItem","id":1})"), "error",
       "no-such-item", true, true},
      {"item in other case", true, Line(R"({"op":"request","item":"srvmsg","id":1})"), "error",
       "no-such-item", true, true},
      {"item of another topic", true, Line(R"({"op":"advise","item":"Only","id":1})"), "error",
       "no-such-item", true, true},
      {"poke to unknown item", true, Line(R"({"op":"poke","item":"Nope","data":"x","id":1})"),
       "error", "no-such-item", true, true},
      {"request in other format", true,
       Line(R"({"op":"request","item":"SrvMsg","format":"rtf","id":1})"), "error",
       "format-not-supported", true, true},
      {"advise in other format", true,
       Line(R"({"op":"advise","item":"SrvMsg","format":"bitmap","id":1})"), "error",
       "format-not-supported", true, true},
      {"poke in other format", true,
       Line(R"({"op":"poke","item":"SrvMsg","data":"x","format":"html","id":1})"), "nack",
       "format-not-supported", true, true},
      {"poke to a published item", true,
       Line(R"({"op":"poke","item":"ItemBlockPO","data":"9999\r\nFAKE","id":1})"), "nack",
       "not-pokeable", true, true},
      {"unknown topic", false, Line(R"({"op":"connect","topic":"Elsewhere","id":1})"), "error",
       "no-such-topic", true, false},
  };
  const QJsonObject connect{{"op", "connect"}, {"topic", kTopic}};
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDdeClient client(kReplyMs);
    ASSERT_TRUE(client.ConnectSocket(kService));
    if (c.OpenFirst) {
      ASSERT_TRUE(client.Call(connect).Ok());
    }
    client.SendLine(c.Line);
    const QJsonObject reply = Next(client);
    EXPECT_EQ(reply.value("op").toString(), c.Op) << Json(reply);
    EXPECT_EQ(reply.value("error").toString(), c.Error) << Json(reply);
    EXPECT_FALSE(reply.value("message").toString().isEmpty()) << Json(reply);
    EXPECT_EQ(reply.value("id"), c.EchoesId ? QJsonValue(1) : QJsonValue(QJsonValue::Undefined));
    const bool aboutAnItem = std::string_view(c.Error) == "no-such-item" ||
                             std::string_view(c.Error) == "format-not-supported" ||
                             std::string_view(c.Error) == "not-pokeable";
    EXPECT_EQ(reply.contains("item"), aboutAnItem) << Json(reply);
    if (c.StaysOpen) {
      if (!c.OpenFirst) {
        ASSERT_TRUE(client.Call(connect).Ok());
      }
      EXPECT_TRUE(client.Request("SrvMsg").Ok());
    } else {
      EXPECT_FALSE(client.ReadMessage(kReplyMs).has_value());
      EXPECT_FALSE(client.IsConnected());
    }
  }
}

// A request, poke or advise in a format other than text shall change nothing: neither the
// item's lines nor its advise links.
TEST_F(DdeConversationTest, OtherFormatsChangeNothing) {
  TDdeClient client(kReplyMs);
  Open(client);
  SetText("SrvMsg", "before");
  EXPECT_EQ(
      client.Call({{"op", "poke"}, {"item", "SrvMsg"}, {"data", "x"}, {"format", "html"}}).Error(),
      "format-not-supported");
  EXPECT_EQ(Lines("SrvMsg"), std::vector<std::string>{"before"});
  EXPECT_EQ(client.Call({{"op", "advise"}, {"item", "SrvMsg"}, {"format", "rtf"}}).Error(),
            "format-not-supported");
  EXPECT_EQ(AdviseLinks("SrvMsg"), 0u);
}

// Poked data shall become the item's lines, split at CR, LF or CR LF, and a client shall
// receive every line followed by CR LF (the spare topic's item keeps what is poked).
TEST_F(DdeConversationTest, PokedDataIsSplitIntoLines) {
  struct TCase {
    const char* Poked;
    std::vector<std::string> Lines;
    const char* Received;
  };
  const std::vector<TCase> cases = {
      {"CMD10010", {"CMD10010"}, "CMD10010\r\n"},
      {"a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
      {"a\rb\nc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
      {"a\r\n", {"a"}, "a\r\n"},
      {"a\n\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"a\n\r", {"a", ""}, "a\r\n\r\n"},
      {"\r\r\n", {"", ""}, "\r\n\r\n"},
      {"", {}, ""},
      {"Reaktor v provozu \xc2\xb0\x43",
       {"Reaktor v provozu \xc2\xb0\x43"},
       "Reaktor v provozu \xc2\xb0\x43\r\n"},
  };
  TDdeClient client(kReplyMs);
  Open(client, kSpareTopic);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Poked);
    ASSERT_TRUE(client.Poke(kSpareItem, QString::fromUtf8(c.Poked)).Ok());
    EXPECT_EQ(Lines(kSpareItem.toStdString()), c.Lines);
    EXPECT_EQ(client.Request(kSpareItem).Data(), QString::fromUtf8(c.Received));
  }
}

// An item without a poke handler (every published item) shall refuse a poke with a nack that
// names it, and keep its text: its advise links get no update, the handlers are not run.
TEST_F(DdeConversationTest, ItemsWithoutAPokeHandlerTakeNoPokes) {
  TDdeClient poker(kReplyMs);
  TDdeClient advised(kReplyMs);
  Open(poker);
  Open(advised);
  for (const std::string& name : kPublishedItems) {
    SCOPED_TRACE(name);
    const QString item = QString::fromStdString(name);
    SetText(name, "published");
    ASSERT_TRUE(advised.Advise(item).Ok());

    const TDdeReply reply = poker.Poke(item, "9999\r\nFAKE");
    EXPECT_EQ(reply.Message.value("op").toString(), "nack");
    EXPECT_EQ(reply.Message.value("item").toString(), item);
    EXPECT_EQ(reply.Error(), "not-pokeable");
    EXPECT_EQ(reply.Text(), "item \"" + item + "\" takes no pokes: it is published by the server");
    EXPECT_EQ(Lines(name), std::vector<std::string>{"published"});
    // Replies come in request order: an update sent for the poke would arrive before the data.
    EXPECT_EQ(RequestWithNothingBefore(advised, item), "published\r\n");
  }
  EXPECT_TRUE(Pokes().empty());
}

// A text set by the program shall stay one line, even with CR LF inside, and arrive with one
// CR LF added; an item starts with its initial text as one line.
TEST_F(DdeConversationTest, SetTextIsOneLineFollowedByCrLf) {
  TDdeClient client(kReplyMs);
  Open(client);
  EXPECT_EQ(client.Request(kCommandItem).Data(), "COMMAND10010\r\n");
  EXPECT_EQ(client.Request("ItemBlockTO").Data(), "\r\n");
  for (const char* text : {"", "15.70", "false\r\n6\r\n1.0"}) {
    SCOPED_TRACE(text);
    SetText("ItemBlockOthers", text);
    EXPECT_EQ(Lines("ItemBlockOthers"), std::vector<std::string>{text});
    EXPECT_EQ(client.Request("ItemBlockOthers").Data(), QString(text) + "\r\n");
  }
}

// Topic names shall match whatever their case, and the reply shall carry the topic's own
// spelling; each topic shall serve its own items only.
TEST_F(DdeConversationTest, TopicsMatchRegardlessOfCase) {
  struct TCase {
    QString Asked;
    QString Spelling;
    const char* Item;
  };
  const std::vector<TCase> cases = {
      {"VormelDdeServerConv", "VormelDdeServerConv", "SrvMsg"},
      {"vormelddeserverconv", "VormelDdeServerConv", "SrvMsg"},
      {"VORMELDDESERVERCONV", "VormelDdeServerConv", "SrvMsg"},
      {"sPARE", "Spare", "Only"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Asked.toStdString());
    TDdeClient client(kReplyMs);
    const TDdeReply reply = client.Connect(kService, c.Asked);
    ASSERT_TRUE(reply.Ok()) << Json(reply.Message);
    EXPECT_EQ(reply.Message.value("op").toString(), "connected");
    EXPECT_EQ(reply.Message.value("topic").toString(), c.Spelling);
    EXPECT_EQ(reply.Message.value("service").toString(), kService);
    EXPECT_TRUE(client.Request(c.Item).Ok());
  }
  TDdeClient spare(kReplyMs);
  Open(spare, kSpareTopic);
  EXPECT_EQ(spare.Request(kCommandItem).Error(), "no-such-item");
}

// An advise link shall bring every text set on the item, also an unchanged one, to the
// advised client only, until it unadvises.
TEST_F(DdeConversationTest, AdviseBringsEveryTextUntilUnadvised) {
  TDdeClient advised(kReplyMs);
  TDdeClient other(kReplyMs);
  Open(advised);
  Open(other);
  const TDdeReply ack = advised.Advise("CalcTimeMs");
  ASSERT_TRUE(ack.Ok());
  EXPECT_EQ(ack.Message.value("item").toString(), "CalcTimeMs");
  ASSERT_TRUE(advised.Advise("CalcTimeMs").Ok()) << "a second advise keeps one link";
  EXPECT_EQ(AdviseLinks("CalcTimeMs"), 1u);

  SetText("CalcTimeMs", "3725500");
  SetText("CalcTimeMs", "3725500");
  SetText("RealTime", "00:01:02");
  for (int i = 0; i < 2; ++i) {
    const auto update = advised.NextUpdate(kReplyMs);
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->Item, "CalcTimeMs");
    EXPECT_EQ(update->Data, "3725500\r\n");
  }
  EXPECT_EQ(RequestWithNothingBefore(advised, "SrvMsg"), "\r\n");
  EXPECT_EQ(RequestWithNothingBefore(other, "SrvMsg"), "\r\n");

  ASSERT_TRUE(advised.Unadvise("CalcTimeMs").Ok());
  SetText("CalcTimeMs", "3726500");
  EXPECT_EQ(RequestWithNothingBefore(advised, "SrvMsg"), "\r\n");
}

// A poke shall notify the item's advise links with the poked text before the poke handler
// runs, so an advised client sees the poked text, then what the handler set, then the ack.
// An advise with an interval shall bring at most one update per interval for the link, the
// latest text, sent when the interval ends; an event item's updates all come at once, in
// order; advising again without an interval brings every update again.
TEST_F(DdeConversationTest, AdviseWithAnIntervalBringsTheLatestTextPerInterval) {
  constexpr int kIntervalMs = 150;
  TDdeClient client(kReplyMs);
  Open(client);
  for (const char* item : {"ItemBlockSO", "SrvMsg"}) {
    ASSERT_TRUE(client.Call({{"op", "advise"}, {"item", item}, {"interval_ms", kIntervalMs}}).Ok());
  }
  const auto batch = [](int first, int last) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (int i = first; i <= last; ++i) {
      texts.emplace_back("ItemBlockSO", "SO " + std::to_string(i));
      if (i % 10 == 0) texts.emplace_back("SrvMsg", "message " + std::to_string(i));
    }
    return texts;
  };
  const auto updates = [&](int count) {
    std::vector<std::pair<QString, QString>> received;
    while (static_cast<int>(received.size()) < count) {
      const auto update = client.NextUpdate(kReplyMs);
      if (!update) break;
      received.emplace_back(update->Item, update->Data);
    }
    return received;
  };
  using TUpdates = std::vector<std::pair<QString, QString>>;

  QElapsedTimer clock;
  clock.start();
  SetTexts(batch(1, 30));
  EXPECT_EQ(updates(4), (TUpdates{{"SrvMsg", "message 10\r\n"},
                                  {"SrvMsg", "message 20\r\n"},
                                  {"SrvMsg", "message 30\r\n"},
                                  {"ItemBlockSO", "SO 30\r\n"}}));
  const qint64 firstAt = clock.elapsed();
  EXPECT_GE(firstAt, kIntervalMs - 5) << "the update did not wait for the interval's end";
  SetTexts(batch(31, 35));
  EXPECT_EQ(updates(1), (TUpdates{{"ItemBlockSO", "SO 35\r\n"}}));
  EXPECT_GE(clock.elapsed() - firstAt, kIntervalMs - 5) << "two updates within one interval";

  ASSERT_TRUE(client.Advise("ItemBlockSO").Ok());
  SetTexts(batch(36, 37));
  EXPECT_EQ(updates(2), (TUpdates{{"ItemBlockSO", "SO 36\r\n"}, {"ItemBlockSO", "SO 37\r\n"}}));
}

TEST_F(DdeConversationTest, PokeNotifiesBeforeTheHandlerAndIsAnsweredLast) {
  TDdeClient poker(kReplyMs);
  TDdeClient watcher(kReplyMs);
  Open(poker);
  Open(watcher);
  ASSERT_TRUE(poker.Advise(kCommandItem).Ok());
  ASSERT_TRUE(watcher.Advise(kCommandItem).Ok());

  poker.SendLine(
      EncodeDdeMessage({{"op", "poke"}, {"item", kCommandItem}, {"data", "CMD10010"}, {"id", 5}}));
  const std::vector<QJsonObject> expected = {
      {{"op", "update"}, {"item", kCommandItem}, {"data", "CMD10010\r\n"}},
      {{"op", "update"}, {"item", kCommandItem}, {"data", "\r\n"}},
      {{"op", "ack"}, {"item", kCommandItem}, {"id", 5}},
  };
  for (const QJsonObject& message : expected)
    EXPECT_EQ(Next(poker), message);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Next(watcher), expected[i]);
  EXPECT_EQ(Pokes(), std::vector<std::vector<std::string>>{{"CMD10010"}});
}

// A poke the handler refuses shall be answered with a nack carrying the handler's reason;
// the poke itself has happened by then.
TEST_F(DdeConversationTest, RefusedPokeIsNackedWithTheReason) {
  TDdeClient client(kReplyMs);
  Open(client);
  const TDdeReply reply = client.Poke(kCommandItem, "CMDx1");
  EXPECT_EQ(reply.Message.value("op").toString(), "nack");
  EXPECT_EQ(reply.Message.value("item").toString(), kCommandItem);
  EXPECT_EQ(reply.Error(), "refused");
  EXPECT_EQ(reply.Text(), "'x1' is not a valid integer value");
  EXPECT_EQ(Pokes(), std::vector<std::vector<std::string>>{{"CMDx1"}});
  EXPECT_EQ(client.Request(kCommandItem).Data(), "\r\n");
}

// An execute shall be acknowledged, reach the topic's handler, and do nothing on a topic
// without one.
TEST_F(DdeConversationTest, ExecuteIsAcknowledged) {
  TDdeClient client(kReplyMs);
  Open(client);
  EXPECT_EQ(client.Execute("[Run]").Message, (QJsonObject{{"op", "ack"}}));
  EXPECT_EQ(Executes(), std::vector<std::string>{"[Run]"});
  TDdeClient spare(kReplyMs);
  Open(spare, kSpareTopic);
  EXPECT_TRUE(spare.Execute("[Run]").Ok());
  EXPECT_EQ(Executes().size(), 1u);
}

// Any JSON value given as "id" shall come back unchanged in the reply.
TEST_F(DdeConversationTest, RepliesCarryTheRequestsId) {
  const std::vector<QJsonValue> ids = {QJsonValue(7),
                                       QJsonValue(2.5),
                                       QJsonValue("abc"),
                                       QJsonValue(QJsonValue::Null),
                                       QJsonValue(QJsonArray{1, "x"}),
                                       QJsonValue(QJsonObject{{"n", true}})};
  const std::vector<QJsonObject> requests = {
      {{"op", "connect"}, {"topic", kTopic}},
      {{"op", "request"}, {"item", "SrvMsg"}},
      {{"op", "poke"}, {"item", "SrvMsg"}, {"data", "x"}},
      {{"op", "advise"}, {"item", "NoSuchItem"}},
      {{"op", "execute"}, {"command", "[Run]"}},
  };
  for (const QJsonValue& id : ids) {
    SCOPED_TRACE(QJsonDocument(QJsonArray{id}).toJson().toStdString());
    TDdeClient client(kReplyMs);
    ASSERT_TRUE(client.ConnectSocket(kService));
    for (QJsonObject request : requests) {
      request.insert("id", id);
      EXPECT_EQ(client.Call(request).Message.value("id"), id) << Json(request);
    }
  }
}

// A client that goes away shall lose its advise links while the others keep theirs.
TEST_F(DdeConversationTest, DisconnectDropsTheAdviseLinks) {
  TDdeClient staying(kReplyMs);
  Open(staying);
  ASSERT_TRUE(staying.Advise("SrvMsg").Ok());
  {
    TDdeClient leaving(kReplyMs);
    Open(leaving);
    ASSERT_TRUE(leaving.Advise("SrvMsg").Ok());
    ASSERT_TRUE(leaving.Advise("RealTime").Ok());
    EXPECT_EQ(AdviseLinks("SrvMsg"), 2u);
  }
  EXPECT_TRUE(Eventually([&] { return Connections() == 1; }));
  EXPECT_EQ(AdviseLinks("SrvMsg"), 1u);
  EXPECT_EQ(AdviseLinks("RealTime"), 0u);
  SetText("SrvMsg", "after");
  const auto update = staying.NextUpdate(kReplyMs);
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(update->Data, "after\r\n");
}

}  // namespace
}  // namespace vormel
