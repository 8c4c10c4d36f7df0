// vormel-web: the operator panel in a browser. Serves the panel and passes the simulator's
// published items to it and its commands to the simulator, as a DDE front end. Prints the
// panel's address with its access token when it is ready; SIGINT and SIGTERM end it (and the
// server it started).
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <variant>

#include "web/PanelGateway.h"
#include "web/PanelSchema.h"
#include "web/WebOptions.h"

namespace {

int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop; the handler only writes to a socket pair.
void QuitOnSignals(QCoreApplication& app) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto read = vormel::ReadWebOptions(
      app.arguments(), QCoreApplication::applicationDirPath() + QStringLiteral("/VormelDDEServer"));
  if (const auto* problem = std::get_if<QString>(&read)) {
    std::fprintf(stderr,
                 "vormel-web: %s\nusage: vormel-web [--listen ADDR:PORT] [--server PATH] "
                 "[--attach] [--service NAME] [--viewer]\n",
                 qPrintable(*problem));
    return 2;
  }
  const auto& options = std::get<vormel::TGatewayOptions>(read);

  QFile schemaFile(QStringLiteral(":/schema.json"));
  schemaFile.open(QIODevice::ReadOnly);
  QString problem;
  const auto schema = vormel::TPanelSchema::FromJson(schemaFile.readAll(), problem);
  if (!schema) {
    std::fprintf(stderr, "vormel-web: %s\n", qPrintable(problem));
    return 1;
  }

  QuitOnSignals(app);
  vormel::TPanelGateway gateway(*schema, options);
  if (const auto refusal = gateway.Start()) {
    std::fprintf(stderr, "vormel-web: %s\n", qPrintable(*refusal));
    return 1;
  }
  if (!options.Address.isLoopback())
    std::fprintf(stderr,
                 "vormel-web: warning: plain HTTP on %s: the panel and its token travel "
                 "unencrypted to every host that can reach it\n",
                 qPrintable(options.Address.toString()));
  std::printf("operator: %s\n", qPrintable(gateway.Url(vormel::TRole::Operator)));
  if (options.Viewer) std::printf("viewer: %s\n", qPrintable(gateway.Url(vormel::TRole::Viewer)));
  std::fflush(stdout);

  const int code = QCoreApplication::exec();
  gateway.CloseStartedServer(3000);
  return code;
}
