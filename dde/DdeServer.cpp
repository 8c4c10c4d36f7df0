#include "dde/DdeServer.h"

#include <sys/stat.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "dde/DdeConnection.h"
#include "dde/DdeDirectory.h"

namespace vormel {

TDdeServer::TDdeServer(std::string service, QObject* parent)
    : QObject(parent), FService(std::move(service)), FListener(new QLocalServer(this)) {
  connect(FListener, &QLocalServer::newConnection, this, &TDdeServer::Accept);
}

TDdeServer::~TDdeServer() {
  // Closing the listener removes the socket file, so the name is free again at once.
  FListener->close();
  // Connections point at items; they must let go before the topics go.
  const std::vector<TDdeConnection*> connections = FConnections;
  for (TDdeConnection* connection : connections)
    delete connection;
}

TDdeTopic& TDdeServer::AddTopic(std::string name) {
  if (FindTopic(QString::fromStdString(name)))
    throw std::invalid_argument("DDE service " + FService + " has a topic " + name + " already");
  return *FTopics.emplace_back(std::make_unique<TDdeTopic>(std::move(name)));
}

std::optional<std::string> TDdeServer::Register() {
  if (FListener->isListening()) return "DDE service " + FService + " is registered already";
  const QString service = QString::fromStdString(FService);
  if (service.isEmpty() || service.contains(QLatin1Char('/')))
    return "\"" + FService + "\" cannot be a DDE service name";
  const QString dir = DdeDirectory();
  if (auto problem = PrepareDdeDirectory(dir)) return problem;

  const QString path = DdeSocketPath(service, dir);
  const QByteArray nativePath = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(nativePath.constData(), &info) == 0) {
    const TDdeListener listener = DdeSocketListener(path);
    if (listener == TDdeListener::OurUser)
      return "DDE service " + FService + " is running already (" + path.toStdString() + ")";
    // Another user's process there is an impostor from before the directory was made
    // private: the name is ours, so its socket goes.
    if (listener == TDdeListener::OtherUser)
      LogError("DDE service " + FService + ": " + path.toStdString() +
               " was held by a process of another user; replaced");
    // Otherwise left behind by a server that ended without closing it.
    if (!QFile::remove(path)) return "cannot remove the stale DDE socket " + path.toStdString();
  }
  if (!FListener->listen(path))
    return "cannot listen on " + path.toStdString() + ": " + FListener->errorString().toStdString();
  if (::chmod(nativePath.constData(), 0600) != 0) {
    const std::string reason = std::strerror(errno);
    FListener->close();
    return "cannot restrict " + path.toStdString() + " to its user: " + reason;
  }
  return std::nullopt;
}

QString TDdeServer::SocketPath() const {
  return FListener->isListening() ? FListener->fullServerName() : QString();
}

TDdeTopic* TDdeServer::FindTopic(const QString& name) const {
  const auto found = std::find_if(FTopics.begin(), FTopics.end(),
                                  [&](const auto& topic) { return topic->Matches(name); });
  return found == FTopics.end() ? nullptr : found->get();
}

void TDdeServer::Accept() {
  while (QLocalSocket* socket = FListener->nextPendingConnection()) {
    auto* connection = new TDdeConnection(*this, socket, ++FAccepted, FConnectTimeoutMs);
    if (ConnectionCount() >= kDdeMaxConnections) {
      connection->Refuse(DdeError::TooManyConnections,
                         QStringLiteral("the service serves at most %1 connections at once")
                             .arg(kDdeMaxConnections));
      continue;
    }
    FConnections.push_back(connection);
  }
}

qint64 TDdeServer::UnsentBytes() const {
  qint64 bytes = 0;
  for (const TDdeConnection* connection : FConnections)
    bytes += connection->UnsentBytes();
  return bytes;
}

void TDdeServer::Forget(TDdeConnection* connection) {
  FConnections.erase(std::remove(FConnections.begin(), FConnections.end(), connection),
                     FConnections.end());
}

void TDdeServer::LogError(const std::string& line) const {
  if (FErrorLog) FErrorLog(line);
}

}  // namespace vormel
