// VormelDDEServer: the computing server of the simulator. The front end starts it with "[]"
// as its first argument ("/debug" as the second makes the tray menu usable); started any
// other way, or while a server window exists, it ends at once without a word.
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
#include "support/LogFiles.h"
#include "support/Version.h"
#include "support/WavePlayer.h"

namespace {

using namespace vormel;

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

int Fail(TLogSink& log, const std::string& why) {
  std::fprintf(stderr, "VormelDDEServer: %s\n", why.c_str());
  log.WriteErrorLog(why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string executable = ExecutablePath();
  TLogFiles logs(executable);
  logs.PrepareLogFiles();
  TControlIntf controlIntf;

  const QString ddeDirectory = DdeDirectory();
  if (const auto why = PrepareDdeDirectory(ddeDirectory)) return Fail(logs, *why);
  TInstanceLock instance((ddeDirectory + "/TFormDDEMain.lock").toStdString());
  if (!instance.Acquire()) return 0;  // a server window exists
  if (argc < 2 || std::strcmp(argv[1], "[]") != 0) return 0;
  const bool debug = argc >= 3 && std::strcmp(argv[2], "/debug") == 0;

  ChooseOffscreenWithoutDisplay();
  QApplication application(argc, argv);
  TSignalClose closeOnSignal;
  TDdeServer dde(ServiceName(executable));
  dde.SetErrorLog([&logs](const std::string& line) { logs.WriteErrorLog(line); });
  if (const auto why = dde.Register()) return Fail(logs, *why);

  TAlsaWavePlayer player;
  TAnnouncer announcer(controlIntf, logs, player);
  TCalcExceptionReporter faults(logs, announcer);
  TSimServices services{logs, announcer, faults, SystemClock()};
  TFormDDEMain form({controlIntf, services, dde, debug, ShortVersionText(executable)});
  closeOnSignal.Closes(form);
  return application.exec();
}
