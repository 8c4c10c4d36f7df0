#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <cstring>
#include <memory>
#include <string>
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

// The server shall hold at most 64 connections: the next one is told so and closed, and a
// place that frees up can be taken again.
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
  EXPECT_EQ(Connections(), kDdeMaxConnections);

  clients.pop_back();
  ASSERT_TRUE(Eventually([&] { return Connections() == kDdeMaxConnections - 1; }));
  TDdeClient later(kReplyMs);
  EXPECT_TRUE(later.Connect(kService, kTopic).Ok());
}

// A plain socket for a client that never reads what it is sent.
class TDeafClient {
 public:
  explicit TDeafClient(const QString& path) : FSocket(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    FConnected = ::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TDeafClient() { ::close(FSocket); }

  bool Connected() const { return FConnected; }
  bool Send(const QByteArray& line) {
    return ::send(FSocket, line.constData(), line.size(), MSG_NOSIGNAL) == line.size();
  }

 private:
  const int FSocket;
  bool FConnected = false;
};

// A client that lets more than 16 MiB pile up unread shall be closed and reported in one
// error log line, while an advised client that reads gets every update as it is set.
TEST_F(DdeLimitsTest, ClientThatDoesNotReadIsClosedWithoutHoldingUpOthers) {
  TDeafClient deaf(DdeSocketPath(kService, Dir.path()));
  ASSERT_TRUE(deaf.Connected());
  ASSERT_TRUE(deaf.Send(EncodeDdeMessage({{"op", "connect"}, {"topic", kTopic}}) +
                        EncodeDdeMessage({{"op", "advise"}, {"item", "ItemBlockSO"}})));
  TDdeClient reader(kReplyMs);
  Open(reader);
  ASSERT_TRUE(reader.Advise("ItemBlockSO").Ok());
  ASSERT_TRUE(Eventually([&] { return AdviseLinks("ItemBlockSO") == 2; }));

  const std::string block(512 * 1024, '7');
  const int publications = 2 * static_cast<int>(kDdeMaxUnsentBytes / block.size());
  for (int i = 0; i < publications; ++i) {
    const std::string text = block + std::to_string(i);
    SetText("ItemBlockSO", text);
    const auto update = reader.NextUpdate(kReplyMs);
    ASSERT_TRUE(update.has_value()) << "update " << i << " did not come";
    ASSERT_EQ(update->Data, QString::fromStdString(text) + "\r\n");
  }
  EXPECT_EQ(AdviseLinks("ItemBlockSO"), 1u);
  EXPECT_EQ(Connections(), 1);
  const std::vector<std::string> log = ErrorLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("16 MiB"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace vormel
