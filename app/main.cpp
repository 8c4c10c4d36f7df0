// VormelDDEServer: the computing server of the simulator. The front end starts it with "[]"
// as its first argument ("/debug" as the second makes the tray menu usable); started any
// other way, or while a server window exists, it ends at once without a word. Only "--help"
// and "--version" as the first argument print and end, before anything else is done.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/FormDDEMain.h"
#include "app/InstanceLock.h"
#include "app/SignalClose.h"
#include "dde/DdeDirectory.h"
#include "dde/DdeServer.h"
#include "engine/CalcExceptionReporter.h"
#include "support/Announcements.h"
#include "support/FileLocations.h"
#include "support/LogFiles.h"
#include "support/Version.h"
#include "support/WavePlayer.h"

namespace {

using namespace vormel;

// The manual page is made from this text.
constexpr const char* kUsage =
    "Usage: VormelDDEServer [] [/debug]\n"
    "  or:  VormelDDEServer --help | --version\n"
    "The computing server of the Vormel training simulator of a pressurised-water reactor\n"
    "unit. It computes the plant in a worker thread, paced against the wall clock, takes\n"
    "numbered commands and publishes the plant state to the operator front end through the\n"
    "DDE service VormelDDEServer, topic VormelDdeServerConv, over a Unix socket. The front\n"
    "end (vormel-web, or vormel-dde for scripts) starts it with [] as its first argument;\n"
    "started any other way, or while a server of the same DDE directory runs, it ends at\n"
    "once without a word. Its window sits in the notification area; without a display it\n"
    "runs on Qt's offscreen platform. At start it says on standard error and in its window\n"
    "where its log files are.\n"
    "\n"
    "Options:\n"
    "  []                   start the server; it must be the first argument, exactly so\n"
    "  /debug               as the second argument: the tray menu can show and close the\n"
    "                       window\n"
    "  --help               as the first argument: print this help and end\n"
    "  --version            as the first argument: print the version and end\n"
    "\n"
    "Environment:\n"
    "  DDE_DIR              the DDE directory (default $XDG_RUNTIME_DIR/dde, else\n"
    "                       /tmp/dde-UID); servers with different ones run side by side\n"
    "  VORMEL_LOG_DIR       the folder of the log files, over every other choice\n"
    "  XDG_STATE_HOME       the log files of an installed server go to\n"
    "                       $XDG_STATE_HOME/vormel (default ~/.local/state/vormel); run\n"
    "                       from the build folder, the server logs beside itself\n"
    "\n"
    "Files:\n"
    "  VormelDDEServer.LOG  the operator messages of the current run\n"
    "  VormelDDEServer.LO$  the run logs of all earlier starts, oldest first\n"
    "  VormelDDEServer.ERR  calculation faults and refused commands, across all runs\n"
    "  ../WAV/CZnnnnn.WAV   the spoken announcements, relative to the current directory;\n"
    "                       without ../WAV, those in share/vormel/WAV of the installation\n"
    "\n"
    "Exit status:\n"
    "  0 when the window closes and for a start that ends at once; 1 when the DDE\n"
    "  directory or the service cannot be set up.\n";

bool FirstArgumentIs(int argc, char** argv, const char* option) {
  return argc >= 2 && std::strcmp(argv[1], option) == 0;
}

// The DDE service: the executable's file name up to its first full stop.
std::string ServiceName(const std::string& executable) {
  const std::string name = std::filesystem::path(executable).filename().string();
  return name.substr(0, name.find('.'));
}

// Without a display the window lives on Qt's offscreen platform.
void ChooseOffscreenWithoutDisplay() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
}

// Qt warns at every start without XDG_RUNTIME_DIR (as root under sudo or su), although the
// server never uses Qt's runtime folder: its DDE directory has its own fallback. Only that
// warning is dropped; every other message goes to the handler that was there.
QtMessageHandler gQtMessages = nullptr;

void QuietRuntimeDirWarning() {
  if (std::getenv("XDG_RUNTIME_DIR")) return;
  gQtMessages = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg &&
            message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
          return;
        }
        gQtMessages(type, context, message);
      });
}

// Where the log files are; the log files themselves tell when they cannot be written there.
std::string LogFolderNote(const TLogFiles& logs) {
  return "log files in " + std::filesystem::path(logs.LogFileName).parent_path().string();
}

int Fail(TLogSink& log, const std::string& why) {
  std::fprintf(stderr, "VormelDDEServer: %s\n", why.c_str());
  log.WriteErrorLog(why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (FirstArgumentIs(argc, argv, "--help")) return std::fputs(kUsage, stdout) < 0;
  if (FirstArgumentIs(argc, argv, "--version")) {
    return std::fputs(VersionBanner("VormelDDEServer").c_str(), stdout) < 0;
  }
  const std::string executable = ExecutablePath();
  TLogFiles logs(LogFilesPath(executable));
  logs.PrepareLogFiles();
  TControlIntf controlIntf;

  const QString ddeDirectory = DdeDirectory();
  if (const auto why = PrepareDdeDirectory(ddeDirectory)) return Fail(logs, *why);
  TInstanceLock instance((ddeDirectory + "/TFormDDEMain.lock").toStdString());
  if (!instance.Acquire()) return 0;  // a server window exists
  if (!FirstArgumentIs(argc, argv, "[]")) return 0;
  const bool debug = argc >= 3 && std::strcmp(argv[2], "/debug") == 0;

  ChooseOffscreenWithoutDisplay();
  QuietRuntimeDirWarning();
  QApplication application(argc, argv);
  TSignalClose closeOnSignal;
  TDdeServer dde(ServiceName(executable));
  dde.SetErrorLog([&logs](const std::string& line) { logs.WriteErrorLog(line); });
  if (const auto why = dde.Register()) return Fail(logs, *why);

  TAlsaWavePlayer player;
  TAnnouncer announcer(controlIntf, logs, player, SoundFolder(executable));
  TCalcExceptionReporter faults(logs, announcer);
  TSimServices services{logs, announcer, faults, SystemClock()};
  TFormDDEMain form({controlIntf, services, dde, debug, ShortVersionText(executable), {}});
  closeOnSignal.Closes(form);
  const std::string logsAt = LogFolderNote(logs);
  std::fprintf(stderr, "VormelDDEServer: %s\n", logsAt.c_str());
  form.AppendMemoLine(logsAt);
  // A log file that cannot be written is told in the memo too, from whichever thread met it.
  logs.SetTroubleNotice([&form](const std::string& text) { form.PostMemoLine(text); });
  const int exitCode = application.exec();
  logs.SetTroubleNotice(nullptr);  // the window goes before the log files
  return exitCode;
}
