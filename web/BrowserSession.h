// One browser's WebSocket to the gateway: reads its frames (commands, a start request),
// refuses what it may not send, and writes the gateway's frames to it within bounds: state
// frames at most ten in any second, sent at once while fewer went out in the last second and
// otherwise coalesced to the latest values, which go with the next publication once a slot is
// free; message frames each one, in order, up to a limit for a browser that does not read them.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <deque>

class QWebSocket;

namespace vormel {

enum class TRole { Operator, Viewer };

class TBrowserSession final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kStatesPerSecond = 10;
  // Held-back values wait for their slot and then up to this long for the next publication,
  // which goes at once with them: the browser gets each frame the moment its newest values were
  // published, never older values late. Only at speed 10 does the server publish more often than
  // the frames may go, in bursts about every 200 ms (two simulated seconds back to back), so
  // the next burst always comes within this time; without one the held values go alone.
  static constexpr int kHoldForNextMs = 250;
  // While the server publishes without a change, an empty state frame this often tells the
  // browser that its values are still current.
  static constexpr int kHeartbeatMs = 1000;
  static constexpr qint64 kMaxFrameBytes = 64 * 1024;
  static constexpr int kMaxCommandsPerSecond = 50;
  static constexpr qsizetype kMaxWaitingFrames = 1000;
  // Output the socket may hold unsent before state frames wait and message frames queue.
  static constexpr qint64 kMaxUnsentBytes = 1 << 20;

  TBrowserSession(QWebSocket* socket, TRole role, QObject* parent);
  ~TBrowserSession() override;

  TRole Role() const { return FRole; }

  // A frame that must arrive (schema, server state, replies, messages), in order.
  void Send(const QJsonObject& frame);
  // Values that changed at a publication (none when nothing did), merged with any not yet
  // sent.
  void AddState(const QJsonObject& values);
  // Answers a command or a start request; an empty refusal is an ack.
  void Reply(const QJsonValue& id, const QString& refusal);

 signals:
  void CommandAsked(TBrowserSession* session, const QJsonValue& id, int code);
  void StartAsked(TBrowserSession* session, const QJsonValue& id);
  void Closed(TBrowserSession* session);

 private:
  void Read(const QString& frame);
  void ReadCommand(const QJsonObject& frame);
  bool Flooding();
  void Close(int code, const QString& reason);
  void Flush();
  bool SocketFull() const;

  QWebSocket* const FSocket;
  const TRole FRole;
  std::deque<QByteArray> FWaiting;  // frames that must arrive, not yet handed to the socket
  QJsonObject FState;               // values not yet sent
  bool FHeartbeat = false;          // an empty state frame is due
  QTimer FStateTimer;
  QElapsedTimer FSinceState;
  std::deque<qint64> FStateTimes;    // ms of the state frames of the last second
  std::deque<qint64> FCommandTimes;  // ms of the commands of the last second
  QElapsedTimer FClock;
  bool FClosing = false;
};

}  // namespace vormel
