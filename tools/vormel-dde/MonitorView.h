// The live summary of a run that "vormel-dde monitor" shows: keeps the latest data of every
// published item, reads the value blocks by line position and renders them as one screen (for
// a terminal) or as one line per publication (for a pipe or a file).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace vormel {

class TMonitorView {
 public:
  // The items a monitor holds advise links on; the control block's update marks a publication.
  static const QStringList& Items();
  static const QString& PublicationMark();
  // Whether an update of item after the mark still belongs to the same publication.
  static bool ContinuesPublication(const QString& item);

  explicit TMonitorView(QString service);

  // Takes the data of an item as a client receives it.
  void Apply(const QString& item, const QString& data);

  QString Screen() const;
  // One line; the server messages that came since the last one are added to it.
  QString TakeLine();

 private:
  // Line number (from 1) of an item's latest data; "?" while unknown.
  QString Value(const QString& item, int line) const;
  QString Values(const QString& item, int first, int last, QChar separator) const;
  QString Word(const QString& item, int line, const char* whenTrue, const char* whenFalse) const;

  const QString FService;
  QHash<QString, QStringList> FLines;
  QStringList FMessages;  // the latest few, oldest first
  QStringList FFreshMessages;
};

// A server message as "hh:nn:ss  text", or "hh:nn:ss  message N" when it has no text.
QString ServerMessageSummary(const QString& message);

}  // namespace vormel
