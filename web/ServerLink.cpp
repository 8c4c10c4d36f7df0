#include "web/ServerLink.h"

#include <sys/stat.h>
#include <QFile>
#include <QSet>
#include <chrono>

#include "dde/DdeClient.h"
#include "dde/DdeDirectory.h"

namespace vormel {
namespace {

const QString kTopic = QStringLiteral("VormelDdeServerConv");
const QString kCommandItem = QStringLiteral("VormelDdeServerCmdItem");
constexpr int kPollMs = 10;  // how long the thread waits for an update at a time
constexpr auto kRetry = std::chrono::seconds(1);
const QString kRunState = QStringLiteral("StateText");

// Which server listens on the service's socket: every server makes its socket anew when it
// starts, so the socket file's inode and change time tell one server from the next.
QString ServerIdentity(const QString& service) {
  struct stat info {};
  if (::stat(QFile::encodeName(DdeSocketPath(service, DdeDirectory())).constData(), &info) != 0)
    return {};
  return QStringLiteral("%1:%2.%3")
      .arg(info.st_ino)
      .arg(info.st_ctim.tv_sec)
      .arg(info.st_ctim.tv_nsec);
}

}  // namespace

TServerLink::TServerLink(const TPanelSchema& schema, QString service, int replyTimeoutMs)
    : FSchema(schema), FService(std::move(service)), FReplyTimeoutMs(replyTimeoutMs) {}

TServerLink::~TServerLink() {
  FStop = true;
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TServerLink::Start() {
  FThread = std::thread([this] { Run(); });
}

void TServerLink::PostCommand(quint64 ticket, int code) {
  const std::lock_guard lock(FLock);
  FCommands.push_back({ticket, code});
}

void TServerLink::RetryNow() {
  {
    const std::lock_guard lock(FLock);
    FRetryNow = true;
  }
  FWake.notify_all();
}

void TServerLink::Run() {
  while (!FStop) {
    TDdeClient client(FReplyTimeoutMs);
    if (!Open(client)) {
      WaitBeforeRetry();
      continue;
    }
    ReportState(ServerState::Connected, {});
    while (!FStop && client.IsConnected()) {
      if (!PokeWaitingCommands(client)) break;
      auto update = client.NextUpdate(kPollMs);
      if (!update) continue;
      if (!PassOn(client, *update)) break;
    }
    if (FState == QLatin1String(ServerState::Connected))
      ReportState(ServerState::Closed, QStringLiteral("the server closed the connection"));
  }
  // Commands still waiting get their answer.
  const std::lock_guard lock(FLock);
  for (const TCommand& command : FCommands)
    emit CommandDone(command.Ticket, QStringLiteral("the gateway is closing"));
  FCommands.clear();
}

bool TServerLink::PassOn(TDdeClient& client, TDdeUpdate update) {
  // Everything that has come meanwhile goes on as one batch, but a batch ends where an item
  // comes again: that is the server's next publication (two simulated seconds often come back
  // to back), whose values must not hide the ones of the one before.
  QJsonObject values;
  QList<QJsonObject> messages;
  QSet<QString> items;
  const auto publish = [&] {
    emit Published(values, messages);
    const bool advised = Advise(client, values);
    values = {};
    messages.clear();
    items.clear();
    return advised;
  };
  for (std::optional<TDdeUpdate> next = std::move(update); next; next = client.NextUpdate(0)) {
    if (FSchema.IsMessageItem(next->Item)) {
      if (auto message = ReadServerMessage(next->Data)) messages.append(*message);
      continue;
    }
    if (items.contains(next->Item) && !publish()) return false;
    items.insert(next->Item);
    if (QString& last = FTexts[next->Item]; last != next->Data) {
      last = next->Data;
      FSchema.ReadItem(next->Item, next->Data, values);
    }
  }
  return publish();
}

bool TServerLink::Open(TDdeClient& client) {
  const TDdeReply connected = client.Connect(FService, kTopic);
  if (!connected.Ok()) {
    const bool silent = connected.Error() == QLatin1String(DdeClientError::NoReply);
    ReportState(silent ? ServerState::NotAnswering : ServerState::Closed, connected.Text());
    return false;
  }
  if (const QString server = ServerIdentity(FService); server != FServer) {
    FServer = server;
    emit ServerChanged();
  }
  // The current texts first, then every change; a request of the message item would repeat
  // the last message, so that item is only advised.
  QJsonObject values;
  FTexts.clear();
  for (const QString& item : FSchema.Items()) {
    if (FSchema.IsMessageItem(item)) continue;
    const TDdeReply reply = client.Request(item);
    if (!reply.Ok()) {
      ReportState(ServerState::NotAnswering, reply.Text());
      return false;
    }
    FTexts.insert(item, reply.Data());
    FSchema.ReadItem(item, reply.Data(), values);
  }
  FAdviseIntervalMs = -1;
  if (!Advise(client, values)) return false;
  emit Published(values, {});
  return true;
}

bool TServerLink::Advise(TDdeClient& client, const QJsonObject& values) {
  const QJsonValue state = values.value(kRunState);
  if (state.isUndefined() && FAdviseIntervalMs >= 0) return true;
  const int intervalMs = state.toString() == QLatin1String("Running") ? 0 : kIdleAdviseIntervalMs;
  if (intervalMs == FAdviseIntervalMs) return true;
  // The message item is advised once: advising it again could repeat a message.
  const bool first = FAdviseIntervalMs < 0;
  FAdviseIntervalMs = intervalMs;
  for (const QString& item : FSchema.Items()) {
    const bool message = FSchema.IsMessageItem(item);
    if (message && !first) continue;
    QJsonObject advise{{"op", QLatin1String("advise")}, {"item", item}};
    if (!message) advise.insert(QLatin1String("interval_ms"), intervalMs);
    const TDdeReply reply = client.Call(advise);
    if (!reply.Ok()) {
      ReportState(ServerState::NotAnswering, reply.Text());
      return false;
    }
  }
  return true;
}

bool TServerLink::PokeWaitingCommands(TDdeClient& client) {
  for (;;) {
    TCommand command{};
    {
      const std::lock_guard lock(FLock);
      if (FCommands.empty()) return true;
      command = FCommands.front();
      FCommands.pop_front();
    }
    const TDdeReply reply = client.Poke(kCommandItem, QStringLiteral("CMD%1").arg(command.Code));
    if (reply.Ok()) {
      emit CommandDone(command.Ticket, {});
      continue;
    }
    const bool lost = reply.Error() == QLatin1String(DdeClientError::NoReply) ||
                      reply.Error() == QLatin1String(DdeClientError::Disconnected);
    emit CommandDone(command.Ticket, reply.Text());
    if (lost) {
      // A reply that comes late would be taken for the next one: start afresh.
      if (reply.Error() == QLatin1String(DdeClientError::NoReply))
        ReportState(ServerState::NotAnswering, reply.Text());
      return false;
    }
  }
}

void TServerLink::ReportState(const QString& state, const QString& detail) {
  if (state == FState) return;
  FState = state;
  emit StateChanged(state, detail);
}

void TServerLink::WaitBeforeRetry() {
  std::unique_lock lock(FLock);
  FWake.wait_for(lock, kRetry, [this] { return FStop || FRetryNow; });
  FRetryNow = false;
  // Commands for a server that is not there are refused at once.
  for (const TCommand& command : FCommands)
    emit CommandDone(command.Ticket, QStringLiteral("no server is connected"));
  FCommands.clear();
}

}  // namespace vormel
