#include "tools/vormel-dde/DdeToolCommands.h"

#include <optional>

#include "dde/DdeClient.h"
#include "dde/DdeProtocol.h"
#include "support/Version.h"
#include "tools/vormel-dde/AlternateScreen.h"
#include "tools/vormel-dde/MonitorView.h"

namespace vormel {
namespace {

const QString kCommandItem = QStringLiteral("VormelDdeServerCmdItem");
const QString kInstructorTopic = QStringLiteral("VormelInstructor");
const QString kInstructorCmdItem = QStringLiteral("InstructorCmdItem");

// A publication writes its items in one go; this long a pause means it is complete.
constexpr int kPublicationSettleMs = 50;

class TDdeTool {
 public:
  TDdeTool(const TDdeToolArgs& args, bool terminal, QTextStream& out, QTextStream& err)
      : FArgs(args), FTerminal(terminal), FOut(out), FErr(err) {}

  int Run();

 private:
  int Services();
  int Request();
  int Advise();
  int Monitor();
  // Reports a reply that is not a success; returns the exit code it stands for.
  int Refused(const TDdeReply& reply);
  int ServerGone();
  void PrintUpdate(const TDdeUpdate& update);
  void Show(TMonitorView& view);

  const TDdeToolArgs& FArgs;
  const bool FTerminal;
  QTextStream& FOut;
  QTextStream& FErr;
  TDdeClient FClient;
};

int TDdeTool::Run() {
  if (FArgs.Command == QLatin1String("help")) {
    FOut << DdeToolUsage();
    return kExitOk;
  }
  if (FArgs.Command == QLatin1String("version")) {
    FOut << QString::fromStdString(VersionBanner("vormel-dde"));
    return kExitOk;
  }
  if (FArgs.Command == QLatin1String("services")) return Services();

  const QString& command = FArgs.Command;
  const bool instructor = command == QLatin1String("instructor");
  const TDdeReply connected =
      FClient.Connect(FArgs.Service, instructor ? kInstructorTopic : FArgs.Topic);
  if (!connected.Ok()) return Refused(connected);

  if (command == QLatin1String("request")) return Request();
  if (command == QLatin1String("advise")) return Advise();
  if (command == QLatin1String("monitor")) return Monitor();
  TDdeReply reply;
  if (command == QLatin1String("poke")) {
    reply = FClient.Poke(FArgs.Operands[0], FArgs.Operands[1]);
  } else if (command == QLatin1String("cmd")) {
    reply = FClient.Poke(kCommandItem, QStringLiteral("CMD") + FArgs.Operands[0]);
  } else if (instructor) {
    reply = FClient.Poke(kInstructorCmdItem, FArgs.Operands.join(QLatin1Char(' ')));
  } else {
    reply = FClient.Execute(FArgs.Operands[0]);
  }
  return reply.Ok() ? kExitOk : Refused(reply);
}

int TDdeTool::Services() {
  const QString dir = DdeDirectory();
  if (auto problem = SecureDdeDirectory(dir)) {
    return Refused(TDdeReply{DdeErrorMessage("error", QLatin1String(DdeClientError::Untrusted),
                                             QString::fromStdString(*problem))});
  }
  for (const QString& service : RunningDdeServices(dir))
    FOut << service << '\n';
  return kExitOk;
}

int TDdeTool::Request() {
  const TDdeReply reply = FClient.Request(FArgs.Operands[0]);
  if (!reply.Ok()) return Refused(reply);
  for (const QString& line : DdeDataLines(reply.Data()))
    FOut << line << '\n';
  return kExitOk;
}

int TDdeTool::Advise() {
  for (const QString& item : FArgs.Operands) {
    const TDdeReply reply = FClient.Advise(item, FArgs.IntervalMs.value_or(0));
    if (!reply.Ok()) return Refused(reply);
  }
  for (int printed = 0; FArgs.Count == 0 || printed < FArgs.Count; ++printed) {
    const auto update = FClient.NextUpdate(-1);
    if (!update) return ServerGone();
    PrintUpdate(*update);
  }
  return kExitOk;
}

int TDdeTool::Monitor() {
  TMonitorView view(FArgs.Service);
  // The current texts fill the view until the first publication; the links bring what is set
  // from then on. Reading first keeps a publication that comes meanwhile from mixing with
  // them: it arrives whole through the links.
  for (const QString& item : TMonitorView::Items()) {
    const TDdeReply reply = FClient.Request(item);
    if (!reply.Ok()) return Refused(reply);
    view.Apply(item, reply.Data());
  }
  for (const QString& item : TMonitorView::Items()) {
    const TDdeReply reply = FClient.Advise(item, FArgs.IntervalMs.value_or(kMonitorIntervalMs));
    if (!reply.Ok()) return Refused(reply);
  }
  std::optional<TAlternateScreen> screen;
  if (FTerminal) {
    FOut.flush();
    screen.emplace();
    Show(view);
  }

  bool publishing = false;  // the mark of a publication came, its last items may follow
  for (;;) {
    const auto update = FClient.NextUpdate(publishing ? kPublicationSettleMs : -1);
    if (!update && FClient.IsConnected()) {
      Show(view);
      publishing = false;
      continue;
    }
    if (publishing && (!update || !TMonitorView::ContinuesPublication(update->Item))) {
      Show(view);
      publishing = false;
    }
    if (!update) {
      FOut.flush();
      screen.reset();  // the message stays in sight on the normal screen
      return ServerGone();
    }
    view.Apply(update->Item, update->Data);
    publishing = publishing || update->Item == TMonitorView::PublicationMark();
  }
}

int TDdeTool::Refused(const TDdeReply& reply) {
  FErr << "vormel-dde: " << reply.Text() << " (" << reply.Error() << ")\n";
  // No service to talk to, or none to be trusted: nothing was refused by a server.
  const bool unreached = reply.Error() == QLatin1String(DdeClientError::NoSuchService) ||
                         reply.Error() == QLatin1String(DdeClientError::Untrusted);
  return unreached ? kExitUsage : kExitRefused;
}

int TDdeTool::ServerGone() {
  FOut << "vormel-dde: the service " << FArgs.Service << " went away\n";
  return kExitOk;
}

void TDdeTool::PrintUpdate(const TDdeUpdate& update) {
  const QStringList lines = DdeDataLines(update.Data);
  if (lines.isEmpty()) FOut << update.Item << ":\n";
  for (const QString& line : lines)
    FOut << update.Item << ": " << line << '\n';
  FOut.flush();
}

void TDdeTool::Show(TMonitorView& view) {
  if (FTerminal) {
    FOut << "\x1b[H\x1b[2J" << view.Screen();
  } else {
    FOut << view.TakeLine() << '\n';
  }
  FOut.flush();
}

}  // namespace

int RunDdeTool(const TDdeToolArgs& args, bool terminal, QTextStream& out, QTextStream& err) {
  return TDdeTool(args, terminal, out, err).Run();
}

}  // namespace vormel
