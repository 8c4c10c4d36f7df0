#include "web/PanelSchema.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "dde/DdeProtocol.h"

namespace vormel {
namespace {

constexpr int kRunStartedMessage = 9;
constexpr int kFreeText = 999999;  // the message number of a free text

std::optional<TPanelLineType> LineType(const QString& name) {
  static const QHash<QString, TPanelLineType> kTypes = {
      {"real", TPanelLineType::Real},         {"integer", TPanelLineType::Integer},
      {"flag", TPanelLineType::Flag},         {"text", TPanelLineType::Text},
      {"datetime", TPanelLineType::DateTime}, {"message", TPanelLineType::Message}};
  const auto found = kTypes.constFind(name);
  if (found == kTypes.constEnd()) return std::nullopt;
  return *found;
}

QJsonValue LineValue(TPanelLineType type, const QString& text) {
  switch (type) {
    case TPanelLineType::Real:
    case TPanelLineType::Integer: {
      bool ok = false;
      const double number = text.toDouble(&ok);
      return ok ? QJsonValue(number) : QJsonValue(QJsonValue::Null);
    }
    case TPanelLineType::Flag:
      return text == QLatin1String("true");
    default:
      return text;
  }
}

}  // namespace

std::optional<TPanelSchema> TPanelSchema::FromJson(const QByteArray& json, QString& problem) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (!document.isObject()) {
    problem = QStringLiteral("the schema is no JSON object: %1").arg(error.errorString());
    return std::nullopt;
  }
  TPanelSchema schema;
  schema.FJson = document.object();
  for (const QJsonValue item : schema.FJson.value(QLatin1String("items")).toArray()) {
    const QString name = item[QLatin1String("item")].toString();
    std::vector<TPanelLine> lines;
    for (const QJsonValue line : item[QLatin1String("lines")].toArray()) {
      const auto type = LineType(line[QLatin1String("type")].toString());
      const int number = line[QLatin1String("line")].toInt();
      if (!type || number != static_cast<int>(lines.size()) + 1) {
        problem = QStringLiteral("line %1 of item %2 in the schema is not understood")
                      .arg(number)
                      .arg(name);
        return std::nullopt;
      }
      lines.push_back({line[QLatin1String("name")].toString(), *type});
    }
    schema.FItems.append(name);
    schema.FLines.insert(name, std::move(lines));
  }
  for (const QJsonValue command : schema.FJson.value(QLatin1String("commands")).toArray())
    schema.FCommands.insert(command[QLatin1String("code")].toInt());
  for (const QJsonValue message : schema.FJson.value(QLatin1String("messages")).toArray()) {
    if (message[QLatin1String("id")].toInt() != kRunStartedMessage) continue;
    for (const char* language : {"cs", "en", "de"}) {
      const QString text = message[QLatin1String("text")][QLatin1String(language)].toString();
      if (!text.isEmpty()) schema.FRunStartTexts.insert(text);
    }
  }
  if (schema.FItems.isEmpty() || schema.FCommands.isEmpty()) {
    problem = QStringLiteral("the schema names no items or no commands");
    return std::nullopt;
  }
  return schema;
}

bool TPanelSchema::IsMessageItem(const QString& item) const {
  const auto lines = FLines.constFind(item);
  return lines != FLines.constEnd() && lines->size() == 1 &&
         lines->front().Type == TPanelLineType::Message;
}

bool TPanelSchema::StartsRun(const QJsonObject& message) const {
  return message.value(QLatin1String("id")).toInt() == kFreeText &&
         FRunStartTexts.contains(message.value(QLatin1String("text")).toString());
}

void TPanelSchema::ReadItem(const QString& item, const QString& data, QJsonObject& values) const {
  const auto lines = FLines.constFind(item);
  if (lines == FLines.constEnd()) return;
  const QStringList texts = DdeDataLines(data);
  const qsizetype count = std::min<qsizetype>(texts.size(), std::ssize(*lines));
  for (qsizetype i = 0; i < count; ++i) {
    const TPanelLine& line = (*lines)[static_cast<std::size_t>(i)];
    values.insert(line.Name, LineValue(line.Type, texts[i]));
  }
}

std::optional<QJsonObject> ReadServerMessage(const QString& data) {
  // yyyymmdd hh:nn:ss.zzz | 6-digit message number | 6-digit sound number | text
  constexpr int kTimeLength = 21;
  constexpr int kNumberLength = 6;
  QString record = data;
  while (record.endsWith(QLatin1Char('\n')) || record.endsWith(QLatin1Char('\r')))
    record.chop(1);
  if (record.size() < kTimeLength + 2 * kNumberLength) return std::nullopt;
  bool idOk = false;
  bool soundOk = false;
  const int id = record.mid(kTimeLength, kNumberLength).toInt(&idOk);
  const int sound = record.mid(kTimeLength + kNumberLength, kNumberLength).toInt(&soundOk);
  if (!idOk || !soundOk) return std::nullopt;
  return QJsonObject{{"time", record.left(kTimeLength)},
                     {"id", id},
                     {"sound", sound},
                     {"text", record.mid(kTimeLength + 2 * kNumberLength)}};
}

}  // namespace vormel
