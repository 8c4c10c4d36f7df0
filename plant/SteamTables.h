// Water and steam properties of the plant model: the saturation line, the end state of the
// turbine's isentropic expansion and the circulating cooling-water curve, all read by linear
// interpolation in small constant tables.
#pragma once

#include "core/Types.h"
#include "support/CalcFaultReporter.h"

namespace vormel {

// Outside its tables every function carries on along the end segment: the saturation functions
// below 0 degC along 0..10 degC and above 370 degC along 360..370 degC; the expansion, for an
// entropy at or above the last column of its row, along the last two columns; the cooling-water
// curve below -25 degC along its first and above 35 degC along its last segment.
class TSteamTables {
 public:
  explicit TSteamTables(TCalcFaultReporter& faults);

  // Saturation line, T in degC. A fault (a non-finite T) is reported under the function's own
  // name ("PSyt", ...) and the function returns 0.
  Extended PSyt(Extended T) const;    // Pa
  Extended H1Syt(Extended T) const;   // J/kg, saturated liquid
  Extended H2Syt(Extended T) const;   // J/kg, saturated vapour
  Extended RSyt(Extended T) const;    // J/kg, latent heat of evaporation
  Extended S2Syt(Extended T) const;   // J/(kg K), saturated vapour
  Extended RO1Syt(Extended T) const;  // kg/m3, saturated liquid
  Extended RO2Syt(Extended T) const;  // kg/m3, saturated vapour
  Extended C1Syt(Extended T) const;   // J/(kg K), saturated liquid
  Extended C2Syt(Extended T) const;   // J/(kg K), saturated vapour

  // End enthalpy (J/kg) of the isentropic expansion of saturated steam at tIn (degC) to pEnd (Pa);
  // writes the end temperature (degC). No guard of its own: a fault (EInvalidOp for a NaN pEnd,
  // a division by a zero entropy step) reaches the caller; a non-finite tIn is reported by
  // S2Syt, and the expansion goes on from its 0.
  Extended IsentropicExpansion(Extended tIn, Extended pEnd, Extended& tEnd) const;

  // Circulating cooling-water temperature (degC) for an outdoor temperature (degC); EInvalidOp
  // for a NaN.
  static Extended CoolingWaterTemperature(Extended ambient);

 private:
  Extended Saturation(int column, Extended T) const;

  TCalcFaultReporter& FFaults;
};

}  // namespace vormel
