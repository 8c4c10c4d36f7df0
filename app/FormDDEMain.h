// TFormDDEMain, the server's window: home of everything that is not simulation. It creates
// and owns the simulator thread, owns the DDE conversation and its ten items, publishes the
// plant at every hand-over, takes commands from the command item and its buttons, keeps a
// status memo and sits in the notification area while minimised.
#pragma once

#include <QIcon>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/CallInbox.h"
#include "core/ControlIntf.h"
#include "core/SyncDispatcher.h"
#include "engine/Simulator.h"
#include "publication/PublishedBlocks.h"

class QMenu;
class QAction;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTimer;

namespace vormel {

class TDdeServer;
class TDdeItem;
class TDdeTopic;
class TInstructorTopic;

// What the program's start-up has prepared for the window.
struct TServerSetup {
  TControlIntf& ControlIntf;
  TSimServices& Services;
  TDdeServer& Dde;          // the registered service
  bool Debug = false;       // "/debug": the tray menu is usable
  std::string VersionText;  // "major.minor" of the program, or empty
  // Whether the desktop has a notification area now; empty asks Qt.
  std::function<bool()> TrayAvailable;
};

inline constexpr const char* kTopicName = "VormelDdeServerConv";
inline constexpr const char* kCommandItemName = "VormelDdeServerCmdItem";
inline constexpr const char* kCommandItemInitialText = "COMMAND10010";
// The longest text the command item takes; "CMD" and a number need eight.
inline constexpr std::size_t kMaxCommandTextLength = 64;

class TFormDDEMain final : public QWidget, public TSimulatorHost {
 public:
  explicit TFormDDEMain(const TServerSetup& setup);
  // Ends the simulator thread (a hand-over it waits for is cancelled) before the items go.
  ~TFormDDEMain() override;

  // Publication, in the window thread while the simulator waits.
  void UpdateDdeItems(THandOver kind) override;
  // Simulator thread, command 10013: the window closes itself from its own thread.
  void PostCloseServer() override;

  // What the command item does with a poke; the refusal text when the poke is longer than any
  // command or its number does not convert.
  std::optional<std::string> VormelDdeServerCmdItemPokeData(TDdeItem& item);

  // The buttons, the memo timer and the tray menu, also for tests.
  void btnRunClick();
  void btnPauseClick();
  void btnStopClick();
  void btnKonecClick();
  void btnListQueueClick();
  void MemoTimerTimer();
  // Puts the minimised window where the desktop has room for it now: in the notification area
  // when there is one, else in the task bar (a tray that comes or goes later is followed).
  void TrayTimerTimer();
  void ItemShowServerWindowClick();
  void ItemCloseServerClick();
  void WMCloseServer();

  // Adds one line at the end of the memo (start-up notes too).
  void AppendMemoLine(const std::string& line);
  // The same from any thread: the window thread adds the line soon.
  void PostMemoLine(const std::string& line);
  QPlainTextEdit* Memo() const { return StatusMemo; }
  QSystemTrayIcon* TrayIcon() const { return ServerTrayIcon; }
  QAction* ShowAction() const { return ItemShowServerWindow; }
  QAction* CloseAction() const { return ItemCloseServer; }
  TDdeItem* Item(const std::string& name) const;
  TSimulator& Simulator() const { return *FSimulator; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateComponents();
  void FormCreate();
  void CreateDdeItems();
  void SetItemText(const char* name, const std::string& text);
  void KeepOnTop();
  void ReportPokeError(const std::string& text, const std::string& message);
  std::string RefuseLongPoke(const std::string& text, std::size_t length);

  TControlIntf& FControlIntf;
  TSimServices& FServices;
  TDdeServer& FDde;
  const bool FDebug;
  const std::string FVersionText;
  const std::function<bool()> FTrayAvailable;
  std::optional<bool> FInTray;  // where the window goes when minimised; unknown before the start

  TDdeTopic* VormelDdeServerConv = nullptr;
  TDdeItem* VormelDdeServerCmdItem = nullptr;
  QPlainTextEdit* StatusMemo = nullptr;
  QTimer* MemoTimer = nullptr;
  QTimer* TrayTimer = nullptr;
  QPushButton* btnRun = nullptr;
  QPushButton* btnPause = nullptr;
  QPushButton* btnStop = nullptr;
  QPushButton* btnListQueue = nullptr;
  QPushButton* btnKonec = nullptr;
  QSystemTrayIcon* ServerTrayIcon = nullptr;
  QMenu* PopupMenuForTrayIcon = nullptr;
  QAction* ItemShowServerWindow = nullptr;
  QAction* ItemCloseServer = nullptr;

  TCallInbox FInbox;  // calls from the simulator thread and the log writers
  TWindowDispatcher FDispatcher;
  std::map<std::string, TDdeItem*> FItems;
  std::unique_ptr<TSimulator> FSimulator;
  std::unique_ptr<TInstructorTopic> FInstructorTopic;
};

// The program's icon, drawn here.
QIcon ProgramIcon();

}  // namespace vormel
