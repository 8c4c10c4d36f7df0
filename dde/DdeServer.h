// A DDE service: registers its name as a socket in the DDE directory and serves conversations
// on its topics to up to 64 clients. It and everything in it belong to the Qt thread that
// created it; item texts are set and handlers run only there.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dde/DdeProtocol.h"
#include "dde/DdeTopic.h"

class QLocalServer;

namespace vormel {

class TDdeConnection;

class TDdeServer final : public QObject {
 public:
  // Receives one line (UTF-8) about a client the server had to drop.
  using TErrorLog = std::function<void(const std::string& line)>;

  explicit TDdeServer(std::string service, QObject* parent = nullptr);
  ~TDdeServer() override;

  const std::string& Service() const { return FService; }

  // Topics may be added before or after registration; topic names are unique regardless of
  // case (throws std::invalid_argument otherwise).
  TDdeTopic& AddTopic(std::string name);

  // Publishes the service as <DDE directory>/<service>.sock (mode 0600, directory 0700),
  // replacing a socket file that no server answers on. Returns why it failed, for example
  // because a running server has the name; nothing is served then.
  std::optional<std::string> Register();

  // The socket path while registered, else empty.
  QString SocketPath() const;

  void SetErrorLog(TErrorLog log) { FErrorLog = std::move(log); }

  int ConnectionCount() const { return static_cast<int>(FConnections.size()); }

  // Bytes written for the connected clients that they have not taken yet, all together.
  qint64 UnsentBytes() const;

  // How long a new connection has to open a conversation before it is closed (for connections
  // accepted from now on).
  void SetConnectTimeout(int ms) { FConnectTimeoutMs = ms; }

 private:
  friend class TDdeConnection;

  TDdeTopic* FindTopic(const QString& name) const;
  void Accept();
  void Forget(TDdeConnection* connection);
  void LogError(const std::string& line) const;

  const std::string FService;
  std::vector<std::unique_ptr<TDdeTopic>> FTopics;
  QLocalServer* const FListener;
  std::vector<TDdeConnection*> FConnections;
  int FAccepted = 0;
  int FConnectTimeoutMs = kDdeConnectTimeoutMs;
  TErrorLog FErrorLog;
};

}  // namespace vormel
