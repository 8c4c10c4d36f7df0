// Any item data a server may send to the panel's gateway: the first byte picks the item, the
// rest is its data, read against the description of this build.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "publication/Description.h"
#include "web/PanelSchema.h"

namespace {

const vormel::TPanelSchema& BuildSchema() {
  static const vormel::TPanelSchema schema = [] {
    QString problem;
    std::optional<vormel::TPanelSchema> read = vormel::TPanelSchema::FromJson(
        QByteArray::fromStdString(vormel::DescriptionJson()), problem);
    if (!read) __builtin_trap();
    return *read;
  }();
  return schema;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vormel;
  if (size == 0) return 0;
  const TPanelSchema& schema = BuildSchema();
  const QString& item = schema.Items()[data[0] % schema.Items().size()];
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  QJsonObject values;
  schema.ReadItem(item, text, values);
  if (schema.IsMessageItem(item)) ReadServerMessage(text);
  return 0;
}
