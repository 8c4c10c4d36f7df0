#include "app/FormDDEMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "app/CommandIntake.h"
#include "app/InstructorTopic.h"
#include "core/DateTime.h"
#include "dde/DdeItem.h"
#include "dde/DdeServer.h"
#include "dde/DdeTopic.h"
#include "engine/Commands.h"
#include "publication/BlockTexts.h"
#include "support/TextUtils.h"
#include "support/WarningBox.h"

namespace vormel {
namespace {

constexpr int kTimerInterval = 1000;     // ms between memo lines
constexpr int kMemoLineLimit = 1000;     // the memo keeps the newest lines only
constexpr int kTrayPollInterval = 2000;  // ms between looks for a notification area
constexpr const char* kTrayHint = "Simulátor jaderné elektrárny\r\nVerze: ";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Whether the window is shown on a screen (rather than the offscreen platform of a headless
// start), which decides if warnings are boxes or lines on standard error.
bool HasDisplay() {
  return QGuiApplication::platformName() != "offscreen";
}

QPushButton* MakeButton(QWidget* parent, const char* caption, int left, int top,
                        QStyle::StandardPixmap glyph = QStyle::SP_CustomBase) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setGeometry(left, top, 75, 25);
  if (glyph != QStyle::SP_CustomBase) button->setIcon(parent->style()->standardIcon(glyph));
  return button;
}

// The poked text's length in bytes, its lines joined by CR LF as they came.
std::size_t PokedLength(const TDdeItem& item) {
  const std::vector<std::string>& lines = item.Lines();
  std::size_t length = 0;
  for (const std::string& line : lines)
    length += line.size();
  return lines.empty() ? 0 : length + 2 * (lines.size() - 1);
}

}  // namespace

QIcon ProgramIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(20, 60, 120));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 60, 60);
  painter.setBrush(QColor(250, 200, 40));  // the core, three fuel sectors around it
  for (int sector = 0; sector < 3; ++sector)
    painter.drawPie(10, 10, 44, 44, sector * 1920 + 480, 960);
  painter.setBrush(QColor(20, 60, 120));
  painter.drawEllipse(26, 26, 12, 12);
  painter.setBrush(QColor(250, 200, 40));
  painter.drawEllipse(28, 28, 8, 8);
  return QIcon(pixmap);
}

TFormDDEMain::TFormDDEMain(const TServerSetup& setup)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FControlIntf(setup.ControlIntf),
      FServices(setup.Services),
      FDde(setup.Dde),
      FDebug(setup.Debug),
      FVersionText(setup.VersionText),
      FTrayAvailable(setup.TrayAvailable ? setup.TrayAvailable
                                         : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      FDispatcher([this] { FInbox.Post([this] { FDispatcher.RunPending(); }); }) {
  CreateComponents();
  FormCreate();
}

void TFormDDEMain::CreateComponents() {
  setObjectName("FormDDEMain");
  setWindowTitle("Vormel DDE Server");
  setWindowIcon(ProgramIcon());
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  setFont(font);
  setFixedSize(250, 549);
  move(21, 150);

  StatusMemo = new QPlainTextEdit(this);
  StatusMemo->setObjectName("StatusMemo");
  StatusMemo->setGeometry(0, 72, 249, 473);
  StatusMemo->setReadOnly(true);
  StatusMemo->setMaximumBlockCount(kMemoLineLimit);
  StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont memoFont("Courier New");
  memoFont.setPixelSize(12);
  memoFont.setStyleHint(QFont::TypeWriter);
  StatusMemo->setFont(memoFont);

  MemoTimer = new QTimer(this);
  connect(MemoTimer, &QTimer::timeout, this, &TFormDDEMain::MemoTimerTimer);
  TrayTimer = new QTimer(this);
  TrayTimer->setInterval(kTrayPollInterval);
  connect(TrayTimer, &QTimer::timeout, this, &TFormDDEMain::TrayTimerTimer);

  btnRun = MakeButton(this, "Run", 8, 8, QStyle::SP_DialogOkButton);
  btnPause = MakeButton(this, "Pause", 88, 8, QStyle::SP_BrowserReload);
  btnStop = MakeButton(this, "&Abort", 168, 8, QStyle::SP_DialogCancelButton);
  btnListQueue = MakeButton(this, "Vypiš frontu", 8, 40);
  btnListQueue->setVisible(false);
  btnKonec = MakeButton(this, "Konec", 168, 40);
  connect(btnRun, &QPushButton::clicked, this, &TFormDDEMain::btnRunClick);
  connect(btnPause, &QPushButton::clicked, this, &TFormDDEMain::btnPauseClick);
  connect(btnStop, &QPushButton::clicked, this, &TFormDDEMain::btnStopClick);
  connect(btnListQueue, &QPushButton::clicked, this, &TFormDDEMain::btnListQueueClick);
  connect(btnKonec, &QPushButton::clicked, this, &TFormDDEMain::btnKonecClick);

  PopupMenuForTrayIcon = new QMenu(this);
  ItemShowServerWindow = PopupMenuForTrayIcon->addAction("&Zobrazit");
  ItemCloseServer = PopupMenuForTrayIcon->addAction(QString::fromUtf8("&Ukončit"));
  ItemShowServerWindow->setVisible(false);
  ItemCloseServer->setVisible(false);
  connect(ItemShowServerWindow, &QAction::triggered, this,
          &TFormDDEMain::ItemShowServerWindowClick);
  connect(ItemCloseServer, &QAction::triggered, this, &TFormDDEMain::ItemCloseServerClick);

  ServerTrayIcon = new QSystemTrayIcon(ProgramIcon(), this);
  ServerTrayIcon->setToolTip(QString::fromUtf8("Simulátor jaderné elektrárny"));
  ServerTrayIcon->setContextMenu(PopupMenuForTrayIcon);
  connect(ServerTrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (FDebug && reason == QSystemTrayIcon::DoubleClick) ItemShowServerWindowClick();
          });
}

void TFormDDEMain::FormCreate() {
  // The nine items must be in place before the simulator's first hand-over is served; the
  // window thread serves it only once the event loop runs.
  FSimulator = std::make_unique<TSimulator>(false, FControlIntf, FServices, *this, &FDispatcher);
  CreateDdeItems();
  MemoTimer->setInterval(kTimerInterval);
  MemoTimer->start();
  ItemShowServerWindow->setVisible(FDebug);
  ItemCloseServer->setVisible(FDebug);
  ServerTrayIcon->setToolTip(QString::fromUtf8(kTrayHint) + Q(FVersionText));
  if (HasDisplay()) {
    SetWarningBoxHandler([this](const std::string& caption, const std::string& text) {
      FDispatcher.Call([&] { QMessageBox::warning(nullptr, Q(caption), Q(text)); });
    });
  }
  setWindowState(Qt::WindowMinimized);  // to the tray (or the task bar) at once
  TrayTimerTimer();
  TrayTimer->start();
}

void TFormDDEMain::CreateDdeItems() {
  VormelDdeServerConv = &FDde.AddTopic(kTopicName);
  VormelDdeServerCmdItem = &VormelDdeServerConv->AddItem(kCommandItemName, kCommandItemInitialText);
  VormelDdeServerCmdItem->SetPokeHandler(
      [this](TDdeItem& item) { return VormelDdeServerCmdItemPokeData(item); });
  for (const char* name : kPublishedItems)
    FItems[name] = &VormelDdeServerConv->AddItem(name);
  // Each text is one operator message: a slow client gets every one, never only the latest.
  FItems["SrvMsg"]->SetEventItem(true);
  FInstructorTopic =
      std::make_unique<TInstructorTopic>(FDde, FSimulator->Instructor(), FServices.Log);
}

TFormDDEMain::~TFormDDEMain() {
  // The simulator may be waiting for a hand-over: cancel it, then wait for the thread to end,
  // and only then let the items go.
  FSimulator->Terminate();
  FDispatcher.Cancel();
  FSimulator->WaitFor();
  SetWarningBoxHandler(nullptr);
  FInstructorTopic.reset();
  FSimulator.reset();
}

TDdeItem* TFormDDEMain::Item(const std::string& name) const {
  if (name == kCommandItemName) return VormelDdeServerCmdItem;
  const auto it = FItems.find(name);
  return it == FItems.end() ? nullptr : it->second;
}

void TFormDDEMain::SetItemText(const char* name, const std::string& text) {
  FItems.at(name)->SetText(text);
}

void TFormDDEMain::AppendMemoLine(const std::string& line) {
  StatusMemo->appendPlainText(Q(line));
}

void TFormDDEMain::PostMemoLine(const std::string& line) {
  FInbox.Post([this, line] { AppendMemoLine(line); });
}

void TFormDDEMain::UpdateDdeItems(THandOver) {
  // The simulator, the only writer of the blocks and of StepTime, waits meanwhile.
  VormelDdeServerCmdItem->SetText(FormatDateTime(kStepTimePattern, FControlIntf.StepTime));
  const std::int64_t calcTimeMs = FControlIntf.CalcTimeMs;
  SetItemText("ItemBlockPO", BlockPOText(FSimulator->PoIntf(), calcTimeMs));
  SetItemText("ItemBlockSO", BlockSOText(FSimulator->SoIntf(), calcTimeMs));
  SetItemText("ItemBlockTO", BlockTOText(FSimulator->ToIntf(), calcTimeMs));

  TReadLock lock(FControlIntf);
  SetItemText("ItemBlockControl", BlockControlText(FControlIntf));
  SetItemText("CalculateTime", FControlIntf.CalculateTimeText);
  SetItemText("CalcTimeMs", std::to_string(FControlIntf.CalcTimeMs));
  SetItemText("RealTime", FControlIntf.RealTimeText);
  SetItemText("ItemBlockOthers",
              OthersText(FServices.Announcer.SoundsOn, FControlIntf.SimulationSpeed, FVersionText));
  if (const std::unique_ptr<TSrvMsgRec> message = FControlIntf.PopServerMessage()) {
    SetItemText("SrvMsg", message->TextForm());
  }
  FInstructorTopic->Publish();
}

void TFormDDEMain::PostCloseServer() {
  FInbox.Post([this] { WMCloseServer(); });
}

std::optional<std::string> TFormDDEMain::VormelDdeServerCmdItemPokeData(TDdeItem& item) {
  const std::string text = item.Text();
  const std::size_t length = PokedLength(item);
  item.SetText("");
  if (length > kMaxCommandTextLength) return RefuseLongPoke(text, length);
  AppendMemoLine(LoggedText(text));
  const TCommandIntake intake = ParseCommandText(text);
  if (intake.Error) {
    ReportPokeError(text, *intake.Error);
    return intake.Error;
  }
  if (intake.Command) FControlIntf.PostCommand(*intake.Command);
  return std::nullopt;
}

// A command number that does not convert is logged and shown (the message quotes it escaped
// already), and the poke is refused; the server goes on. The box is not modal, so the poke's
// answer does not wait for the operator.
void TFormDDEMain::ReportPokeError(const std::string& text, const std::string& message) {
  FServices.Log.WriteErrorLog("Exception: " + message + "\r\n" + kCommandItemName + " \"" +
                              LoggedText(text) + "\"");
  if (!HasDisplay()) {
    WarningBox(message);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), Q(message), QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

// A poke longer than any command is refused before it reaches the memo or a box: only its
// beginning goes to the error log.
std::string TFormDDEMain::RefuseLongPoke(const std::string& text, std::size_t length) {
  const std::string reason = "a command text has at most " + std::to_string(kMaxCommandTextLength) +
                             " characters, not " + std::to_string(length);
  FServices.Log.WriteErrorLog("Poke refused: " + reason + "\r\n" + kCommandItemName + " \"" +
                              LoggedText(text, kMaxCommandTextLength) + "\"");
  return reason;
}

void TFormDDEMain::btnRunClick() {
  FControlIntf.PostCommand(cmdRun);
}
void TFormDDEMain::btnPauseClick() {
  FControlIntf.PostCommand(cmdPause);
}
void TFormDDEMain::btnStopClick() {
  FControlIntf.PostCommand(cmdStop);
}
void TFormDDEMain::btnKonecClick() {
  close();
}
void TFormDDEMain::ItemCloseServerClick() {
  close();
}
void TFormDDEMain::WMCloseServer() {
  close();
}

void TFormDDEMain::ItemShowServerWindowClick() {
  showNormal();
  raise();
  activateWindow();
}

void TFormDDEMain::btnListQueueClick() {
  AppendMemoLine("Délka fronty: " + std::to_string(FControlIntf.CommandCount()));
  while (const std::unique_ptr<TSimCmdRec> command = FControlIntf.PopCommand()) {
    AppendMemoLine("CommadnID: " + std::to_string(command->CommandId));
  }
  AppendMemoLine(CharString('=', 29));
}

void TFormDDEMain::MemoTimerTimer() {
  TDateTime stepTime = 0;
  std::string state;
  {
    TReadLock lock(FControlIntf);
    stepTime = FControlIntf.StepTime;
    state = FControlIntf.StateText;
  }
  AppendMemoLine(FormatDateTime(kStepTimePattern, stepTime) + " " + state);
}

void TFormDDEMain::TrayTimerTimer() {
  const bool available = FTrayAvailable();
  if (FInTray == available) return;
  FInTray = available;
  ServerTrayIcon->setVisible(available);
  if (available) {
    if (isMinimized()) hide();  // from the task bar into the tray
  } else if (!isVisible()) {
    showMinimized();  // no tray, or it went away: the task bar keeps the window reachable
  }
}

// Some X11 window managers drop "always on top" when a window comes back from hiding; taking
// the hint off and on again has the platform state it anew.
void TFormDDEMain::KeepOnTop() {
  QWindow* window = windowHandle();
  if (!window) return;
  const Qt::WindowFlags flags = window->flags() | Qt::WindowStaysOnTopHint;
  window->setFlags(flags & ~Qt::WindowStaysOnTopHint);
  window->setFlags(flags);
}

// Closing is always allowed; the main window's close ends the program, also while it sits
// hidden in the tray.
void TFormDDEMain::closeEvent(QCloseEvent* event) {
  event->accept();
  QCoreApplication::quit();
}

// Minimised, the window leaves the task bar and lives in the tray; on a desktop without a
// tray it stays minimised in the task bar, where it can be brought back. Restored, it is on
// top again.
void TFormDDEMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (!isMinimized()) {
    KeepOnTop();
  } else if (FInTray.value_or(false)) {
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
  }
}

}  // namespace vormel
