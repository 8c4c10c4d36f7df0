// Any item data a server may send to `vormel-dde monitor`: the first byte picks the item, the
// rest is its data. Every view of it renders.
#include <cstddef>
#include <cstdint>

#include "tools/vormel-dde/MonitorView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vormel;
  if (size == 0) return 0;
  static TMonitorView view(QStringLiteral("Vormel"));  // keeps what earlier inputs left
  const QStringList& items = TMonitorView::Items();
  const QString& item = items[data[0] % items.size()];
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  view.Apply(item, text);
  if (view.Screen().isEmpty()) __builtin_trap();
  view.TakeLine();
  ServerMessageSummary(text);
  return 0;
}
