#include "web/PanelGateway.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <cmath>

#include "dde/DdeDirectory.h"
#include "web/AccessToken.h"
#include "web/DerivedValues.h"

namespace vormel {
namespace {

constexpr int kHeadTimeoutMs = 10000;
constexpr int kCloseCommand = 10013;
// The published simulated time, in ms from the start of the run.
const QString kSimulatedTime = QStringLiteral("CalcTimeMs");

QByteArray ContentType(const QString& path) {
  static const QHash<QString, QByteArray> kTypes = {{"html", "text/html; charset=utf-8"},
                                                    {"js", "text/javascript; charset=utf-8"},
                                                    {"css", "text/css; charset=utf-8"},
                                                    {"json", "application/json"},
                                                    {"png", "image/png"},
                                                    {"svg", "image/svg+xml"}};
  return kTypes.value(QFileInfo(path).suffix(), "application/octet-stream");
}

void Respond(QTcpSocket* socket, const QByteArray& status, const QByteArray& type,
             const QByteArray& body, bool withBody = true) {
  QByteArray response =
      "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
      "\r\nContent-Length: " + QByteArray::number(body.size()) +
      "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff"
      "\r\nContent-Security-Policy: default-src 'self'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: blob:; frame-ancestors 'none'"
      "\r\nConnection: close\r\n\r\n";
  if (withBody) response += body;
  socket->write(response);
  socket->disconnectFromHost();
}

QString HostText(const QHostAddress& address, quint16 port) {
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                           ? QStringLiteral("[%1]").arg(address.toString())
                           : address.toString();
  return QStringLiteral("%1:%2").arg(host).arg(port);
}

}  // namespace

TPanelGateway::TPanelGateway(const TPanelSchema& schema, TGatewayOptions options)
    : FSchema(schema),
      FOptions(std::move(options)),
      FOperatorToken(NewAccessToken()),
      FViewerToken(FOptions.Viewer ? NewAccessToken() : QString()),
      FListener(new QTcpServer(this)),
      FWebSockets(new QWebSocketServer(QStringLiteral("vormel-web"),
                                       QWebSocketServer::NonSecureMode, this)),
      FLink(std::make_unique<TServerLink>(schema, FOptions.Service, FOptions.ReplyTimeoutMs)),
      FTrends(schema.TrendedNames()),
      FHistoryId(NewAccessToken()) {
  connect(FListener, &QTcpServer::newConnection, this, &TPanelGateway::Accept);
  connect(FWebSockets, &QWebSocketServer::newConnection, this, &TPanelGateway::Welcome);
  connect(FLink.get(), &TServerLink::Published, this, &TPanelGateway::TakePublication);
  connect(FLink.get(), &TServerLink::StateChanged, this, &TPanelGateway::TakeServerState);
  connect(FLink.get(), &TServerLink::ServerChanged, this, &TPanelGateway::StartHistory);
  connect(FLink.get(), &TServerLink::CommandDone, this,
          [this](quint64 ticket, const QString& refusal) {
            const TWaitingReply waiting = FWaitingReplies.take(ticket);
            if (waiting.Session) waiting.Session->Reply(waiting.Id, refusal);
          });
}

TPanelGateway::~TPanelGateway() {
  FLink.reset();  // joins the link's thread before the browsers go
}

std::optional<QString> TPanelGateway::Start() {
  if (!FListener->listen(FOptions.Address, FOptions.Port))
    return QStringLiteral("cannot listen on %1: %2")
        .arg(HostText(FOptions.Address, FOptions.Port), FListener->errorString());
  const quint16 port = FListener->serverPort();
  FOrigins = {QStringLiteral("http://") + HostText(FOptions.Address, port)};
  if (FOptions.Address.isLoopback()) {
    FOrigins << QStringLiteral("http://localhost:%1").arg(port)
             << QStringLiteral("http://127.0.0.1:%1").arg(port)
             << QStringLiteral("http://[::1]:%1").arg(port);
  }
  if (!FOptions.Attach && !RunningDdeServices(DdeDirectory()).contains(FOptions.Service))
    LaunchServer();
  FLink->Start();
  return std::nullopt;
}

QString TPanelGateway::Url(TRole role) const {
  return QStringLiteral("http://%1/?token=%2")
      .arg(HostText(FOptions.Address, FListener->serverPort()),
           role == TRole::Operator ? FOperatorToken : FViewerToken);
}

void TPanelGateway::Accept() {
  while (QTcpSocket* socket = FListener->nextPendingConnection()) {
    // Small frames go out at once: with Nagle's algorithm a state frame that follows another
    // would wait for the browser's delayed acknowledgement of the first (up to 40 ms).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadHead(socket); });
    // A connection that never finishes its head is dropped.
    QTimer::singleShot(kHeadTimeoutMs, socket, [socket] {
      if (socket->property("head").isNull()) socket->abort();
    });
  }
}

void TPanelGateway::ReadHead(QTcpSocket* socket) {
  if (!socket->property("head").isNull()) return;
  // Peeked, not read: a WebSocket handshake is read again by the WebSocket server.
  const QByteArray data = socket->peek(kMaxHttpHeadBytes + 4);
  const auto head = ReadHttpHead(data);
  if (!head) {
    if (data.size() > kMaxHttpHeadBytes)
      Respond(socket, "431 Request Header Fields Too Large", "text/plain", "head too large\n");
    return;
  }
  socket->setProperty("head", true);
  if (head->Method.isEmpty()) {
    Respond(socket, "400 Bad Request", "text/plain", "not an HTTP request\n");
    return;
  }
  Serve(socket, *head);
}

void TPanelGateway::Serve(QTcpSocket* socket, const THttpHead& head) {
  if (head.Path == QLatin1String("/ws")) {
    if (const auto refusal = WebSocketRefusal(head)) {
      qWarning("vormel-web: refused a WebSocket from %s: %s",
               qPrintable(socket->peerAddress().toString()), qPrintable(*refusal));
      Respond(socket, "403 Forbidden", "text/plain; charset=utf-8", refusal->toUtf8() + "\n");
      return;
    }
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    FWebSockets->handleConnection(socket);
    return;
  }
  const bool headOnly = head.Method == "HEAD";
  if (head.Method != "GET" && !headOnly) {
    Respond(socket, "405 Method Not Allowed", "text/plain", "only GET and HEAD\n");
    return;
  }
  if (head.Path == QLatin1String("/description.json")) {
    if (const auto refusal = TokenRefusal(head))
      Respond(socket, "403 Forbidden", "text/plain; charset=utf-8", refusal->toUtf8() + "\n");
    else
      Respond(socket, "200 OK", ContentType(head.Path), FSchema.Text(), !headOnly);
    return;
  }
  const QString path = head.Path == QLatin1String("/") ? QStringLiteral("/index.html") : head.Path;
  QFile file(QStringLiteral(":/panel") + path);
  if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
    Respond(socket, "404 Not Found", "text/plain", "not found\n");
    return;
  }
  Respond(socket, "200 OK", ContentType(path), file.readAll(), !headOnly);
}

std::optional<QString> TPanelGateway::WebSocketRefusal(const THttpHead& head) const {
  if (!head.AsksForWebSocket()) return QStringLiteral("not a WebSocket handshake");
  const QString origin = QString::fromUtf8(head.Field("origin"));
  if (!FOrigins.contains(origin))
    return QStringLiteral("origin '%1' is not the panel's own").arg(origin);
  return TokenRefusal(head);
}

std::optional<QString> TPanelGateway::TokenRefusal(const THttpHead& head) const {
  if (!head.Query.hasQueryItem(QStringLiteral("token"))) return QStringLiteral("no access token");
  if (!RoleOf(head.Query.queryItemValue(QStringLiteral("token"))))
    return QStringLiteral("wrong access token");
  return std::nullopt;
}

std::optional<TRole> TPanelGateway::RoleOf(const QString& token) const {
  // Both comparisons always run, so that the time does not tell which one matched.
  const bool isOperator = SameToken(token, FOperatorToken);
  const bool isViewer = FOptions.Viewer && SameToken(token, FViewerToken);
  if (isOperator) return TRole::Operator;
  if (isViewer) return TRole::Viewer;
  return std::nullopt;
}

void TPanelGateway::Welcome() {
  while (QWebSocket* socket = FWebSockets->nextPendingConnection()) {
    const auto role =
        RoleOf(QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("token")));
    if (!role) {  // cannot happen: the handshake was checked before
      socket->deleteLater();
      continue;
    }
    auto* session = new TBrowserSession(socket, *role, this);
    FSessions.append(session);
    connect(session, &TBrowserSession::Closed, this, &TPanelGateway::Forget);
    connect(session, &TBrowserSession::CommandAsked, this, &TPanelGateway::RunCommand);
    connect(session, &TBrowserSession::StartAsked, this, &TPanelGateway::StartServer);
    session->Send({{"type", "schema"},
                   {"role", *role == TRole::Operator ? "operator" : "viewer"},
                   {"schema", FSchema.Json()}});
    session->Send(ServerFrame());
    session->Send(HistoryFrame());
    session->Send(TrendsFrame());
    session->AddState(FValues);
  }
}

void TPanelGateway::Forget(TBrowserSession* session) {
  FSessions.removeOne(session);
  session->deleteLater();
}

void TPanelGateway::RunCommand(TBrowserSession* session, const QJsonValue& id, int code) {
  if (!FSchema.IsCommand(code)) {
    session->Reply(id, QStringLiteral("unknown command code %1").arg(code));
    return;
  }
  if (!FCommandBudget.Take()) {
    session->Reply(id, QStringLiteral("not sent: the operator's link has sent %1 commands in "
                                      "the last second (all its pages together)")
                           .arg(kMaxCommandsPerSecond));
    return;
  }
  const quint64 ticket = FNextTicket++;
  FWaitingReplies.insert(ticket, {session, id});
  FLink->PostCommand(ticket, code);
}

void TPanelGateway::StartServer(TBrowserSession* session, const QJsonValue& id) {
  if (FOptions.Attach) {
    session->Reply(id, QStringLiteral("the gateway only attaches: start the server yourself"));
  } else if (FServerState == QLatin1String(ServerState::Connected)) {
    session->Reply(id, QStringLiteral("a server is already running"));
  } else if (!LaunchServer()) {
    session->Reply(id, QStringLiteral("cannot start %1").arg(FOptions.ServerPath));
  } else {
    session->Reply(id, {});
    FLink->RetryNow();
  }
}

bool TPanelGateway::LaunchServer() {
  // Started from its own folder, so that it finds its spoken announcements at ../WAV.
  const QFileInfo server(FOptions.ServerPath);
  const bool started = QProcess::startDetached(server.absoluteFilePath(), {QStringLiteral("[]")},
                                               server.absolutePath());
  if (started)
    FStartedServer = true;
  else
    qWarning("vormel-web: cannot start %s", qPrintable(FOptions.ServerPath));
  return started;
}

void TPanelGateway::CloseStartedServer(int timeoutMs) {
  if (!FStartedServer || FServerState != QLatin1String(ServerState::Connected)) return;
  QEventLoop wait;
  const quint64 ticket = FNextTicket++;
  connect(FLink.get(), &TServerLink::CommandDone, &wait, [&wait, ticket](quint64 done) {
    if (done == ticket) wait.quit();
  });
  QTimer::singleShot(timeoutMs, &wait, &QEventLoop::quit);
  FLink->PostCommand(ticket, kCloseCommand);
  wait.exec();
}

void TPanelGateway::TakePublication(const QJsonObject& values, const QList<QJsonObject>& messages) {
  // The server republishes unchanged texts many times a second: only changes go on.
  QJsonObject changed = KeepChanges(values);
  const QJsonObject derived = KeepChanges(DeriveValues(FValues, changed));
  for (auto value = derived.begin(); value != derived.end(); ++value)
    changed.insert(value.key(), value.value());
  for (QJsonObject message : messages) {
    if (FSchema.StartsRun(message)) StartHistory();
    // The simulated time the gateway knows when the message comes.
    message.insert(QLatin1String("type"), QLatin1String("message"));
    message.insert(QLatin1String("calcTimeMs"), FValues.value(QLatin1String("CalcTimeMs")));
    FMessages.push_back(message);
    if (std::ssize(FMessages) > kMessageHistory) FMessages.pop_front();
    for (TBrowserSession* session : QList(FSessions))
      session->Send(message);
  }
  // After the messages: the values that come with a run's start belong to the new run.
  RecordTrends();
  // Every publication counts, also one without a change: it keeps the browsers' data live.
  for (TBrowserSession* session : QList(FSessions))
    session->AddState(changed);
}

QJsonObject TPanelGateway::KeepChanges(const QJsonObject& values) {
  QJsonObject changed;
  for (auto value = values.begin(); value != values.end(); ++value) {
    auto known = FValues.find(value.key());
    if (known != FValues.end() && *known == value.value()) continue;
    FValues.insert(value.key(), value.value());
    changed.insert(value.key(), value.value());
  }
  return changed;
}

void TPanelGateway::RecordTrends() {
  const QJsonValue ms = FValues.value(kSimulatedTime);
  if (ms.isDouble()) FTrends.Record(static_cast<qint64>(std::floor(ms.toDouble() / 1000)), FValues);
}

void TPanelGateway::TakeServerState(const QString& state, const QString& detail) {
  FServerState = state;
  FServerDetail = detail;
  qInfo("vormel-web: server %s%s%s", qPrintable(state), detail.isEmpty() ? "" : ": ",
        qPrintable(detail));
  for (TBrowserSession* session : QList(FSessions))
    session->Send(ServerFrame());
}

void TPanelGateway::StartHistory() {
  FMessages.clear();
  FTrends.Clear();
  FHistoryId = NewAccessToken();
  const QJsonObject history = HistoryFrame();
  const QJsonObject trends = TrendsFrame();
  for (TBrowserSession* session : QList(FSessions)) {
    session->Send(history);
    session->Send(trends);
  }
}

QJsonObject TPanelGateway::HistoryFrame() const {
  QJsonArray messages;
  for (const QJsonObject& message : FMessages)
    messages.append(message);
  return {{"type", "history"}, {"run", FHistoryId}, {"messages", messages}};
}

QJsonObject TPanelGateway::TrendsFrame() const {
  QJsonObject frame = FTrends.Json();
  frame.insert(QLatin1String("type"), QLatin1String("trends"));
  frame.insert(QLatin1String("run"), FHistoryId);
  return frame;
}

QJsonObject TPanelGateway::ServerFrame() const {
  return {{"type", "server"},
          {"state", FServerState},
          {"detail", FServerDetail},
          {"canStart", !FOptions.Attach}};
}

}  // namespace vormel
