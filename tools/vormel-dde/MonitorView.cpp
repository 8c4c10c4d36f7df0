#include "tools/vormel-dde/MonitorView.h"

#include "dde/DdeProtocol.h"

namespace vormel {
namespace {

const QString kCommandItem = QStringLiteral("VormelDdeServerCmdItem");
const QString kPO = QStringLiteral("ItemBlockPO");
const QString kSO = QStringLiteral("ItemBlockSO");
const QString kTO = QStringLiteral("ItemBlockTO");
const QString kControl = QStringLiteral("ItemBlockControl");
const QString kCalculateTime = QStringLiteral("CalculateTime");
const QString kRealTime = QStringLiteral("RealTime");
const QString kSrvMsg = QStringLiteral("SrvMsg");
const QString kCalcTimeMs = QStringLiteral("CalcTimeMs");
const QString kOthers = QStringLiteral("ItemBlockOthers");

constexpr qsizetype kMessagesShown = 5;

// Positions in a server message: time stamp "yyyymmdd hh:nn:ss.zzz", message number, sound
// number (six digits each), then the text.
constexpr qsizetype kStampLength = 21;
constexpr qsizetype kClockInStamp = 9;  // "hh:nn:ss"
constexpr qsizetype kClockLength = 8;
constexpr qsizetype kNumberLength = 6;
constexpr qsizetype kTextStart = kStampLength + 2 * kNumberLength;

}  // namespace

const QStringList& TMonitorView::Items() {
  static const QStringList items = {kCommandItem,   kPO,       kSO,     kTO,         kControl,
                                    kCalculateTime, kRealTime, kSrvMsg, kCalcTimeMs, kOthers};
  return items;
}

const QString& TMonitorView::PublicationMark() {
  return kControl;
}

bool TMonitorView::ContinuesPublication(const QString& item) {
  // A publication writes the control block, then these; the next one starts with the command
  // item and the circuit blocks.
  return item == kCalculateTime || item == kCalcTimeMs || item == kRealTime || item == kOthers ||
         item == kSrvMsg;
}

TMonitorView::TMonitorView(QString service) : FService(std::move(service)) {}

void TMonitorView::Apply(const QString& item, const QString& data) {
  QStringList lines = DdeDataLines(data);
  if (item == kSrvMsg && !lines.isEmpty() && !lines.join(QString()).isEmpty()) {
    FFreshMessages.append(ServerMessageSummary(lines.join(QLatin1Char(' '))));
    FMessages.append(FFreshMessages.last());
    if (FMessages.size() > kMessagesShown) FMessages.removeFirst();
  }
  FLines.insert(item, std::move(lines));
}

QString TMonitorView::Value(const QString& item, int line) const {
  const QStringList lines = FLines.value(item);
  return line <= lines.size() ? lines[line - 1] : QStringLiteral("?");
}

QString TMonitorView::Values(const QString& item, int first, int last, QChar separator) const {
  QStringList values;
  for (int line = first; line <= last; ++line)
    values.append(Value(item, line));
  return values.join(separator);
}

QString TMonitorView::Word(const QString& item, int line, const char* whenTrue,
                           const char* whenFalse) const {
  const QString value = Value(item, line);
  if (value == QLatin1String("true")) return QLatin1String(whenTrue);
  if (value == QLatin1String("false")) return QLatin1String(whenFalse);
  return value;
}

QString TMonitorView::Screen() const {
  QString screen;
  const auto add = [&](const QString& line) { screen += line + QLatin1Char('\n'); };
  add(QStringLiteral("vormel-dde monitor: %1   state %2   step %3   version %4")
          .arg(FService, Value(kControl, 2), Value(kControl, 1), Value(kOthers, 3)));
  add(QStringLiteral("clock      simulated %1   real %2   speed %3   sounds %4")
          .arg(Value(kCalculateTime, 1), Value(kRealTime, 1), Value(kOthers, 2),
               Word(kOthers, 1, "on", "off")));
  add(QStringLiteral("reactor    power %1 MW   thermal %2 MW   mode %3")
          .arg(Value(kPO, 1), Value(kPO, 2), Value(kControl, 3)));
  add(QStringLiteral("primary    pressure %1 MPa   pressuriser level %2 m   hot leg %3 °C   "
                     "cold leg %4 °C")
          .arg(Value(kPO, 9), Value(kPO, 10), Value(kPO, 6), Value(kPO, 5)));
  add(QStringLiteral("secondary  steam pressure %1 MPa   steam-generator level %2 m")
          .arg(Value(kSO, 4), Value(kSO, 2)));
  add(QStringLiteral("turbine    net electric %1 MW   speed %2 rpm   breaker %3   stop valves %4"
                     "   mode %5")
          .arg(Value(kSO, 33), Value(kSO, 35), Word(kSO, 36, "closed", "open"),
               Word(kSO, 34, "open", "closed"), Value(kControl, 4)));
  add(QStringLiteral("rods       current group %1 at %2   groups 1-5 %3")
          .arg(Value(kControl, 5), Value(kControl, 7), Values(kControl, 8, 12, QLatin1Char(' '))));
  add(QStringLiteral("pumps      coolant %1   feedwater %2   condensate %3   cooling water %4")
          .arg(Value(kControl, 13), Value(kControl, 14), Value(kControl, 15), Value(kControl, 16)));
  add(QStringLiteral("messages"));
  for (const QString& message : FMessages)
    add(QStringLiteral("  ") + message);
  return screen;
}

QString TMonitorView::TakeLine() {
  QString line =
      QStringList{
          Value(kControl, 1),
          Value(kControl, 2),
          QStringLiteral("sim=") + Value(kCalculateTime, 1),
          QStringLiteral("real=") + Value(kRealTime, 1),
          QStringLiteral("speed=") + Value(kOthers, 2),
          QStringLiteral("sounds=") + Word(kOthers, 1, "on", "off"),
          QStringLiteral("power=%1MW").arg(Value(kPO, 1)),
          QStringLiteral("thermal=%1MW").arg(Value(kPO, 2)),
          QStringLiteral("p1=%1MPa").arg(Value(kPO, 9)),
          QStringLiteral("pzr=%1m").arg(Value(kPO, 10)),
          QStringLiteral("thot=%1C").arg(Value(kPO, 6)),
          QStringLiteral("tcold=%1C").arg(Value(kPO, 5)),
          QStringLiteral("p2=%1MPa").arg(Value(kSO, 4)),
          QStringLiteral("sg=%1m").arg(Value(kSO, 2)),
          QStringLiteral("pel=%1MW").arg(Value(kSO, 33)),
          QStringLiteral("tg=%1rpm").arg(Value(kSO, 35)),
          QStringLiteral("breaker=") + Word(kSO, 36, "closed", "open"),
          QStringLiteral("stopvalves=") + Word(kSO, 34, "open", "closed"),
          QStringLiteral("reactor=") + Value(kControl, 3),
          QStringLiteral("turbine=") + Value(kControl, 4),
          QStringLiteral("group=") + Value(kControl, 5),
          QStringLiteral("rods=") + Values(kControl, 8, 12, QLatin1Char(',')),
          QStringLiteral("pumps=") + Values(kControl, 13, 16, QLatin1Char(',')),
      }
          .join(QLatin1Char(' '));
  for (const QString& message : FFreshMessages)
    line += QStringLiteral(" msg=\"%1\"").arg(message);
  FFreshMessages.clear();
  return line;
}

QString ServerMessageSummary(const QString& message) {
  if (message.size() < kTextStart) return message;
  const QString text = message.mid(kTextStart);
  const QString clock = message.mid(kClockInStamp, kClockLength);
  return clock + QStringLiteral("  ") +
         (text.isEmpty()
              ? QStringLiteral("message %1").arg(message.mid(kStampLength, kNumberLength).toInt())
              : text);
}

}  // namespace vormel
