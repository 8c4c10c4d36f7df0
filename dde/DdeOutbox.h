// What waits to be written to one client that reads slower than the server writes: message
// lines in the order they were queued, except that the update of an item whose older update
// still waits replaces that one, so that a slow client gets the current state rather than a
// stale backlog. Lines queued as they are (replies, updates of event items) are all kept.
#pragma once

#include <QByteArray>
#include <list>
#include <unordered_map>

namespace vormel {

class TDdeOutbox {
 public:
  // A line that is sent whatever follows it.
  void Append(QByteArray line);
  // The update of the item key: drops the update of key that still waits, and queues line at
  // the end, behind what was queued since.
  void AppendLatest(const void* key, QByteArray line);

  bool Empty() const { return FLines.empty(); }
  qint64 Bytes() const { return FBytes; }
  qsizetype Lines() const { return static_cast<qsizetype>(FLines.size()); }

  // Takes the oldest line; the outbox must not be empty.
  QByteArray TakeFirst();

 private:
  struct TLine {
    const void* Key;  // the item of an update that a newer one replaces; nullptr for none
    QByteArray Text;
  };

  std::list<TLine> FLines;
  std::unordered_map<const void*, std::list<TLine>::iterator> FLatest;
  qint64 FBytes = 0;
};

}  // namespace vormel
