#include "dde/DdeClient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include "dde/DdeProtocol.h"

namespace vormel {
namespace {

TDdeReply LocalError(const char* error, const QString& message) {
  return {DdeErrorMessage("error", QLatin1String(error), message)};
}

bool IsUpdate(const QJsonObject& message) {
  return message.value(QLatin1String("op")).toString() == QLatin1String("update");
}

}  // namespace

bool TDdeReply::Ok() const {
  const QString op = Message.value(QLatin1String("op")).toString();
  return op == QLatin1String("connected") || op == QLatin1String("data") ||
         op == QLatin1String("ack");
}

QString TDdeReply::Error() const {
  return Message.value(QLatin1String("error")).toString();
}

QString TDdeReply::Text() const {
  return Message.value(QLatin1String("message")).toString();
}

QString TDdeReply::Data() const {
  return Message.value(QLatin1String("data")).toString();
}

TDdeClient::TDdeClient(int replyTimeoutMs) : FReplyTimeoutMs(replyTimeoutMs) {}

TDdeReply TDdeClient::Connect(const QString& service, const QString& topic, const QString& dir) {
  if (auto failed = Reach(service, dir)) return *failed;
  return Call({{"op", QLatin1String("connect")}, {"topic", topic}});
}

TDdeReply TDdeClient::Request(const QString& item) {
  return Call({{"op", QLatin1String("request")}, {"item", item}});
}

TDdeReply TDdeClient::Poke(const QString& item, const QString& data) {
  return Call({{"op", QLatin1String("poke")}, {"item", item}, {"data", data}});
}

TDdeReply TDdeClient::Advise(const QString& item, int intervalMs) {
  QJsonObject advise{{"op", QLatin1String("advise")}, {"item", item}};
  if (intervalMs > 0) advise.insert(QLatin1String("interval_ms"), intervalMs);
  return Call(advise);
}

TDdeReply TDdeClient::Unadvise(const QString& item) {
  return Call({{"op", QLatin1String("unadvise")}, {"item", item}});
}

TDdeReply TDdeClient::Execute(const QString& command) {
  return Call({{"op", QLatin1String("execute")}, {"command", command}});
}

TDdeReply TDdeClient::Call(const QJsonObject& message) {
  SendLine(EncodeDdeMessage(message));
  const QDeadlineTimer deadline(FReplyTimeoutMs);
  while (auto reply = ReadMessage(static_cast<int>(deadline.remainingTime()))) {
    if (!IsUpdate(*reply)) return {*reply};
    FUpdates.push_back({reply->value(QLatin1String("item")).toString(),
                        reply->value(QLatin1String("data")).toString()});
  }
  if (!IsConnected())
    return LocalError(DdeClientError::Disconnected,
                      QStringLiteral("the server closed the connection"));
  return LocalError(DdeClientError::NoReply,
                    QStringLiteral("no reply within %1 ms").arg(FReplyTimeoutMs));
}

std::optional<TDdeUpdate> TDdeClient::NextUpdate(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (FUpdates.empty()) {
    const auto message = ReadMessage(static_cast<int>(deadline.remainingTime()));
    if (!message) return std::nullopt;
    if (IsUpdate(*message)) {
      FUpdates.push_back({message->value(QLatin1String("item")).toString(),
                          message->value(QLatin1String("data")).toString()});
    }
  }
  TDdeUpdate update = std::move(FUpdates.front());
  FUpdates.pop_front();
  return update;
}

bool TDdeClient::IsConnected() const {
  return FSocket.state() == QLocalSocket::ConnectedState;
}

bool TDdeClient::ConnectSocket(const QString& service, const QString& dir) {
  return !Reach(service, dir);
}

std::optional<TDdeReply> TDdeClient::Reach(const QString& service, const QString& dir) {
  if (auto problem = SecureDdeDirectory(dir))
    return LocalError(DdeClientError::Untrusted, QString::fromStdString(*problem));
  FSocket.connectToServer(DdeSocketPath(service, dir));
  if (!FSocket.waitForConnected(FReplyTimeoutMs)) {
    return LocalError(DdeClientError::NoSuchService,
                      QStringLiteral("no DDE service %1 answers in %2").arg(service, dir));
  }
  // Whoever else could put a socket here must not get our commands or feed us replies.
  if (auto problem = DdePeerProblem(FSocket.socketDescriptor())) {
    FSocket.abort();
    return LocalError(DdeClientError::Untrusted, QString::fromStdString(*problem));
  }
  return std::nullopt;
}

void TDdeClient::SendLine(const QByteArray& line) {
  FSocket.write(line);
  FSocket.flush();
}

std::optional<QJsonObject> TDdeClient::ReadMessage(int timeoutMs) {
  const auto line = ReadLine(timeoutMs);
  if (!line) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(*line);
  if (!document.isObject()) return std::nullopt;
  return document.object();
}

std::optional<QByteArray> TDdeClient::ReadLine(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    FInput.append(FSocket.readAll());
    const qsizetype end = FInput.indexOf('\n');
    if (end >= 0) {
      QByteArray line = FInput.first(end);
      FInput.remove(0, end + 1);
      return line;
    }
    if (!IsConnected() || deadline.hasExpired()) return std::nullopt;
    FSocket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  }
}

}  // namespace vormel
