// vormel-web's server: serves the panel's files and its WebSocket at /ws on one port, lets in
// only the panel's own origin with a token of this start, and joins the browsers to the
// simulator's service through one TServerLink. Starts the server when asked to.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

#include "web/BrowserSession.h"
#include "web/HttpHead.h"
#include "web/PanelSchema.h"
#include "web/RateWindow.h"
#include "web/ServerLink.h"
#include "web/TrendHistory.h"

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;

namespace vormel {

struct TGatewayOptions {
  QHostAddress Address = QHostAddress::LocalHost;
  quint16 Port = 8080;
  QString ServerPath;   // the VormelDDEServer to start
  bool Attach = false;  // never start a server, only attach to one
  QString Service = QStringLiteral("VormelDDEServer");
  bool Viewer = false;  // also hand out a watch-only link
  int ReplyTimeoutMs = 3000;
};

class TPanelGateway final : public QObject {
  Q_OBJECT

 public:
  // Operator messages kept for browsers that connect later.
  static constexpr qsizetype kMessageHistory = 2000;
  // The operator's commands in any second, from all pages that use the operator's link: a page
  // that opens socket after socket shares the one budget.
  static constexpr int kMaxCommandsPerSecond = 50;

  TPanelGateway(const TPanelSchema& schema, TGatewayOptions options);
  ~TPanelGateway() override;

  // Starts listening and the server link (starting the server unless attaching); the reason
  // when the port cannot be had.
  std::optional<QString> Start();
  // The panel's address for a role, with its token.
  QString Url(TRole role) const;
  // Closes the server this gateway started, waiting up to timeoutMs for it to take the command.
  void CloseStartedServer(int timeoutMs);

 private:
  void Accept();
  void ReadHead(QTcpSocket* socket);
  void Serve(QTcpSocket* socket, const THttpHead& head);
  std::optional<QString> WebSocketRefusal(const THttpHead& head) const;
  std::optional<QString> TokenRefusal(const THttpHead& head) const;
  std::optional<TRole> RoleOf(const QString& token) const;
  void Welcome();
  void Forget(TBrowserSession* session);
  void RunCommand(TBrowserSession* session, const QJsonValue& id, int code);
  void StartServer(TBrowserSession* session, const QJsonValue& id);
  bool LaunchServer();
  void TakePublication(const QJsonObject& values, const QList<QJsonObject>& messages);
  // Keeps the values that differ from the latest known ones, and returns them.
  QJsonObject KeepChanges(const QJsonObject& values);
  // The trended values at the simulated second the latest values were published at.
  void RecordTrends();
  void TakeServerState(const QString& state, const QString& detail);
  // A new run (a new server, or a run started afresh) starts a new message and trend history,
  // which every browser gets in place of the old one.
  void StartHistory();
  QJsonObject ServerFrame() const;
  QJsonObject HistoryFrame() const;
  QJsonObject TrendsFrame() const;
  QString Origin(const QString& host) const;

  const TPanelSchema& FSchema;
  const TGatewayOptions FOptions;
  const QString FOperatorToken;
  const QString FViewerToken;
  QStringList FOrigins;
  QTcpServer* const FListener;
  QWebSocketServer* const FWebSockets;
  std::unique_ptr<TServerLink> FLink;
  QList<TBrowserSession*> FSessions;
  QJsonObject FValues;  // the latest value of every published name and derived quantity
  std::deque<QJsonObject> FMessages;  // the latest operator messages of the run
  TTrendHistory FTrends;              // the run's trended values, second by second
  // Names the run's history, new with each run: random, so that no two runs share a name, not
  // even runs of two gateways on one port (browsers keep their acknowledgements by it).
  QString FHistoryId;
  TRateWindow FCommandBudget{kMaxCommandsPerSecond};
  QString FServerState = ServerState::Closed;
  QString FServerDetail;
  bool FStartedServer = false;
  quint64 FNextTicket = 1;
  struct TWaitingReply {
    QPointer<TBrowserSession> Session;
    QJsonValue Id;
  };
  QHash<quint64, TWaitingReply> FWaitingReplies;
};

}  // namespace vormel
