// The unit's systems as a front end pages them, the recorders' groups of quantities (a trend
// chart each, on one scale) and the key quantities an overview shows first.
#pragma once

#include <span>

#include "publication/Texts.h"

namespace vormel {

struct TTrendGroup {
  const char* Id;
  TTexts Title;
  std::span<const char* const> Series;  // published or derived quantities of one unit
};

struct TSystem {
  const char* Id;
  TTexts Name;
  std::span<const char* const> Trends;  // its trend groups' ids
};

std::span<const TTrendGroup> TrendGroups();
std::span<const TSystem> Systems();
// The quantities an overview shows as bars, the most telling first.
std::span<const char* const> KeyQuantities();

}  // namespace vormel
