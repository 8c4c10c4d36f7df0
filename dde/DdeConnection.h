// One client's conversation with a DDE server: reads its JSON Lines, answers them on the
// topic it opened, holds its advise links and guards the server against the client (over-long
// lines, output it does not read). Lives in the server's thread; deletes itself once closed.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <vector>

#include "dde/DdeProtocol.h"

class QLocalSocket;

namespace vormel {

class TDdeItem;
class TDdeServer;
class TDdeTopic;

class TDdeConnection final : public QObject {
 public:
  // Takes over the accepted socket.
  TDdeConnection(TDdeServer& server, QLocalSocket* socket, int number);
  ~TDdeConnection() override;

  // Queues one encoded message line. A client with more than kDdeMaxUnsentBytes waiting for it
  // is closed at once and the server's error log told, so that it cannot hold up the others.
  void Send(const QByteArray& line);

  // Sends the error and closes once it is written (or after a grace period if the client does
  // not take it).
  void Fail(const char* error, const QString& message,
            const QJsonValue& id = QJsonValue::Undefined);

 private:
  void ReadLines();
  void Handle(const QByteArray& line);
  void HandleItemOp(const TDdeRequest& request);
  void Open(const TDdeRequest& request);
  void Reply(QJsonObject message, const QJsonValue& id);
  void Link(TDdeItem* item);
  void Unlink(TDdeItem* item);
  // Drops the advise links and leaves the server's list of connections.
  void Leave();
  // Leaves, then closes the socket; flush keeps the queued output.
  void Close(bool flush);

  TDdeServer& FServer;
  QLocalSocket* const FSocket;
  const int FNumber;
  TDdeTopic* FTopic = nullptr;
  std::vector<TDdeItem*> FAdvised;
  QByteArray FInput;
  bool FReading = false;
  bool FClosed = false;
};

}  // namespace vormel
