// A plant quantity watched against one fixed threshold, as the limitation causes, the
// turbogenerator protections and the coordinator's automatics watch them; and the list of
// those thresholds that front ends are given to show how far each value is from its limit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Types.h"
#include "plant/PlantState.h"

namespace vormel {

enum class TCompare : std::uint8_t { Above, AtOrAbove, Below, AtOrBelow };

struct TThreshold {
  const char* Quantity;  // the published name of the quantity (a CSV column)
  TPlantQuantity Value;
  TCompare Compare;
  Extended Limit;  // in the plant's unit (SI)

  // Whether the quantity is beyond the limit.
  bool Crossed(const TPlantVariables& p) const;
  // The side on which the limit is crossed: "high" or "low".
  const char* Direction() const;
};

// A limitation cause or a turbogenerator protection that watches one threshold, while each
// of OnlyWhile is crossed too.
struct TWatchedLimit {
  const char* Kind;  // "limitation" or "protection"
  std::int32_t Number;
  const char* Group;  // limitation group letter; "" for a protection
  TThreshold Threshold;
  Extended Delay;        // s the condition must hold
  std::int32_t Message;  // its message (and sound) number
  std::vector<TThreshold> OnlyWhile = {};
};

}  // namespace vormel
