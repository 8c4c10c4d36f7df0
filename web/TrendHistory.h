// The run's history of the trended quantities as the gateway keeps it for the pages that
// connect later: one value per simulated second (the last one seen during that second) for the
// latest kSeconds seconds, in a ring of fixed size allocated once.
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <vector>

namespace vormel {

class TTrendHistory {
 public:
  static constexpr qint64 kSeconds = 3600;

  explicit TTrendHistory(QStringList names);

  void Clear();
  // Takes the names' values (numbers; anything else counts as none) as the last seen during
  // the simulated second `second`. A second before the last one held is the time gone back (a
  // loaded snapshot, a step back): the seconds from it on are dropped first. Seconds skipped
  // since the last one held have no values.
  void Record(qint64 second, const QJsonObject& values);
  // {"start": the first second held, "series": {name: [number or null for each second from
  // start on]}}; start is 0 while no second is held.
  QJsonObject Json() const;

 private:
  // Where the row of the index-th second held starts in the ring.
  std::size_t Offset(qint64 index) const;
  // Moves the start on to the latest kSeconds seconds up to `second`, dropping the rows before
  // it.
  void MakeRoomFor(qint64 second);

  const QStringList FNames;
  std::vector<double> FRing;  // kSeconds rows of one value per name; NaN where none was seen
  qint64 FStart = 0;          // the simulated second of the oldest row
  qint64 FCount = 0;          // rows held
  qint64 FFirst = 0;          // the oldest row's place in the ring
};

}  // namespace vormel
