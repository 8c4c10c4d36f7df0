// The published quantities as the server's own tables describe them (the schema that
// `vormel-sim --schema` writes at build time): which item line carries which named value of
// which type, and which command numbers the server gives a meaning. Turns item texts into
// the values and messages the panel receives.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vormel {

enum class TPanelLineType { Real, Integer, Flag, Text, DateTime, Message };

struct TPanelLine {
  QString Name;
  TPanelLineType Type = TPanelLineType::Text;
};

class TPanelSchema {
 public:
  // The schema from its JSON text, or nothing with the reason in problem.
  static std::optional<TPanelSchema> FromJson(const QByteArray& json, QString& problem);

  const QJsonObject& Json() const { return FJson; }
  // The JSON text it was read from, as the publication library wrote it.
  const QByteArray& Text() const { return FText; }
  const QStringList& Items() const { return FItems; }
  // The quantities the trends draw and the key quantities, each once: published lines and
  // derived quantities.
  const QStringList& TrendedNames() const { return FTrendedNames; }

  // An item whose every text is one operator message (SrvMsg): never coalesced.
  bool IsMessageItem(const QString& item) const;
  bool IsCommand(int code) const { return FCommands.contains(code); }
  // Whether an operator message (as ReadServerMessage reads it) is the server's "run started",
  // which it sends as a free text in its language when a run starts afresh.
  bool StartsRun(const QJsonObject& message) const;

  // Adds the values of one item text to values: numbers as numbers, flags as booleans,
  // texts as they are; a number that does not read is null.
  void ReadItem(const QString& item, const QString& data, QJsonObject& values) const;

 private:
  QJsonObject FJson;
  QByteArray FText;
  QStringList FItems;
  QStringList FTrendedNames;
  QHash<QString, std::vector<TPanelLine>> FLines;
  QSet<int> FCommands;
  QSet<QString> FRunStartTexts;  // the texts of message 9 in every language
};

// One SrvMsg text: queue time "yyyymmdd hh:nn:ss.zzz", message and sound numbers (999999 for
// none), the text. Nothing when the text is not such a record.
std::optional<QJsonObject> ReadServerMessage(const QString& data);

}  // namespace vormel
