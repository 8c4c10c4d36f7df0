#include "control/Thresholds.h"

namespace vormel {

bool TThreshold::Crossed(const TPlantVariables& p) const {
  const Extended value = Value.Of(p);
  switch (Compare) {
    case TCompare::Above:
      return value > Limit;
    case TCompare::AtOrAbove:
      return value >= Limit;
    case TCompare::Below:
      return value < Limit;
    case TCompare::AtOrBelow:
      return value <= Limit;
  }
  return false;
}

const char* TThreshold::Direction() const {
  return Compare == TCompare::Above || Compare == TCompare::AtOrAbove ? "high" : "low";
}

}  // namespace vormel
