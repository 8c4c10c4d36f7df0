#include "web/BrowserSession.h"

#include <QJsonDocument>
#include <QWebSocket>

namespace vormel {
namespace {

QByteArray Encode(const QJsonObject& frame) {
  return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

}  // namespace

TBrowserSession::TBrowserSession(QWebSocket* socket, TRole role, QObject* parent)
    : QObject(parent), FSocket(socket), FRole(role) {
  FSocket->setParent(this);
  FSocket->setMaxAllowedIncomingFrameSize(kMaxFrameBytes);
  FSocket->setMaxAllowedIncomingMessageSize(kMaxFrameBytes);
  FStateTimer.setSingleShot(true);
  // A coarse timer could add 5 % of the wait to held-back values that no newer publication
  // takes along.
  FStateTimer.setTimerType(Qt::PreciseTimer);
  FClock.start();
  connect(&FStateTimer, &QTimer::timeout, this, &TBrowserSession::Flush);
  connect(FSocket, &QWebSocket::textMessageReceived, this, &TBrowserSession::Read);
  connect(FSocket, &QWebSocket::binaryMessageReceived, this, [this] {
    Close(QWebSocketProtocol::CloseCodeDatatypeNotSupported,
          QStringLiteral("binary frames are not accepted"));
  });
  connect(FSocket, &QWebSocket::bytesWritten, this, &TBrowserSession::Flush);
  connect(FSocket, &QWebSocket::disconnected, this, [this] { emit Closed(this); });
}

TBrowserSession::~TBrowserSession() = default;

void TBrowserSession::Send(const QJsonObject& frame) {
  if (FClosing) return;
  FWaiting.push_back(Encode(frame));
  if (std::ssize(FWaiting) > kMaxWaitingFrames) {
    Close(QWebSocketProtocol::CloseCodePolicyViolated,
          QStringLiteral("the browser reads too slowly: over %1 messages wait for it")
              .arg(kMaxWaitingFrames));
    return;
  }
  Flush();
}

void TBrowserSession::AddState(const QJsonObject& values) {
  for (auto value = values.begin(); value != values.end(); ++value)
    FState.insert(value.key(), value.value());
  if (FState.isEmpty() && (!FSinceState.isValid() || FSinceState.elapsed() >= kHeartbeatMs))
    FHeartbeat = true;
  Flush();
}

void TBrowserSession::Reply(const QJsonValue& id, const QString& refusal) {
  QJsonObject reply{{"type", refusal.isEmpty() ? QLatin1String("ack") : QLatin1String("nack")}};
  if (!id.isUndefined()) reply.insert(QLatin1String("id"), id);
  if (!refusal.isEmpty()) reply.insert(QLatin1String("reason"), refusal);
  Send(reply);
}

void TBrowserSession::Flush() {
  if (FClosing) return;
  while (!FWaiting.empty() && !SocketFull()) {
    FSocket->sendTextMessage(QString::fromUtf8(FWaiting.front()));
    FWaiting.pop_front();
  }
  if (FState.isEmpty() && !FHeartbeat) return;
  const qint64 now = FClock.elapsed();
  while (!FStateTimes.empty() && now - FStateTimes.front() >= 1000)
    FStateTimes.pop_front();
  // A slow browser gets the latest values once it has caught up (bytesWritten calls again),
  // never a backlog.
  if (SocketFull() || !FWaiting.empty()) return;
  if (std::ssize(FStateTimes) >= kStatesPerSecond) {
    if (!FStateTimer.isActive()) {
      const qint64 slotFree = 1000 - (now - FStateTimes.front());
      FStateTimer.start(static_cast<int>(slotFree + kHoldForNextMs));
    }
    return;
  }
  FStateTimer.stop();
  FStateTimes.push_back(now);
  FSocket->sendTextMessage(QString::fromUtf8(Encode({{"type", "state"}, {"values", FState}})));
  FState = {};
  FHeartbeat = false;
  FSinceState.start();
}

bool TBrowserSession::SocketFull() const {
  return FSocket->bytesToWrite() > kMaxUnsentBytes;
}

void TBrowserSession::Read(const QString& text) {
  if (!FFrames.Take()) {
    Close(QWebSocketProtocol::CloseCodePolicyViolated,
          QStringLiteral("more than %1 frames a second").arg(kMaxFramesPerSecond));
    return;
  }
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) {
    Close(QWebSocketProtocol::CloseCodeWrongDatatype,
          QStringLiteral("malformed frame: not a JSON object"));
    return;
  }
  const QJsonObject frame = document.object();
  const QString type = frame.value(QLatin1String("type")).toString();
  if (type == QLatin1String("command")) {
    ReadCommand(frame);
  } else if (type == QLatin1String("start")) {
    if (FRole == TRole::Viewer)
      Reply(frame.value(QLatin1String("id")),
            QStringLiteral("a viewer's link cannot start the server"));
    else
      emit StartAsked(this, frame.value(QLatin1String("id")));
  } else {
    QJsonObject error{{"type", "error"},
                      {"reason", QStringLiteral("unknown frame type '%1'").arg(type)}};
    Send(error);
  }
}

void TBrowserSession::ReadCommand(const QJsonObject& frame) {
  const QJsonValue id = frame.value(QLatin1String("id"));
  const QJsonValue code = frame.value(QLatin1String("code"));
  if (FRole == TRole::Viewer) {
    Reply(id, QStringLiteral("a viewer's link can only watch"));
  } else if (!code.isDouble() || code.toDouble() != static_cast<double>(code.toInt())) {
    Reply(id, QStringLiteral("the command code is not a whole number"));
  } else {
    emit CommandAsked(this, id, code.toInt());
  }
}

void TBrowserSession::Close(int code, const QString& reason) {
  if (FClosing) return;
  FClosing = true;
  qWarning("vormel-web: closing a browser's link: %s", qPrintable(reason));
  FWaiting.clear();
  FStateTimer.stop();
  FSocket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

}  // namespace vormel
