// Water and steam properties of the plant model: saturation line, isentropic expansion of the
// turbine steam and the cooling-water curve, read by linear interpolation in constant tables.
#include "plant/SteamTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>
#include <vector>

#include "core/CheckedMath.h"
#include "core/Exceptions.h"
#include "core/SplitExtended.h"
#include "plant/SaturationTable.h"
#include "plant/SteamGrids.h"

namespace vormel {
namespace {

using saturation::kJPerKJ;
using saturation::kPaPerMPa;

// The names the saturation functions report their faults under, in column order.
constexpr const char* kSaturationNames[] = {"PSyt",   "H1Syt",  "H2Syt", "RSyt", "S2Syt",
                                            "RO1Syt", "RO2Syt", "C1Syt", "C2Syt"};
static_assert(std::size(kSaturationNames) == std::size(saturation::kScale));

constexpr Extended kLowPressureGridLimit = 90000;  // Pa, highest end pressure on the low grid

// Cooling-water curve: outdoor air temperature (degC) -> circulating cooling water (degC).
struct TCurvePoint {
  Extended Ambient;
  Extended Water;
};
constexpr TCurvePoint kCoolingWater[] = {{-25, 5}, {-20, 10}, {-10, 15}, {0, 20},
                                         {10, 25}, {20, 30},  {30, 35},  {35, 40}};

}  // namespace

TSteamTables::TSteamTables(TCalcFaultReporter& faults) : FFaults(faults) {}

void TSteamTables::ReportSaturationFault(TColumn column) const {
  // Only a non-finite temperature can fail: the operation the FPU traps is reported under
  // the function's name.
  FFaults.ReportCalcException(EInvalidOp().what(), kSaturationNames[column]);
}

namespace {

// std::upper_bound of value in the ascending range [first, last), tried first at `guess`
// (within [first, last]): the position is the same wherever the search starts.
const TSplitExtended* UpperBound(const TSplitExtended* first, const TSplitExtended* last,
                                 Extended value, const TSplitExtended* guess) {
  const bool found = (guess == first || !(value < Extended{guess[-1]})) &&
                     (guess == last || value < Extended{*guess});
  return found ? guess
               : std::upper_bound(first, last, value, [](Extended v, Extended e) { return v < e; });
}

// The values of a table times a unit factor.
std::vector<TSplitExtended> Scaled(std::span<const Extended> values, Extended factor) {
  std::vector<TSplitExtended> scaled;
  for (Extended v : values)
    scaled.push_back(v * factor);
  return scaled;
}

// A grid in SI units (Pa, J/(kg K), J/kg), scaled once when the program starts: the turbine's
// two expansions read it every cycle, split into doubles that load faster (TSplitExtended).
class TSiGrid {
 public:
  explicit TSiGrid(const TSteamGrid& grid)
      : FTemperatures(Scaled(grid.Temperatures, 1)),
        FPressures(Scaled(grid.Pressures, kPaPerMPa)),
        FEntropy(Scaled(grid.Entropy, kJPerKJ)),
        FEnthalpy(Scaled(grid.Enthalpy, kJPerKJ)),
        FColumns(grid.Temperatures.size()) {
    // Walking down from the last column, the first column whose entropy does not exceed s is
    // the last column from which on the least entropy does not exceed s: the least entropies
    // rise from column to column, so that column is found by bisection.
    FLeastEntropyFrom = FEntropy;
    for (std::size_t row = 0; row < FPressures.size(); ++row) {
      TSplitExtended* least = &FLeastEntropyFrom[row * FColumns];
      for (std::size_t c = FColumns - 1; c-- > 0;)
        least[c] = std::min(Extended{least[c]}, Extended{least[c + 1]});
    }
  }

  // The last row whose pressure does not exceed pEnd, else the first: row 0 is taken without
  // a test once row 1 is above pEnd. pEnd is not a NaN; the search tries row `tryFirst` first.
  std::size_t Row(Extended pEnd, std::size_t tryFirst) const {
    const TSplitExtended* pressures = FPressures.data();
    return UpperBound(pressures + 1, pressures + FPressures.size(), pEnd,
                      pressures + tryFirst + 1) -
           pressures - 1;
  }
  // The last column from 1 on whose entropy does not exceed s, else 0. s is not a NaN; the
  // search tries column `tryFirst` first.
  std::size_t Column(std::size_t row, Extended s, std::size_t tryFirst) const {
    const TSplitExtended* least = &FLeastEntropyFrom[row * FColumns];
    return UpperBound(least + 1, least + FColumns, s, least + tryFirst + 1) - least - 1;
  }
  std::size_t LastColumn() const { return FColumns - 1; }
  Extended S(std::size_t row, std::size_t column) const {
    return FEntropy[row * FColumns + column];
  }
  Extended H(std::size_t row, std::size_t column) const {
    return FEnthalpy[row * FColumns + column];
  }
  Extended T(std::size_t column) const { return FTemperatures[column]; }

 private:
  std::vector<TSplitExtended> FTemperatures;  // degC
  std::vector<TSplitExtended> FPressures, FEntropy, FEnthalpy;
  std::size_t FColumns;
  // By row and column: the least entropy of the column and those above it.
  std::vector<TSplitExtended> FLeastEntropyFrom;
};

const TSiGrid kSiGrids[] = {TSiGrid(LowPressureGrid), TSiGrid(HighPressureGrid)};

}  // namespace

Extended TSteamTables::IsentropicExpansion(const TSaturationPoint& tIn, Extended pEnd,
                                           Extended& tEnd) const {
  // A NaN compares false everywhere and would pick a row silently; the FPU traps the comparison.
  if (std::isnan(pEnd)) throw EInvalidOp();
  const Extended s = S2Syt(tIn);  // J/(kg K): the inlet is saturated vapour
  const std::size_t gridIndex = pEnd <= kLowPressureGridLimit ? 0 : 1;
  const TSiGrid& grid = kSiGrids[gridIndex];

  // Rows are not interpolated. Column c is the last whose entropy does not exceed s; in the wet
  // region c is the last liquid and c + 1 the first vapour column. Past the last column the last
  // segment is extended.
  TGridCell& last = FLastCells[gridIndex];
  last.Row = static_cast<std::uint8_t>(grid.Row(pEnd, last.Row));
  last.Column = static_cast<std::uint8_t>(grid.Column(last.Row, s, last.Column));
  const std::size_t row = last.Row;
  const std::size_t c = std::min<std::size_t>(last.Column, grid.LastColumn() - 1);

  const Extended sC = grid.S(row, c);
  const Extended sStep = grid.S(row, c + 1) - sC;
  const Extended hC = grid.H(row, c);
  const Extended hStep = grid.H(row, c + 1) - hC;
  const Extended tC = grid.T(c);
  tEnd = tC + Div((grid.T(c + 1) - tC) * (s - sC), sStep);
  return hC + Div((s - sC) * hStep, sStep);
}

Extended TSteamTables::CoolingWaterTemperature(Extended ambient) {
  // A NaN compares false everywhere and would slip through the walk; the FPU traps it.
  if (std::isnan(ambient)) throw EInvalidOp();
  // The first segment whose right end is not below ambient; past the last point the last one.
  std::size_t k = 0;
  while (k + 2 < std::size(kCoolingWater) && kCoolingWater[k + 1].Ambient < ambient)
    ++k;
  const TCurvePoint& left = kCoolingWater[k];
  const TCurvePoint& right = kCoolingWater[k + 1];
  return left.Water +
         (ambient - left.Ambient) * (right.Water - left.Water) / (right.Ambient - left.Ambient);
}

}  // namespace vormel
