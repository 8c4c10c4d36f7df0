// The quantities that no line publishes but the pages show (the mean primary temperature, the
// power the running coolant pumps allow), computed in the gateway once for every page with the
// publication library's own definitions, and sent to the pages as published values are.
#pragma once

#include <QJsonObject>

namespace vormel {

// The derived quantities with an input among changed, from values (the latest value of every
// published name, and of every derived quantity sent before), rounded to one decimal more than
// the quantity's own: a number, or null while an input has none, where values holds one sent
// before; a quantity that never had a value stays absent.
QJsonObject DeriveValues(const QJsonObject& values, const QJsonObject& changed);

}  // namespace vormel
