// The gateway's one conversation with the simulator's DDE service, held by a thread of its
// own so that a server that stops answering never stalls the browsers: it advises the
// published items, passes their texts on as values and messages, pokes the commands that
// browsers send, and opens the conversation again whenever it is lost.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "web/PanelSchema.h"

namespace vormel {

// Where the gateway stands with the server, as the panel shows it.
namespace ServerState {
inline constexpr char Connected[] = "connected";
inline constexpr char Closed[] = "closed";               // no server has the service
inline constexpr char NotAnswering[] = "not-answering";  // a reply did not come in time
}  // namespace ServerState

class TServerLink final : public QObject {
  Q_OBJECT

 public:
  // While the run is not running, the server publishes the same texts about 900 times a
  // second: it is asked to send at most one update of an item per this interval. While it
  // runs, every update is asked for, so that a step's texts reach the browsers at once.
  static constexpr int kIdleAdviseIntervalMs = 100;

  TServerLink(const TPanelSchema& schema, QString service, int replyTimeoutMs);
  ~TServerLink() override;

  void Start();
  // Thread-safe: pokes CMD<code> and answers with CommandDone(ticket, ...).
  void PostCommand(quint64 ticket, int code);
  // Thread-safe: try to open the conversation now rather than at the next retry.
  void RetryNow();

 signals:
  // The values of the items whose texts changed (none when the server only published the same
  // texts again), and the operator messages, in order.
  void Published(const QJsonObject& values, const QList<QJsonObject>& messages);
  // refusal is empty when the server took the command.
  void CommandDone(quint64 ticket, const QString& refusal);
  void StateChanged(const QString& state, const QString& detail);
  // The conversation was opened to another server than the last one (a server started anew):
  // comes before that server's first values.
  void ServerChanged();

 private:
  struct TCommand {
    quint64 Ticket;
    int Code;
  };

  void Run();
  bool Open(class TDdeClient& client);
  // Passes on this update and every one that has come after it, as the server published them;
  // false when the conversation is lost.
  bool PassOn(TDdeClient& client, struct TDdeUpdate update);
  // Advises every item, the message item without an interval, the others with the interval
  // that suits the run state in values (when they carry one).
  bool Advise(TDdeClient& client, const QJsonObject& values);
  bool PokeWaitingCommands(TDdeClient& client);
  void ReportState(const QString& state, const QString& detail);
  void WaitBeforeRetry();

  const TPanelSchema& FSchema;
  const QString FService;
  const int FReplyTimeoutMs;
  std::atomic<bool> FStop{false};
  std::mutex FLock;  // guards FCommands and FRetryNow
  std::condition_variable FWake;
  std::deque<TCommand> FCommands;
  bool FRetryNow = false;
  QString FState;
  int FAdviseIntervalMs = -1;      // the interval the items are advised with; -1 before advising
  QHash<QString, QString> FTexts;  // the last text of each item, to read only changed ones
  QString FServer;                 // which server the last conversation was with
  std::thread FThread;
};

}  // namespace vormel
