#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "plant/SaturationTable.h"
#include "plant/SteamGrids.h"
#include "plant/SteamTables.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

using test::Fault;
using test::RecordingFaults;

// The tables hold decimal values rounded to 64-bit mantissas and a result takes a handful of
// operations on them, so it agrees with a value worked out by hand from the printed decimals to
// about 1e-18 relative. 1e-12 leaves room for that and still lies far below the smallest
// relative step between neighbouring table entries (about 1e-4).
void ExpectClose(Extended actual, Extended expected) {
  const double tolerance = 1e-12 * std::max(1.0, std::fabs(static_cast<double>(expected)));
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), tolerance);
}

using TSaturationFn = Extended (TSteamTables::*)(Extended) const;

struct TSaturationFunction {
  const char* Name;
  TSaturationFn Fn;
};

constexpr TSaturationFunction kSaturationFunctions[] = {
    {"PSyt", &TSteamTables::PSyt},     {"H1Syt", &TSteamTables::H1Syt},
    {"H2Syt", &TSteamTables::H2Syt},   {"RSyt", &TSteamTables::RSyt},
    {"S2Syt", &TSteamTables::S2Syt},   {"RO1Syt", &TSteamTables::RO1Syt},
    {"RO2Syt", &TSteamTables::RO2Syt}, {"C1Syt", &TSteamTables::C1Syt},
    {"C2Syt", &TSteamTables::C2Syt},
};

struct TSaturationCase {
  const char* What;
  TSaturationFn Fn;
  Extended T;         // degC
  Extended Expected;  // result unit, worked out by hand from the table's printed decimals
};

// The saturation functions shall interpolate linearly in 10 degC steps, scale to SI units, and
// carry on along the end segments outside 0..370 degC.
TEST(SteamTables, SaturationLineInterpolatesAndExtrapolates) {
  const TSaturationCase cases[] = {
      // Every column at a table point, to catch a swapped column or a wrong scale.
      {"PSyt(100)", &TSteamTables::PSyt, 100, 100000},
      {"H1Syt(100)", &TSteamTables::H1Syt, 100, 419000},
      {"H2Syt(100)", &TSteamTables::H2Syt, 100, 2676000},
      {"RSyt(100)", &TSteamTables::RSyt, 100, 2257000},
      {"S2Syt(100)", &TSteamTables::S2Syt, 100, 7354.7L},
      {"RO1Syt(100)", &TSteamTables::RO1Syt, 100, 958},
      {"RO2Syt(100)", &TSteamTables::RO2Syt, 100, 0.6L},
      {"C1Syt(100)", &TSteamTables::C1Syt, 100, 4200},
      {"C2Syt(100)", &TSteamTables::C2Syt, 100, 2100},
      // Between points: 751 + 0.5 (732 - 751); flat 230..240; entry 3 with f = 0.79.
      {"RO1Syt(285)", &TSteamTables::RO1Syt, 285, 741.5L},
      {"H2Syt(235)", &TSteamTables::H2Syt, 235, 2803000},
      {"PSyt(37.9)", &TSteamTables::PSyt, 37.9L, (0.0042L + 0.79L * (0.0074L - 0.0042L)) * 1e6L},
      {"S2Syt(260)", &TSteamTables::S2Syt, 260, 6001.3L},
      {"PSyt(365)", &TSteamTables::PSyt, 365, 19900000},
      // Below 0 degC along 0..10 degC, also at and beyond -10 degC.
      {"C1Syt(-5)", &TSteamTables::C1Syt, -5, 4200},
      {"H1Syt(-5)", &TSteamTables::H1Syt, -5, -21000},
      {"H1Syt(-10)", &TSteamTables::H1Syt, -10, -42000},
      {"H1Syt(-20)", &TSteamTables::H1Syt, -20, -84000},
      // Above 370 degC along 360..370 degC: 1893 + 1 (1893 - 1762), 438 + 0.5 (438 - 719).
      {"H1Syt(380)", &TSteamTables::H1Syt, 380, 2024000},
      {"RSyt(375)", &TSteamTables::RSyt, 375, 297500},
  };
  RecordingFaults faults;
  const TSteamTables tables(faults);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ExpectClose((tables.*c.Fn)(c.T), c.Expected);
  }
  EXPECT_TRUE(faults.Reported.empty());
}

// At exactly 370 degC a saturation function shall return the last entry itself, not the end of
// the last segment (which differs in the last bit where the step does not subtract exactly).
TEST(SteamTables, SaturationAt370IsTheLastEntryExactly) {
  RecordingFaults faults;
  const TSteamTables tables(faults);
  EXPECT_EQ(tables.C2Syt(370), 97.1L * 1000);
  EXPECT_EQ(tables.PSyt(370), 21.1L * 1000000);
  EXPECT_EQ(tables.RO2Syt(370), 203);
}

// Between 0 and 370 degC every saturation function shall be the printed table's interpolation
// to the last bit, at the entries and halfway between them: (b + f (c - b)) times the unit
// factor, with b and c the printed entries.
TEST(SteamTables, SaturationLineIsThePrintedTableToTheLastBit) {
  constexpr Extended kScale[] = {1e6L, 1e3L, 1e3L, 1e3L, 1e3L, 1, 1, 1e3L, 1e3L};
  RecordingFaults faults;
  const TSteamTables tables(faults);
  int mismatches = 0;
  for (int i = 0; i < saturation::kLastEntry; ++i) {
    for (const Extended f : {0.0L, 0.5L}) {
      for (std::size_t column = 0; column < std::size(kSaturationFunctions); ++column) {
        const Extended b = saturation::kSaturation[i][column];
        const Extended c = saturation::kSaturation[i + 1][column];
        const Extended expected = (b + f * (c - b)) * kScale[column];
        const Extended actual = (tables.*kSaturationFunctions[column].Fn)(10 * (i + f));
        if (actual != expected && ++mismatches <= 5) {
          ADD_FAILURE() << kSaturationFunctions[column].Name << " at entry " << i << " + "
                        << static_cast<double>(f);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(faults.Reported.empty());
}

// A non-finite temperature shall be reported as an invalid operation under the function's own
// name, and the function shall return 0.
TEST(SteamTables, NonFiniteTemperatureIsReportedUnderTheFunctionsName) {
  constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
  const Extended arguments[] = {std::numeric_limits<Extended>::quiet_NaN(), kInf, -kInf};
  for (const auto& fn : kSaturationFunctions) {
    for (const Extended T : arguments) {
      SCOPED_TRACE(std::string(fn.Name) + "(" + std::to_string(static_cast<double>(T)) + ")");
      RecordingFaults faults;
      const TSteamTables tables(faults);
      EXPECT_EQ((tables.*fn.Fn)(T), 0);
      EXPECT_EQ(faults.Reported,
                (std::vector<Fault>{{"Invalid floating point operation", fn.Name}}));
    }
  }
}

struct TExpansionCase {
  const char* What;
  Extended TIn;   // degC
  Extended PEnd;  // Pa
  Extended S;     // J/(kg K), saturated vapour at TIn from the saturation table
  // The two grid cells the expansion must use, as printed: degC, kJ/(kg K), kJ/kg.
  Extended T1, T2, S1, S2, H1, H2;
};

// The expansion shall pick the grid by the end pressure, the last row not above it (else the
// first), the last column whose entropy does not exceed the inlet's (past the last column the
// last segment), and interpolate linearly in entropy between that column and the next.
TEST(SteamTables, IsentropicExpansionPicksGridRowAndColumns) {
  const TExpansionCase cases[] = {
      {"5000 Pa: row 0.005 MPa, wet, 30..40 degC", 260, 5000, 6001.3L,  //
       30, 40, 0.4363L, 8.434L, 125.6L, 2574},
      {"5500 Pa: between rows, row 0.005 MPa", 260, 5500, 6001.3L,  //
       30, 40, 0.4363L, 8.434L, 125.6L, 2574},
      {"90000 Pa: low grid, row 0.09 MPa", 260, 90000, 6001.3L,  //
       90, 100, 1.1924L, 7.411L, 376.8L, 2677},
      {"90001 Pa: high grid, first row 0.1 MPa", 260, 90001, 6001.3L,  //
       80, 100, 1.0748L, 7.361L, 334.9L, 2676},
      {"500 Pa: below every row, row 0.001 MPa, first columns", 260, 500, 6001.3L,  //
       0, 10, 0, 8.995L, 0, 2518},
      {"2 MPa: above every row, row 1.0 MPa", 260, 2000000, 6001.3L,  //
       160, 180, 1.941L, 6.588L, 675.4L, 2778},
      {"entropy past the last column of row 1.0 MPa: last segment", 150, 1000000, 6838.3L,  //
       180, 200, 6.588L, 6.692L, 2778, 2827},
  };
  RecordingFaults faults;
  const TSteamTables tables(faults);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const Extended s1 = c.S1 * 1000, s2 = c.S2 * 1000;
    Extended tEnd = -1;
    const Extended hEnd = tables.IsentropicExpansion(c.TIn, c.PEnd, tEnd);
    ExpectClose(hEnd, c.H1 * 1000 + (c.S - s1) * (c.H2 - c.H1) * 1000 / (s2 - s1));
    ExpectClose(tEnd, c.T1 + (c.T2 - c.T1) * (c.S - s1) / (s2 - s1));
  }
  EXPECT_TRUE(faults.Reported.empty());
}

// The worked example: 260 degC saturated steam expanded to 5000 Pa ends near 1829 kJ/kg and
// 36.96 degC (the example's own rounding: 1 kJ/kg and 0.01 degC).
TEST(SteamTables, IsentropicExpansionWorkedExample) {
  RecordingFaults faults;
  const TSteamTables tables(faults);
  Extended tEnd = 0;
  EXPECT_NEAR(static_cast<double>(tables.IsentropicExpansion(260, 5000, tEnd)), 1829e3, 0.5e3);
  EXPECT_NEAR(static_cast<double>(tEnd), 36.96, 0.005);
}

// The expansion by the walk it is defined by: rows from the last down while the end pressure
// is below the row's, columns from the last down while the inlet entropy is below the cell's,
// each value scaled to SI units as it is read.
struct TExpansionEnd {
  Extended H, T;  // J/kg, degC
};
TExpansionEnd ExpansionByWalk(const TSteamTables& tables, Extended tIn, Extended pEnd) {
  const Extended s = tables.S2Syt(tIn);
  const TSteamGrid& grid = pEnd <= 90000 ? LowPressureGrid : HighPressureGrid;
  std::size_t row = grid.Pressures.size() - 1;
  while (row > 0 && pEnd < grid.Pressures[row] * 1000000)
    --row;
  const std::size_t last = grid.Temperatures.size() - 1;
  std::size_t c = last;
  while (c > 0 && s < grid.S(row, c) * 1000)
    --c;
  c = std::min(c, last - 1);
  const Extended sC = grid.S(row, c) * 1000, sStep = grid.S(row, c + 1) * 1000 - sC;
  const Extended hC = grid.H(row, c) * 1000, hStep = grid.H(row, c + 1) * 1000 - hC;
  const Extended tC = grid.Temperatures[c];
  return {hC + (s - sC) * hStep / sStep, tC + (grid.Temperatures[c + 1] - tC) * (s - sC) / sStep};
}

// The expansion's searches start from the cell the last expansion on the grid ended in; from
// any such start they shall find the cell of the walk, to the last bit. The cases cross every
// row pressure and, from -40 to 380 degC inlet, every column of every row (the low grid's first
// row, whose entropy falls again between its last two columns, included), once in order and
// once jumping about.
TEST(SteamTables, IsentropicExpansionFindsTheCellOfTheWalkFromAnyStart) {
  std::vector<Extended> pressures = {500, 90000, 90001, 2e6L};
  for (const TSteamGrid* grid : {&LowPressureGrid, &HighPressureGrid}) {
    for (const Extended mpa : grid->Pressures) {
      const Extended pa = mpa * 1000000;
      pressures.insert(pressures.end(), {pa * (1 - 1e-9L), pa, pa * (1 + 1e-9L)});
    }
  }
  std::vector<Extended> inlets;
  for (int tenths = -400; tenths <= 3800; tenths += 5)
    inlets.push_back(tenths / 10.0L);
  const std::size_t count = pressures.size() * inlets.size();

  RecordingFaults faults;
  const TSteamTables tables(faults);
  for (const std::size_t stride : {std::size_t{1}, std::size_t{7919}}) {  // in order, jumping
    int mismatches = 0;
    for (std::size_t k = 0, i = 0; k < count; ++k, i = (i + stride) % count) {
      const Extended tIn = inlets[i % inlets.size()], pEnd = pressures[i / inlets.size()];
      Extended tEnd = 0;
      const Extended hEnd = tables.IsentropicExpansion(tIn, pEnd, tEnd);
      const TExpansionEnd walk = ExpansionByWalk(tables, tIn, pEnd);
      if ((hEnd != walk.H || tEnd != walk.T) && ++mismatches <= 5) {
        ADD_FAILURE() << "inlet " << static_cast<double>(tIn) << " degC, end pressure "
                      << static_cast<double>(pEnd) << " Pa, stride " << stride;
      }
    }
    EXPECT_EQ(mismatches, 0) << "stride " << stride;
  }
  EXPECT_TRUE(faults.Reported.empty());
}

// Faults of the expansion shall reach the caller, except the inlet entropy's, which S2Syt
// reports under its own name.
TEST(SteamTables, IsentropicExpansionFaults) {
  RecordingFaults faults;
  const TSteamTables tables(faults);
  Extended tEnd = 0;
  EXPECT_THROW(tables.IsentropicExpansion(260, std::numeric_limits<Extended>::quiet_NaN(), tEnd),
               EInvalidOp);
  EXPECT_TRUE(faults.Reported.empty());

  EXPECT_NO_THROW(
      tables.IsentropicExpansion(std::numeric_limits<Extended>::quiet_NaN(), 5000, tEnd));
  EXPECT_EQ(faults.Reported, (std::vector<Fault>{{"Invalid floating point operation", "S2Syt"}}));
}

// The cooling-water curve shall interpolate between its eight points and carry on along its
// first segment below -25 degC and its last above 35 degC.
TEST(SteamTables, CoolingWaterCurve) {
  const struct {
    Extended Ambient, Water;  // degC
  } cases[] = {
      // The points themselves.
      {-25, 5},
      {-20, 10},
      {-10, 15},
      {0, 20},
      {10, 25},
      {20, 30},
      {30, 35},
      {35, 40},
      // Between points.
      {15, 27.5L},
      {-15, 12.5L},
      {-22.5L, 7.5L},
      {32, 37},
      // Beyond the ends: both end segments rise 1 degC per degC.
      {-30, 0},
      {40, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.Ambient));
    ExpectClose(TSteamTables::CoolingWaterTemperature(c.Ambient), c.Water);
  }
  EXPECT_THROW(TSteamTables::CoolingWaterTemperature(std::numeric_limits<Extended>::quiet_NaN()),
               EInvalidOp);
}

// Saturation temperature (degC) at p (MPa), from the IAPWS-IF97 backward equation (Eq. 31),
// accurate to well under 0.01 K; the closest grid column lies 0.06 K from saturation
// (60 degC at 0.02 MPa).
double SaturationTemperature(double p) {
  constexpr double n[] = {0.11670521452767e4,  -0.72421316703206e6, -0.17073846940092e2,
                          0.12020824702470e5,  -0.32325550322333e7, 0.14915108613530e2,
                          -0.48232657361591e4, 0.40511340542057e6,  -0.23855557567849,
                          0.65017534844798e3};
  const double beta = std::pow(p, 0.25);
  const double e = beta * beta + n[2] * beta + n[5];
  const double f = n[0] * beta * beta + n[3] * beta + n[6];
  const double g = n[1] * beta * beta + n[4] * beta + n[7];
  const double d = 2 * g / (-f - std::sqrt(f * f - 4 * e * g));
  const double t = (n[9] + d - std::sqrt((n[9] + d) * (n[9] + d) - 4 * (n[8] + n[9] * d))) / 2;
  return t - 273.15;
}

// Every grid shall have the shape of the steam table, ascending rows and columns, entropy and
// enthalpy rising along each row, liquid values below and vapour values above the row's
// saturation temperature.
TEST(SteamGrids, GridsAreWellFormed) {
  const struct {
    const char* Name;
    const TSteamGrid& Grid;
    std::size_t Rows, Columns;
  } grids[] = {{"low", LowPressureGrid, 20, 21}, {"high", HighPressureGrid, 17, 13}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.Name);
    const TSteamGrid& grid = g.Grid;
    ASSERT_EQ(grid.Pressures.size(), g.Rows);
    ASSERT_EQ(grid.Temperatures.size(), g.Columns);
    ASSERT_EQ(grid.Entropy.size(), g.Rows * g.Columns);
    ASSERT_EQ(grid.Enthalpy.size(), g.Rows * g.Columns);
    // Strictly ascending: no element is less than or equal to its predecessor.
    EXPECT_TRUE(std::ranges::is_sorted(grid.Pressures, std::ranges::less_equal{}));
    EXPECT_TRUE(std::ranges::is_sorted(grid.Temperatures, std::ranges::less_equal{}));

    for (std::size_t row = 0; row < g.Rows; ++row) {
      const double p = static_cast<double>(grid.Pressures[row]);
      const double tSat = SaturationTemperature(p);
      for (std::size_t col = 0; col < g.Columns; ++col) {
        SCOPED_TRACE(std::to_string(p) + " MPa, " +
                     std::to_string(static_cast<double>(grid.Temperatures[col])) + " degC");
        const Extended s = grid.S(row, col), h = grid.H(row, col);
        if (grid.Temperatures[col] < tSat) {
          EXPECT_TRUE(s < 2 && h < 900) << "liquid: s " << s << ", h " << h;
        } else {
          EXPECT_TRUE(s > 6 && h > 2000) << "vapour: s " << s << ", h " << h;
        }
        if (col == 0) continue;
        EXPECT_GT(h, grid.H(row, col - 1));
        // The steam table prints 9.992 at 190 degC in the 0.001 MPa row (9.927 would fit).
        const bool printedOddity = &grid == &LowPressureGrid && row == 0 && col == 20;
        if (!printedOddity) {
          EXPECT_GT(s, grid.S(row, col - 1));
        }
      }
    }
  }
}

}  // namespace
}  // namespace vormel
