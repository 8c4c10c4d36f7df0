// The saturation line of the steam tables as constant data: entry k at 10·k degC, in the units
// of the steam table, with the differences between neighbouring entries and the factors to SI
// units. The property functions read it inline; they run some thirty times a cycle.
#pragma once

#include <array>
#include <iterator>

#include "core/SplitExtended.h"
#include "core/Types.h"

namespace vormel::saturation {

// Saturation line, entry k at 10·k degC, in the units of the steam table. Columns (in the order
// of TSteamTables::TColumn): pressure MPa, enthalpy of liquid and of vapour kJ/kg, latent heat
// kJ/kg, entropy of vapour kJ/(kg K), density of liquid and of vapour kg/m3, heat capacity of
// liquid and of vapour kJ/(kg K).
inline constexpr Extended kSaturation[][9] = {
    {0.0006L, 0, 2501, 2501, 9.1544L, 1000, 0.0048L, 4.2L, 1.9L},  // 0 degC
    {0.0012L, 42, 2519, 2477, 8.8994L, 999, 0.0094L, 4.2L, 1.9L},  // 10 degC
    {0.0023L, 84, 2537, 2454, 8.6665L, 998, 0.0173L, 4.2L, 1.9L},  // 20 degC
    {0.0042L, 126, 2556, 2430, 8.4523L, 996, 0.03L, 4.2L, 1.9L},   // 30 degC
    {0.0074L, 168, 2574, 2406, 8.2559L, 992, 0.051L, 4.2L, 1.9L},  // 40 degC
    {0.012L, 209, 2592, 2383, 8.0753L, 988, 0.083L, 4.2L, 1.9L},   // 50 degC
    {0.02L, 251, 2609, 2358, 7.9084L, 983, 0.13L, 4.2L, 2},        // 60 degC
    {0.03L, 293, 2626, 2333, 7.7544L, 978, 0.2L, 4.2L, 2},         // 70 degC
    {0.05L, 335, 2643, 2308, 7.6116L, 972, 0.29L, 4.2L, 2},        // 80 degC
    {0.07L, 377, 2659, 2282, 7.4787L, 965, 0.42L, 4.2L, 2.1L},     // 90 degC
    {0.1L, 419, 2676, 2257, 7.3547L, 958, 0.6L, 4.2L, 2.1L},       // 100 degC
    {0.14L, 461, 2691, 2230, 7.2387L, 951, 0.8L, 4.2L, 2.1L},      // 110 degC
    {0.2L, 504, 2706, 2202, 7.1298L, 943, 1.1L, 4.2L, 2.2L},       // 120 degC
    {0.27L, 546, 2721, 2174, 7.0272L, 935, 1.5L, 4.3L, 2.3L},      // 130 degC
    {0.36L, 589, 2734, 2145, 6.9304L, 926, 2, 4.3L, 2.3L},         // 140 degC
    {0.48L, 632, 2746, 2114, 6.8383L, 917, 2.5L, 4.3L, 2.4L},      // 150 degC
    {0.62L, 676, 2758, 2082, 6.7508L, 907, 3.3L, 4.3L, 2.5L},      // 160 degC
    {0.8L, 719, 2769, 2050, 6.6666L, 897, 4.1L, 4.4L, 2.6L},       // 170 degC
    {1, 763, 2778, 2015, 6.5858L, 887, 5.2L, 4.4L, 2.7L},          // 180 degC
    {1.3L, 808, 2786, 1979, 6.5074L, 876, 6.4L, 4.5L, 2.9L},       // 190 degC
    {1.6L, 852, 2793, 1941, 6.4318L, 865, 7.9L, 4.5L, 3},          // 200 degC
    {1.9L, 898, 2798, 1900, 6.3577L, 853, 9.6L, 4.6L, 3.2L},       // 210 degC
    {2.3L, 944, 2802, 1858, 6.2849L, 840, 11.6L, 4.6L, 3.3L},      // 220 degC
    {2.8L, 990, 2803, 1813, 6.2133L, 827, 14, 4.7L, 3.5L},         // 230 degC
    {3.3L, 1038, 2803, 1766, 6.1425L, 814, 16.8L, 4.8L, 3.8L},     // 240 degC
    {4, 1086, 2801, 1715, 6.0721L, 799, 20, 4.9L, 4},              // 250 degC
    {4.7L, 1135, 2796, 1661, 6.0013L, 784, 23.7L, 5, 4.3L},        // 260 degC
    {5.5L, 1185, 2790, 1605, 5.9297L, 768, 28.1L, 5.1L, 4.7L},     // 270 degC
    {6.4L, 1237, 2780, 1543, 5.8573L, 751, 33.2L, 5.3L, 5.1L},     // 280 degC
    {7.4L, 1290, 2766, 1476, 5.7827L, 732, 39.2L, 5.5L, 5.6L},     // 290 degC
    {8.6L, 1345, 2749, 1404, 5.7049L, 713, 46.2L, 5.8L, 6.2L},     // 300 degC
    {9.9L, 1402, 2727, 1325, 5.6233L, 691, 54.6L, 6.1L, 7.1L},     // 310 degC
    {11.3L, 1462, 2700, 1238, 5.5353L, 667, 64.7L, 6.6L, 8.3L},    // 320 degC
    {12.9L, 1526, 2666, 1140, 5.4412L, 640, 77.1L, 7.2L, 9.9L},    // 330 degC
    {14.6L, 1595, 2622, 1027, 5.3361L, 610, 92.8L, 8.2L, 12.4L},   // 340 degC
    {16.5L, 1671, 2565, 894, 5.2117L, 574, 113.6L, 9.8L, 17.3L},   // 350 degC
    {18.7L, 1762, 2481, 719, 5.053L, 528, 144, 14, 29.3L},         // 360 degC
    {21.1L, 1893, 2331, 438, 4.7951L, 450, 203, 40.3L, 97.1L},     // 370 degC
};
inline constexpr int kLastEntry = std::size(kSaturation) - 1;  // 370 degC

// Entry k as the interpolation reads it: its values with the differences b - c toward entry
// k + 1, worked out once; the last entry carries those of the last segment, along which the
// line is extended beyond it. Both are held split into two doubles (the property reads load
// some sixty of them a cycle), which give back the extended values exactly.
struct TSaturationRow {
  TSplitExtended Values[9];
  TSplitExtended Steps[9];
};
inline constexpr auto kSaturationRows = [] {
  std::array<TSaturationRow, kLastEntry + 1> rows{};
  for (int i = 0; i <= kLastEntry; ++i) {
    const int segment = i < kLastEntry ? i : kLastEntry - 1;
    for (int column = 0; column < 9; ++column) {
      rows[i].Values[column] = kSaturation[i][column];
      rows[i].Steps[column] = kSaturation[segment + 1][column] - kSaturation[segment][column];
    }
  }
  return rows;
}();

inline constexpr Extended kPaPerMPa = 1000000;  // Pa/MPa
inline constexpr Extended kJPerKJ = 1000;       // J/kJ

// Factor from the table's unit to the result's, by column.
inline constexpr Extended kScale[9] = {kPaPerMPa, kJPerKJ, kJPerKJ, kJPerKJ, kJPerKJ,
                                       1,         1,       kJPerKJ, kJPerKJ};

}  // namespace vormel::saturation
