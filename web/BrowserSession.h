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

#include "web/RateWindow.h"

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
  // While the server publishes without a change, an empty state frame tells the browser that
  // its values are still current: with the first publication this long after the last frame.
  // A server that publishes once a second while it waits thus keeps every browser's frames
  // within about a second of each other, far inside the page's 3 s before it calls them stale.
  static constexpr int kHeartbeatMs = 500;
  static constexpr qint64 kMaxFrameBytes = 64 * 1024;
  // More frames than this in a second close the socket: the bound that keeps a flooding page
  // from taking the gateway's time (commands have a tighter budget per access token).
  static constexpr int kMaxFramesPerSecond = 100;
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
  std::deque<qint64> FStateTimes;  // ms of the state frames of the last second
  QElapsedTimer FClock;
  TRateWindow FFrames{kMaxFramesPerSecond};  // the frames the browser sent in the last second
  bool FClosing = false;
};

}  // namespace vormel
