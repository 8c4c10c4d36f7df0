// One client's conversation with a DDE server: reads its JSON Lines, answers them on the
// topic it opened, holds its advise links and guards the server against the client (over-long
// lines, no conversation opened in time, output it does not read). Lives in the server's
// thread; deletes itself once closed.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "dde/DdeOutbox.h"
#include "dde/DdeProtocol.h"

class QLocalSocket;
class QTimer;

namespace vormel {

class TDdeItem;
class TDdeServer;
class TDdeTopic;

class TDdeConnection final : public QObject {
 public:
  // Takes over the accepted socket; closes it with an error unless the client opens a
  // conversation within connectTimeoutMs.
  TDdeConnection(TDdeServer& server, QLocalSocket* socket, int number, int connectTimeoutMs);
  ~TDdeConnection() override;

  // Queues one encoded message line, kept whatever follows. A client with more than
  // kDdeMaxUnsentBytes waiting for it is closed at once and the server's error log told, so
  // that it cannot hold up the others.
  void Send(const QByteArray& line);

  // Takes the update of an advised item: an event item's is sent as it is; another item's
  // replaces its update that still waits, or waits for the end of the link's interval.
  void Publish(const TDdeItem& item, const QByteArray& update);

  // Sends the error and closes once it is written (or after a grace period if the client does
  // not take it).
  void Fail(const char* error, const QString& message,
            const QJsonValue& id = QJsonValue::Undefined);

  // Turns the client away with the error: in answer to its first line (with that line's id),
  // or after a moment if none comes. Sent before the client has written, the refusal could
  // reach it while it still writes and be lost to it.
  void Refuse(const char* error, const QString& message);

  // Bytes written for the client that it has not taken yet.
  qint64 UnsentBytes() const;

 private:
  struct TRefusal {
    const char* Error;
    QString Message;
  };

  struct TLink {
    TDdeItem* Item;
    std::unique_ptr<QTimer> Interval;  // runs while an update waits for it; none without
  };

  void ReadLines();
  void Handle(const QByteArray& line);
  void HandleItemOp(const TDdeRequest& request);
  void Open(const TDdeRequest& request);
  void Reply(QJsonObject message, const QJsonValue& id);
  void Link(TDdeItem* item, int intervalMs);
  void Unlink(TDdeItem* item);
  TLink* FindLink(const TDdeItem* item);
  // Queues line, as the item's latest update when latestOf is given, and writes what it can.
  void Queue(const QByteArray& line, const TDdeItem* latestOf);
  // Queues the update of the item's text of now, as its latest.
  void QueueLatest(const TDdeItem& item);
  // Hands waiting lines to the socket while it has little unwritten; ends the writing side
  // once a closing connection has written everything.
  void WriteWaiting();
  // Drops the advise links and leaves the server's list of connections.
  void Leave();
  // Leaves, then closes the socket; flush writes what waits first.
  void Close(bool flush);

  TDdeServer& FServer;
  QLocalSocket* const FSocket;
  const int FNumber;
  TDdeTopic* FTopic = nullptr;
  std::vector<TLink> FLinks;
  TDdeOutbox FOutbox;
  QByteArray FInput;
  std::optional<TRefusal> FRefusal;
  bool FReading = false;
  bool FClosed = false;
  bool FFlushing = false;  // closed, with its last messages still to write
};

}  // namespace vormel
