// vormel-web: the operator panel in a browser. Serves the panel and passes the simulator's
// published items to it and its commands to the simulator, as a DDE front end. Prints the
// panel's address with its access token when it is ready; SIGINT and SIGTERM end it (and the
// server it started).
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <string>
#include <variant>

#include "publication/Description.h"
#include "support/Version.h"
#include "web/PanelGateway.h"
#include "web/PanelSchema.h"
#include "web/WebOptions.h"

namespace {

// The manual page is made from this text.
constexpr const char* kUsage =
    "Usage: vormel-web [--listen ADDR:PORT] [--server PATH] [--attach] [--service NAME] "
    "[--viewer]\n"
    "  or:  vormel-web --help | --version\n"
    "Serves the operator panel of the Vormel simulator to a browser. Starts the simulator\n"
    "server when none is registered (or only attaches to one), then prints the panel's\n"
    "address with its access token:\n"
    "  operator: http://HOST:PORT/?token=TOKEN\n"
    "\n"
    "Options:\n"
    "  --listen ADDR:PORT  the address of the panel (default 127.0.0.1:8080; port 0 takes any\n"
    "                      free one)\n"
    "  --server PATH       the server program to start (default: VormelDDEServer beside\n"
    "                      vormel-web)\n"
    "  --attach            only attach to a running server, never start one\n"
    "  --service NAME      the DDE service of the server (default VormelDDEServer)\n"
    "  --viewer            also print a watch-only address (viewer: ...) whose token cannot\n"
    "                      send commands\n"
    "  --help              print this help and end\n"
    "  --version           print the version and end\n"
    "\n"
    "Exit status:\n"
    "  0 ended by SIGINT or SIGTERM, 1 the panel could not be served, 2 bad arguments\n";

// --help and --version answer before anything starts.
bool AnswerInformationOption(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string option = argv[1];
  if (option == "--help")
    std::fputs(kUsage, stdout);
  else if (option == "--version")
    std::fputs(vormel::VersionBanner("vormel-web").c_str(), stdout);
  else
    return false;
  return true;
}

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
  if (AnswerInformationOption(argc, argv)) return 0;
  QCoreApplication app(argc, argv);
  const auto read = vormel::ReadWebOptions(
      app.arguments(), QCoreApplication::applicationDirPath() + QStringLiteral("/VormelDDEServer"));
  if (const auto* problem = std::get_if<QString>(&read)) {
    std::fprintf(stderr, "vormel-web: %s (see vormel-web --help)\n", qPrintable(*problem));
    return 2;
  }
  const auto& options = std::get<vormel::TGatewayOptions>(read);

  QString problem;
  const auto schema =
      vormel::TPanelSchema::FromJson(QByteArray::fromStdString(vormel::DescriptionJson()), problem);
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
