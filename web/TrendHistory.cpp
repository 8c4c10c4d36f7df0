#include "web/TrendHistory.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vormel {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TTrendHistory::TTrendHistory(QStringList names)
    : FNames(std::move(names)), FRing(static_cast<std::size_t>(kSeconds * FNames.size()), kNone) {}

void TTrendHistory::Clear() {
  FStart = 0;
  FCount = 0;
  FFirst = 0;
}

void TTrendHistory::Record(qint64 second, const QJsonObject& values) {
  if (FCount > 0 && second < FStart) Clear();
  if (FCount == 0)
    FStart = second;
  else if (second < FStart + FCount)
    FCount = second - FStart;
  MakeRoomFor(second);
  while (FStart + FCount < second)
    std::fill_n(FRing.begin() + Offset(FCount++), FNames.size(), kNone);
  auto row = FRing.begin() + Offset(FCount++);
  for (const QString& name : FNames) {
    const QJsonValue value = values.value(name);
    *row++ = value.isDouble() ? value.toDouble() : kNone;
  }
}

void TTrendHistory::MakeRoomFor(qint64 second) {
  const qint64 excess = second + 1 - FStart - kSeconds;
  if (excess <= 0) return;
  const qint64 dropped = std::min(excess, FCount);
  FFirst = (FFirst + dropped) % kSeconds;
  FCount -= dropped;
  FStart += excess;
}

std::size_t TTrendHistory::Offset(qint64 index) const {
  return static_cast<std::size_t>(((FFirst + index) % kSeconds) * FNames.size());
}

QJsonObject TTrendHistory::Json() const {
  QJsonObject series;
  for (qsizetype column = 0; column < FNames.size(); ++column) {
    QJsonArray values;
    for (qint64 index = 0; index < FCount; ++index) {
      const double value = FRing[Offset(index) + column];
      values.append(std::isnan(value) ? QJsonValue(QJsonValue::Null) : QJsonValue(value));
    }
    series.insert(FNames[column], values);
  }
  return {{"start", FStart}, {"series", series}};
}

}  // namespace vormel
