// Water and steam properties of the plant model: the saturation line, the end state of the
// turbine's isentropic expansion and the circulating cooling-water curve, all read by linear
// interpolation in small constant tables. Names: docs/glossary.md.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "core/Types.h"
#include "plant/SaturationTable.h"
#include "support/CalcFaultReporter.h"

namespace vormel {

// A temperature placed on the saturation line: the table entry at or below it and the fraction
// of the way toward the next. The properties at one temperature share it, so the placing is
// done once.
struct TSaturationPoint {
  // Entry i = trunc(T / 10), held inside the table; none for a non-finite T, which makes
  // every function report a fault.
  const saturation::TSaturationRow* Entry = nullptr;
  Extended Fraction = 0;  // T / 10 - i
};

// Outside its tables every function carries on along the end segment: the saturation functions
// below 0 degC along 0..10 degC and above 370 degC along 360..370 degC; the expansion, for an
// entropy at or above the last column of its row, along the last two columns; the cooling-water
// curve below -25 degC along its first and above 35 degC along its last segment.
class TSteamTables {
 public:
  explicit TSteamTables(TCalcFaultReporter& faults);

  // Saturation line, T in degC. A fault (a non-finite T) is reported under the function's own
  // name ("PSyt", ...) and the function returns 0.
  Extended PSyt(Extended T) const { return PSyt(At(T)); }      // Pa
  Extended H1Syt(Extended T) const { return H1Syt(At(T)); }    // J/kg, saturated liquid
  Extended H2Syt(Extended T) const { return H2Syt(At(T)); }    // J/kg, saturated vapour
  Extended RSyt(Extended T) const { return RSyt(At(T)); }      // J/kg, latent heat
  Extended S2Syt(Extended T) const { return S2Syt(At(T)); }    // J/(kg K), saturated vapour
  Extended RO1Syt(Extended T) const { return RO1Syt(At(T)); }  // kg/m3, saturated liquid
  Extended RO2Syt(Extended T) const { return RO2Syt(At(T)); }  // kg/m3, saturated vapour
  Extended C1Syt(Extended T) const { return C1Syt(At(T)); }    // J/(kg K), saturated liquid
  Extended C2Syt(Extended T) const { return C2Syt(At(T)); }    // J/(kg K), saturated vapour

  // The same at a temperature already placed on the line.
  static TSaturationPoint At(Extended T) {
    using saturation::kLastEntry;
    // A finite T gives a finite T / 10, an infinite or NaN one does not.
    const Extended x = T / 10;
    if (x >= 1 && x < kLastEntry) {  // between 10 and 370 degC: entry i = trunc(T / 10)
      const int i = static_cast<int>(x);
      return TSaturationPoint{&saturation::kSaturationRows[i], x - i};
    }
    // Truncating a non-finite value is the invalid operation the FPU traps; each function
    // reports it under its own name.
    if (!std::isfinite(x)) return TSaturationPoint{};
    // Held inside the table: below 10 degC entry 0 (with a negative fraction below 0 degC),
    // from 370 degC on the last entry, extended along the last segment, so that 370 degC gives
    // the last entry exactly.
    if (x >= kLastEntry)
      return TSaturationPoint{&saturation::kSaturationRows[kLastEntry], x - kLastEntry};
    return TSaturationPoint{&saturation::kSaturationRows[0], x};
  }
  Extended PSyt(const TSaturationPoint& t) const { return Saturation(kPSyt, t); }
  Extended H1Syt(const TSaturationPoint& t) const { return Saturation(kH1Syt, t); }
  Extended H2Syt(const TSaturationPoint& t) const { return Saturation(kH2Syt, t); }
  Extended RSyt(const TSaturationPoint& t) const { return Saturation(kRSyt, t); }
  Extended S2Syt(const TSaturationPoint& t) const { return Saturation(kS2Syt, t); }
  Extended RO1Syt(const TSaturationPoint& t) const { return Saturation(kRO1Syt, t); }
  Extended RO2Syt(const TSaturationPoint& t) const { return Saturation(kRO2Syt, t); }
  Extended C1Syt(const TSaturationPoint& t) const { return Saturation(kC1Syt, t); }
  Extended C2Syt(const TSaturationPoint& t) const { return Saturation(kC2Syt, t); }

  // End enthalpy (J/kg) of the isentropic expansion of saturated steam at tIn (degC) to pEnd (Pa);
  // writes the end temperature (degC). No guard of its own: a fault (EInvalidOp for a NaN pEnd,
  // a division by a zero entropy step) reaches the caller; a non-finite tIn is reported by
  // S2Syt, and the expansion goes on from its 0.
  Extended IsentropicExpansion(Extended tIn, Extended pEnd, Extended& tEnd) const {
    return IsentropicExpansion(At(tIn), pEnd, tEnd);
  }
  Extended IsentropicExpansion(const TSaturationPoint& tIn, Extended pEnd, Extended& tEnd) const;

  // Circulating cooling-water temperature (degC) for an outdoor temperature (degC); EInvalidOp
  // for a NaN.
  static Extended CoolingWaterTemperature(Extended ambient);

 private:
  // Columns of the saturation table.
  enum TColumn : int { kPSyt, kH1Syt, kH2Syt, kRSyt, kS2Syt, kRO1Syt, kRO2Syt, kC1Syt, kC2Syt };
  // Inline at every call: it is a few instructions, read some thirty times a cycle.
  [[gnu::always_inline]] Extended Saturation(TColumn column, const TSaturationPoint& t) const {
    if (!t.Entry) [[unlikely]] {
      ReportSaturationFault(column);
      return 0;  // what a function returns after a reported fault
    }
    return (Extended{t.Entry->Values[column]} + t.Fraction * Extended{t.Entry->Steps[column]}) *
           saturation::kScale[column];
  }
  void ReportSaturationFault(TColumn column) const;

  TCalcFaultReporter& FFaults;
  // Where the last expansion on each grid (low, high pressure) ended: the next search tries
  // that row and column first, as the end state moves little from one cycle to the next. A
  // starting point, not a value: from any start the search finds the same cell.
  struct TGridCell {
    std::uint8_t Row = 0;
    std::uint8_t Column = 0;
  };
  mutable std::array<TGridCell, 2> FLastCells{};
};

}  // namespace vormel
