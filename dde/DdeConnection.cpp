#include "dde/DdeConnection.h"

#include <sys/socket.h>

#include <QLocalSocket>
#include <QTimer>
#include <algorithm>

#include "dde/DdeItem.h"
#include "dde/DdeServer.h"

namespace vormel {
namespace {

// How long a closing connection may take to hand its last message to the client.
constexpr int kCloseGraceMs = 5000;

// How long a connection to be refused may take to send its first line.
constexpr int kRefusalWaitMs = 1000;

// What the socket may hold unwritten before lines wait in the outbox instead, where a newer
// update of an item replaces the older one.
constexpr qint64 kSocketBacklogBytes = 32 * 1024;

QString Quoted(const QString& text) {
  return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

TDdeConnection::TDdeConnection(TDdeServer& server, QLocalSocket* socket, int number,
                               int connectTimeoutMs)
    : QObject(&server), FServer(server), FSocket(socket), FNumber(number) {
  FSocket->setParent(this);
  connect(FSocket, &QLocalSocket::readyRead, this, &TDdeConnection::ReadLines);
  connect(FSocket, &QLocalSocket::bytesWritten, this, &TDdeConnection::WriteWaiting);
  connect(FSocket, &QLocalSocket::disconnected, this, [this] {
    Close(false);
    deleteLater();
  });
  // A connection that never opens a conversation would hold one of the places for good.
  QTimer::singleShot(connectTimeoutMs, this, [this, connectTimeoutMs] {
    if (FTopic || FClosed) return;
    Fail(DdeError::ConnectTimeout,
         QStringLiteral("no connect message came within %1 s").arg(connectTimeoutMs / 1000.0));
  });
}

TDdeConnection::~TDdeConnection() {
  Leave();
}

void TDdeConnection::Send(const QByteArray& line) {
  Queue(line, nullptr);
}

void TDdeConnection::Publish(const TDdeItem& item, const QByteArray& update) {
  if (item.IsEventItem()) {
    Queue(update, nullptr);
    return;
  }
  TLink* link = FindLink(&item);
  if (link && link->Interval) {
    // The interval's end sends the item's text of then.
    if (!link->Interval->isActive()) link->Interval->start();
    return;
  }
  Queue(update, &item);
}

qint64 TDdeConnection::UnsentBytes() const {
  return FSocket->bytesToWrite() + FOutbox.Bytes();
}

void TDdeConnection::Queue(const QByteArray& line, const TDdeItem* latestOf) {
  if (FClosed) return;
  if (latestOf) {
    FOutbox.AppendLatest(latestOf, line);
  } else {
    FOutbox.Append(line);
  }
  WriteWaiting();
  if (UnsentBytes() > kDdeMaxUnsentBytes) {
    FServer.LogError("DDE service " + FServer.Service() + ": client " + std::to_string(FNumber) +
                     " closed, it left more than " + std::to_string(kDdeMaxUnsentBytes >> 20) +
                     " MiB unread");
    Close(false);
  }
}

void TDdeConnection::WriteWaiting() {
  while (!FOutbox.Empty() && FSocket->bytesToWrite() < kSocketBacklogBytes)
    FSocket->write(FOutbox.TakeFirst());
  if (!FFlushing || !FOutbox.Empty()) return;
  FSocket->flush();
  if (FSocket->bytesToWrite() > 0) return;
  // Only our side ends: the client reads the last message and then the end, while what it
  // still sends is read and dropped until it hangs up. Closing with its data unread would
  // make the kernel reset the connection, which can wipe the message before it is read.
  FFlushing = false;
  ::shutdown(static_cast<int>(FSocket->socketDescriptor()), SHUT_WR);
}

void TDdeConnection::Fail(const char* error, const QString& message, const QJsonValue& id) {
  Reply(DdeErrorMessage("error", QLatin1String(error), message), id);
  Close(true);
}

void TDdeConnection::Refuse(const char* error, const QString& message) {
  FRefusal = TRefusal{error, message};
  QTimer::singleShot(kRefusalWaitMs, this, [this] {
    if (!FClosed) Fail(FRefusal->Error, FRefusal->Message);
  });
}

void TDdeConnection::ReadLines() {
  // A handler that runs a nested event loop (a message box) brings readyRead back while the
  // outer call still works on FInput; the outer loop picks up what arrived meanwhile.
  if (FReading) return;
  if (FClosed) {
    FSocket->readAll();  // nobody listens any more
    return;
  }
  FReading = true;
  while (!FClosed && FSocket->bytesAvailable() > 0) {
    FInput.append(FSocket->readAll());
    qsizetype start = 0;
    for (qsizetype end; !FClosed && (end = FInput.indexOf('\n', start)) >= 0; start = end + 1) {
      if (end - start > kDdeMaxLineBytes) break;
      Handle(FInput.sliced(start, end - start));
    }
    FInput.remove(0, start);
    const qsizetype lineLength = FInput.indexOf('\n');
    if (!FClosed && (lineLength > kDdeMaxLineBytes || FInput.size() > kDdeMaxLineBytes)) {
      FInput.clear();
      Fail(DdeError::LineTooLong,
           QStringLiteral("a message line may hold at most %1 bytes").arg(kDdeMaxLineBytes));
    }
  }
  FReading = false;
}

void TDdeConnection::Handle(const QByteArray& line) {
  const TDdeParsed parsed = ParseDdeRequest(line);
  const TDdeRequest& request = parsed.Request;
  if (FRefusal) {
    Fail(FRefusal->Error, FRefusal->Message, request.Id);
  } else if (!parsed.Valid) {
    Reply(DdeErrorMessage("error", QLatin1String(DdeError::BadRequest), parsed.Problem),
          request.Id);
  } else if (request.Op == TDdeOp::Connect) {
    Open(request);
  } else if (!FTopic) {
    Reply(DdeErrorMessage("error", QLatin1String(DdeError::BadRequest),
                          QStringLiteral("the first message must be connect")),
          request.Id);
  } else if (request.Op == TDdeOp::Execute) {
    FTopic->Execute(request.Command.toStdString());
    Reply({{"op", QLatin1String("ack")}}, request.Id);
  } else {
    HandleItemOp(request);
  }
}

void TDdeConnection::Open(const TDdeRequest& request) {
  if (FTopic) {
    Reply(DdeErrorMessage("error", QLatin1String(DdeError::BadRequest),
                          QStringLiteral("the conversation is open already, on topic ") +
                              Quoted(FTopic->FWireName)),
          request.Id);
    return;
  }
  FTopic = FServer.FindTopic(request.Topic);
  if (!FTopic) {
    Fail(DdeError::NoSuchTopic,
         QStringLiteral("service %1 has no topic %2")
             .arg(QString::fromStdString(FServer.Service()), Quoted(request.Topic)),
         request.Id);
    return;
  }
  Reply({{"op", QLatin1String("connected")},
         {"service", QString::fromStdString(FServer.Service())},
         {"topic", FTopic->FWireName}},
        request.Id);
}

void TDdeConnection::HandleItemOp(const TDdeRequest& request) {
  const auto withItem = [&](QJsonObject message) {
    message.insert(QLatin1String("item"), request.Item);
    Reply(std::move(message), request.Id);
  };
  const QJsonObject ack{{"op", QLatin1String("ack")}};
  TDdeItem* item = FTopic->FindItem(request.Item.toStdString());
  if (!item) {
    withItem(DdeErrorMessage("error", QLatin1String(DdeError::NoSuchItem),
                             QStringLiteral("topic %1 has no item %2")
                                 .arg(Quoted(FTopic->FWireName), Quoted(request.Item))));
    return;
  }
  if (request.Format != QLatin1String(kDdeTextFormat)) {
    withItem(DdeErrorMessage(request.Op == TDdeOp::Poke ? "nack" : "error",
                             QLatin1String(DdeError::FormatNotSupported),
                             QStringLiteral("only the format \"%1\" is processed, not %2")
                                 .arg(QLatin1String(kDdeTextFormat), Quoted(request.Format))));
    return;
  }
  switch (request.Op) {
    case TDdeOp::Request:
      withItem({{"op", QLatin1String("data")}, {"data", DdeItemData(item->Lines())}});
      break;
    case TDdeOp::Poke:
      if (auto refusal = item->Poke(request.Data.toStdString())) {
        withItem(DdeErrorMessage("nack", QLatin1String(refusal->Error),
                                 QString::fromStdString(refusal->Message)));
      } else {
        withItem(ack);
      }
      break;
    case TDdeOp::Advise:
      Link(item, request.IntervalMs);
      withItem(ack);
      break;
    case TDdeOp::Unadvise:
      Unlink(item);
      withItem(ack);
      break;
    case TDdeOp::Connect:
    case TDdeOp::Execute:
      break;  // handled by Handle
  }
}

void TDdeConnection::Reply(QJsonObject message, const QJsonValue& id) {
  if (!id.isUndefined()) message.insert(QLatin1String("id"), id);
  Send(EncodeDdeMessage(message));
}

void TDdeConnection::Link(TDdeItem* item, int intervalMs) {
  TLink* link = FindLink(item);
  if (!link) {
    link = &FLinks.emplace_back(TLink{item, nullptr});
    item->AddLink(this);
  }
  // Advising again changes the interval; an update that waited for the old one goes now.
  const bool waited = link->Interval && link->Interval->isActive();
  link->Interval.reset();
  if (intervalMs > 0) {
    link->Interval = std::make_unique<QTimer>();
    link->Interval->setSingleShot(true);
    link->Interval->setTimerType(Qt::PreciseTimer);
    link->Interval->setInterval(intervalMs);
    connect(link->Interval.get(), &QTimer::timeout, this, [this, item] { QueueLatest(*item); });
  }
  if (waited) QueueLatest(*item);
}

void TDdeConnection::QueueLatest(const TDdeItem& item) {
  Queue(EncodeDdeUpdate(item.Name(), item.Lines()), &item);
}

void TDdeConnection::Unlink(TDdeItem* item) {
  FLinks.erase(std::remove_if(FLinks.begin(), FLinks.end(),
                              [&](const TLink& link) { return link.Item == item; }),
               FLinks.end());
  item->RemoveLink(this);
}

TDdeConnection::TLink* TDdeConnection::FindLink(const TDdeItem* item) {
  const auto found = std::find_if(FLinks.begin(), FLinks.end(),
                                  [&](const TLink& link) { return link.Item == item; });
  return found == FLinks.end() ? nullptr : &*found;
}

void TDdeConnection::Leave() {
  if (FClosed) return;
  FClosed = true;
  for (const TLink& link : FLinks)
    link.Item->RemoveLink(this);
  FLinks.clear();
  FServer.Forget(this);
}

void TDdeConnection::Close(bool flush) {
  if (FClosed) return;
  Leave();
  if (!flush) {
    FSocket->abort();
    deleteLater();
    return;
  }
  QTimer::singleShot(kCloseGraceMs, this, [this] { FSocket->abort(); });
  FFlushing = true;
  WriteWaiting();
}

}  // namespace vormel
