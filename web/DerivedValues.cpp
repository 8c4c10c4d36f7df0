#include "web/DerivedValues.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "publication/Quantities.h"

namespace vormel {
namespace {

double Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace

QJsonObject DeriveValues(const QJsonObject& values, const QJsonObject& changed) {
  const auto number = [&values](const char* name) -> std::optional<double> {
    const QJsonValue value = values.value(QLatin1String(name));
    if (!value.isDouble()) return std::nullopt;
    return value.toDouble();
  };
  QJsonObject derived;
  for (const TDerivedQuantity& quantity : DerivedQuantities()) {
    const bool inputChanged = std::ranges::any_of(quantity.Inputs, [&changed](const char* input) {
      return changed.contains(QLatin1String(input));
    });
    if (!inputChanged) continue;
    const QLatin1String name(quantity.Name);
    if (const std::optional<double> value = quantity.Compute(number))
      derived.insert(name, Rounded(*value, quantity.Decimals + 1));
    else if (values.contains(name))
      derived.insert(name, QJsonValue::Null);
  }
  return derived;
}

}  // namespace vormel
