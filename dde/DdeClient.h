// A blocking client of a DDE service, for command-line tools and tests: opens a conversation,
// sends one message at a time and waits for its reply, and keeps the updates of advise links
// that arrive in between until they are asked for.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>
#include <deque>
#include <optional>

#include "dde/DdeDirectory.h"

namespace vormel {

// Error codes the client makes up itself when there is no reply from a server.
namespace DdeClientError {
inline constexpr char NoSuchService[] = "no-such-service";  // nothing answers on the socket
inline constexpr char NoReply[] = "no-reply";               // the reply did not come in time
inline constexpr char Disconnected[] = "disconnected";      // the server closed the connection
// The DDE directory or the process answering on the socket is not the user's own.
inline constexpr char Untrusted[] = "untrusted-service";
}  // namespace DdeClientError

// A server's reply, or one made up by the client with an error of DdeClientError.
struct TDdeReply {
  QJsonObject Message;

  bool Ok() const;        // connected, data or ack
  QString Error() const;  // the error code of an error or nack
  QString Text() const;   // the readable message of an error or nack
  QString Data() const;   // the data of a data reply
};

struct TDdeUpdate {
  QString Item;
  QString Data;
};

class TDdeClient {
 public:
  explicit TDdeClient(int replyTimeoutMs = 5000);

  // Connects to the service's socket in dir and opens a conversation on topic. Neither is
  // done when dir or the process on the socket is not the user's own (see SecureDdeDirectory).
  TDdeReply Connect(const QString& service, const QString& topic,
                    const QString& dir = DdeDirectory());

  TDdeReply Request(const QString& item);
  TDdeReply Poke(const QString& item, const QString& data);
  // intervalMs > 0: at most one update of the item per intervalMs, the latest text.
  TDdeReply Advise(const QString& item, int intervalMs = 0);
  TDdeReply Unadvise(const QString& item);
  TDdeReply Execute(const QString& command);

  // Sends one message and waits for the reply; updates that come first are kept.
  TDdeReply Call(const QJsonObject& message);

  // The oldest update not yet taken, waiting up to timeoutMs (-1: no limit) for one. Nothing
  // when the time is up or the server has gone (see IsConnected).
  std::optional<TDdeUpdate> NextUpdate(int timeoutMs);

  bool IsConnected() const;

  // The raw line level, for talking to a server in ways the calls above never would.
  // Connects to the service's socket, checked as Connect does, without opening a conversation.
  bool ConnectSocket(const QString& service, const QString& dir = DdeDirectory());
  void SendLine(const QByteArray& line);
  // The next message of any kind; nothing on timeout, disconnection or a line that is not a
  // JSON object.
  std::optional<QJsonObject> ReadMessage(int timeoutMs);

 private:
  // Connects to the service's socket once dir and the server are found trustworthy; else the
  // made-up reply saying why not.
  std::optional<TDdeReply> Reach(const QString& service, const QString& dir);
  std::optional<QByteArray> ReadLine(int timeoutMs);

  const int FReplyTimeoutMs;
  QLocalSocket FSocket;
  QByteArray FInput;
  std::deque<TDdeUpdate> FUpdates;
};

}  // namespace vormel
