#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <poll.h>

#include <QFile>
#include <QJsonDocument>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dde/DdeProtocol.h"
#include "tests/dde/DdeFixture.h"

namespace vormel {
namespace {

constexpr int kReplyMs = 5000;

using DdeLimitsTest = DdeFixture;

// A request line of exactly length bytes (without its line feed), padded with blanks.
QByteArray RequestOfLength(qsizetype length) {
  QByteArray line = R"({"op":"request","item":"SrvMsg"})";
  line.append(QByteArray(length - line.size(), ' '));
  return line;
}

// The server shall serve lines of up to 1 MiB and close, after an error, a connection whose
// line grows longer, whether or not its end has arrived.
TEST_F(DdeLimitsTest, LinesLongerThanOneMebibyteCloseTheConnection) {
  struct TCase {
    const char* Name;
    QByteArray Sent;
    bool Served;
  };
  const std::vector<TCase> cases = {
      {"exactly 1 MiB", RequestOfLength(kDdeMaxLineBytes) + '\n', true},
      {"1 MiB and one byte", RequestOfLength(kDdeMaxLineBytes + 1) + '\n', false},
      {"no end yet", QByteArray(kDdeMaxLineBytes + 1, ' '), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDdeClient client(kReplyMs);
    Open(client);
    client.SendLine(c.Sent);
    const auto reply = client.ReadMessage(kReplyMs);
    ASSERT_TRUE(reply.has_value());
    if (c.Served) {
      EXPECT_EQ(reply->value("op").toString(), "data");
      EXPECT_TRUE(client.Request("SrvMsg").Ok());
    } else {
      EXPECT_EQ(reply->value("error").toString(), "line-too-long");
      EXPECT_FALSE(reply->value("message").toString().isEmpty());
      EXPECT_FALSE(client.ReadMessage(kReplyMs).has_value());
      EXPECT_FALSE(client.IsConnected());
    }
  }
}

// The server shall hold at most 64 connections: the next one is told so in answer to its
// connect, or after a moment when it sends nothing, and closed; a place that frees up can be
// taken again.
TEST_F(DdeLimitsTest, SixtyFifthConnectionIsRefused) {
  std::vector<std::unique_ptr<TDdeClient>> clients;
  for (int i = 0; i < kDdeMaxConnections; ++i) {
    clients.push_back(std::make_unique<TDdeClient>(kReplyMs));
    Open(*clients.back());
  }
  TDdeClient refused(kReplyMs);
  const TDdeReply reply = refused.Connect(kService, kTopic);
  EXPECT_EQ(reply.Error(), "too-many-connections");
  EXPECT_FALSE(reply.Text().isEmpty());
  EXPECT_FALSE(refused.ReadMessage(kReplyMs).has_value());
  EXPECT_FALSE(refused.IsConnected());
  TDdeClient silent(kReplyMs);
  ASSERT_TRUE(silent.ConnectSocket(kService));
  const auto told = silent.ReadMessage(kReplyMs);
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->value("error").toString(), "too-many-connections");
  EXPECT_FALSE(silent.ReadMessage(kReplyMs).has_value());
  EXPECT_EQ(Connections(), kDdeMaxConnections);

  clients.pop_back();
  ASSERT_TRUE(Eventually([&] { return Connections() == kDdeMaxConnections - 1; }));
  TDdeClient later(kReplyMs);
  EXPECT_TRUE(later.Connect(kService, kTopic).Ok());
}

// A plain socket for a client that reads only when and as much as the test says: one line at
// a time, or nothing at all.
class TRawClient {
 public:
  explicit TRawClient(const QString& path) : FSocket(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    FConnected = ::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TRawClient() { ::close(FSocket); }

  bool Connected() const { return FConnected; }
  bool Send(const QByteArray& line) {
    return ::send(FSocket, line.constData(), line.size(), MSG_NOSIGNAL) == line.size();
  }
  // The next message line (without its line feed), read byte by byte so that nothing after it
  // leaves the socket; nothing when none is complete within timeoutMs or the server hung up.
  std::optional<QByteArray> ReadLine(int timeoutMs) {
    QByteArray line;
    for (char c; ReadByte(c, timeoutMs);) {
      if (c == '\n') return line;
      line.append(c);
    }
    return std::nullopt;
  }
  std::optional<QJsonObject> ReadMessage(int timeoutMs) {
    const auto line = ReadLine(timeoutMs);
    if (!line) return std::nullopt;
    return QJsonDocument::fromJson(*line).object();
  }

 private:
  bool ReadByte(char& c, int timeoutMs) {
    pollfd ready{FSocket, POLLIN, 0};
    return ::poll(&ready, 1, timeoutMs) == 1 && ::recv(FSocket, &c, 1, 0) == 1;
  }

  const int FSocket;
  bool FConnected = false;
};

// What cannot be coalesced (the updates of an event item) shall close a client that lets more
// than 16 MiB of it pile up unread, with one error log line; the updates of an ordinary item
// wait coalesced to the latest, so that such a client stays with little memory held for it.
// A client that reads gets every update as it is set in both cases.
TEST_F(DdeLimitsTest, ClientThatDoesNotReadIsClosedOnlyForWhatCannotBeCoalesced) {
  struct TCase {
    const char* Item;
    bool Closed;
  };
  const std::vector<TCase> cases = {{"SrvMsg", true}, {"ItemBlockSO", false}};
  const std::string block(512 * 1024, '7');
  const int publications = 2 * static_cast<int>(kDdeMaxUnsentBytes / block.size());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    const std::size_t logged = ErrorLog().size();
    TRawClient deaf(DdeSocketPath(kService, Dir.path()));
    ASSERT_TRUE(deaf.Connected());
    ASSERT_TRUE(deaf.Send(EncodeDdeMessage({{"op", "connect"}, {"topic", kTopic}}) +
                          EncodeDdeMessage({{"op", "advise"}, {"item", c.Item}})));
    TDdeClient reader(kReplyMs);
    Open(reader);
    ASSERT_TRUE(reader.Advise(c.Item).Ok());
    ASSERT_TRUE(Eventually([&] { return AdviseLinks(c.Item) == 2; }));

    qint64 mostUnsent = 0;
    for (int i = 0; i < publications; ++i) {
      const std::string text = block + std::to_string(i);
      SetText(c.Item, text);
      const auto update = reader.NextUpdate(kReplyMs);
      ASSERT_TRUE(update.has_value()) << "update " << i << " did not come";
      ASSERT_EQ(update->Data, QString::fromStdString(text) + "\r\n");
      mostUnsent = std::max(mostUnsent, UnsentBytes());
    }
    const std::vector<std::string> all = ErrorLog();
    const std::vector<std::string> log(all.begin() + static_cast<std::ptrdiff_t>(logged),
                                       all.end());
    if (c.Closed) {
      EXPECT_EQ(AdviseLinks(c.Item), 1u);
      EXPECT_EQ(Connections(), 1);
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find("16 MiB"), std::string::npos) << log[0];
    } else {
      EXPECT_EQ(AdviseLinks(c.Item), 2u);
      EXPECT_EQ(Connections(), 2);
      EXPECT_TRUE(log.empty());
      // The socket's backlog, one coalesced update and the line being written.
      EXPECT_LT(mostUnsent, 4 * static_cast<qint64>(block.size()));
    }
  }
}

// The texts of one publication: the published items but the message item, each with a text as
// long as the simulator's blocks, told apart by second and publication.
std::vector<std::pair<std::string, std::string>> Publication(int second, int number) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const std::string& item : kPublishedItems) {
    if (item == "SrvMsg") continue;
    texts.emplace_back(item, item + " " + std::to_string(second) + "." + std::to_string(number) +
                                 std::string(200, '0'));
  }
  return texts;
}

// A client that reads one update a second shall stay connected through a whole idle minute,
// with little memory held for it, receive every server message in order and, once it reads
// on, the latest text of every item. The minute is played fast: each of its seconds is an
// idle second's worth of publications (95, about 860 updates) set at once, then one read.
TEST_F(DdeLimitsTest, SlowReaderStaysThroughAnIdleMinuteAndGetsEveryMessage) {
  constexpr int kSeconds = 60;
  constexpr int kPublicationsPerSecond = 95;
  constexpr int kSecondsPerMessage = 5;
  TRawClient slow(DdeSocketPath(kService, Dir.path()));
  ASSERT_TRUE(slow.Connected());
  QByteArray opening = EncodeDdeMessage({{"op", "connect"}, {"topic", kTopic}});
  for (const std::string& item : kPublishedItems)
    opening += EncodeDdeMessage({{"op", "advise"}, {"item", QString::fromStdString(item)}});
  ASSERT_TRUE(slow.Send(opening));
  for (std::size_t reply = 0; reply <= kPublishedItems.size(); ++reply)
    ASSERT_TRUE(slow.ReadLine(kReplyMs).has_value());

  std::vector<QString> messages;
  qint64 mostUnsent = 0;
  for (int second = 0; second < kSeconds; ++second) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (int number = 0; number < kPublicationsPerSecond; ++number) {
      const auto publication = Publication(second, number);
      texts.insert(texts.end(), publication.begin(), publication.end());
    }
    if (second % kSecondsPerMessage == 0) {
      messages.push_back(QStringLiteral("message of second %1").arg(second));
      texts.emplace_back("SrvMsg", messages.back().toStdString());
    }
    SetTexts(texts);
    mostUnsent = std::max(mostUnsent, UnsentBytes());
    ASSERT_TRUE(slow.ReadLine(kReplyMs).has_value()) << "second " << second;
  }
  EXPECT_EQ(Connections(), 1);
  EXPECT_TRUE(ErrorLog().empty());
  // Without coalescing the minute leaves about 18 MB waiting (and the client closed at 16 MiB).
  EXPECT_LT(mostUnsent, 256 * 1024);

  std::map<QString, QString> latest;
  for (const auto& [item, text] : Publication(kSeconds - 1, kPublicationsPerSecond - 1))
    latest[QString::fromStdString(item)] = QString::fromStdString(text) + "\r\n";
  std::map<QString, QString> received;
  std::vector<QString> receivedMessages;
  while (received != latest) {
    const auto update = slow.ReadMessage(kReplyMs);
    ASSERT_TRUE(update.has_value()) << "the latest texts did not all come";
    const QString item = update->value("item").toString();
    const QString data = update->value("data").toString();
    if (item == "SrvMsg") {
      receivedMessages.push_back(data.chopped(2));
    } else {
      received[item] = data;
    }
  }
  EXPECT_EQ(receivedMessages, messages);
}

// A connection that has not sent connect within the server's time shall be told so and
// closed, so that silent sockets cannot hold the places; one that opened its conversation in
// time stays.
TEST_F(DdeLimitsTest, ConnectionWithoutConnectIsClosedInTime) {
  constexpr int kConnectTimeoutMs = 200;
  SetConnectTimeout(kConnectTimeoutMs);
  struct TCase {
    const char* Name;
    QByteArray Sent;
    bool Refused;  // what was sent is answered with bad-request first
    bool Opens;
  };
  const std::vector<TCase> cases = {
      {"silent", "", false, false},
      {"half a line", R"({"op":"connect",)", false, false},
      {"a request first", EncodeDdeMessage({{"op", "request"}, {"item", "SrvMsg"}}), true, false},
      {"connect", EncodeDdeMessage({{"op", "connect"}, {"topic", kTopic}}), false, true},
  };
  std::vector<std::unique_ptr<TRawClient>> clients;
  for (const TCase& c : cases) {
    clients.push_back(std::make_unique<TRawClient>(DdeSocketPath(kService, Dir.path())));
    ASSERT_TRUE(clients.back()->Connected());
    ASSERT_TRUE(c.Sent.isEmpty() || clients.back()->Send(c.Sent));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    TRawClient& client = *clients[i];
    if (cases[i].Refused) {
      const auto refused = client.ReadMessage(kReplyMs);
      ASSERT_TRUE(refused.has_value());
      EXPECT_EQ(refused->value("error").toString(), "bad-request");
    }
    const auto reply = client.ReadMessage(kReplyMs);
    ASSERT_TRUE(reply.has_value());
    if (cases[i].Opens) {
      EXPECT_EQ(reply->value("op").toString(), "connected");
      EXPECT_FALSE(client.ReadLine(3 * kConnectTimeoutMs).has_value());
      ASSERT_TRUE(client.Send(EncodeDdeMessage({{"op", "request"}, {"item", "SrvMsg"}})));
      const auto data = client.ReadMessage(kReplyMs);
      ASSERT_TRUE(data.has_value());
      EXPECT_EQ(data->value("op").toString(), "data");
    } else {
      EXPECT_EQ(reply->value("error").toString(), "connect-timeout");
      EXPECT_FALSE(reply->value("message").toString().isEmpty());
      EXPECT_FALSE(client.ReadLine(kReplyMs).has_value()) << "the connection stayed open";
    }
  }
  EXPECT_EQ(Connections(), 1);
}

}  // namespace
}  // namespace vormel
