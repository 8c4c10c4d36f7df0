// The range in which the plant equations and their tables hold. Beyond it the model goes on
// computing numbers that mean nothing (a negative pressure, a pressuriser below -100 degC), so
// a run that leaves it is stopped like a run with a calculation fault.
#pragma once

#include <optional>
#include <string>

#include "plant/PlantState.h"

namespace vormel {

struct TRangeBreach {
  const char* Quantity;
  Extended Value;  // in the plant's unit
  Extended Scale;  // the plant's unit per published unit
  const char* Unit;
};

// The first quantity outside its bounds, in the order of the bounds table; none when every
// quantity is inside.
std::optional<TRangeBreach> FindRangeBreach(const TPlantVariables& p);

// The value in the unit its item texts have: "-0.057 m", "0.0812 MPa".
std::string RangeBreachValue(const TRangeBreach& breach);
// "Model range exceeded: <quantity> = <value> <unit>", for the error log.
std::string RangeBreachText(const TRangeBreach& breach);

}  // namespace vormel
