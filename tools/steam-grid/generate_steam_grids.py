#!/usr/bin/python3
"""Writes plant/SteamGrids.cpp: the two entropy/enthalpy grids of the turbine expansion.

Every cell is the IAPWS-IF97 value (python3-iapws) at the row pressure and column temperature:
compressed liquid below the row's saturation temperature, superheated vapour above it, shifted to
the grid's reference state (saturated liquid at 0 degC has s = 0, h = 0) and rounded to the
precision of the plant's steam table. The rows and cells the plant's steam table prints are then
written over the computed ones as printed, odd values included.

Usage: generate_steam_grids.py [OUTPUT]   (without OUTPUT the file goes to standard output)
"""

import sys

from iapws import IAPWS97

# Row pressures (MPa) and column temperatures (degC) of the two grids.
LOW_PRESSURES = ["0.001", "0.004", "0.005", "0.006", "0.007", "0.008", "0.009", "0.01", "0.012",
                 "0.014", "0.016", "0.018", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08",
                 "0.09"]
LOW_TEMPERATURES = list(range(0, 201, 10))
HIGH_PRESSURES = ["0.1", "0.12", "0.13", "0.14", "0.15", "0.16", "0.18", "0.2", "0.25", "0.3",
                  "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"]
HIGH_TEMPERATURES = [0, 20, 40, 50, 60, 80, 100, 120, 140, 150, 160, 180, 200]

# Rows of the plant's steam table, as printed: (entropy kJ/(kg K), enthalpy kJ/kg) per column.
PRINTED_LOW_ROWS = {
    "0.001": ("0, 8.995, 9.056, 9.117, 9.178, 9.238, 9.296, 9.352, 9.406, 9.459, 9.51, 9.56, "
              "9.609, 9.656, 9.703, 9.748, 9.793, 9.837, 9.88, 9.992, 9.963",
              "0, 2518, 2537, 2556, 2575, 2594, 2613, 2632, 2651, 2669, 2688, 2707, 2726, 2745, "
              "2764, 2783, 2803, 2822, 2841, 2860, 2880"),
    "0.004": ("0, 0.1511, 0.2964, 8.47, 8.537, 8.595, 8.651, 8.707, 8.762, 8.815, 8.867, 8.917, "
              "8.966, 9.014, 9.06, 9.105, 9.15, 9.195, 9.238, 9.28, 9.321",
              "0, 41.9, 83.7, 2556, 2574, 2593, 2612, 2631, 2650, 2669, 2688, 2707, 2726, 2745, "
              "2764, 2783, 2803, 2822, 2841, 2860, 2880"),
    "0.09": ("0, 0.1511, 0.2964, 0.4363, 0.5715, 0.7031, 0.8307, 0.9546, 1.0748, 1.1924, 7.411, "
             "7.464, 7.515, 7.565, 7.613, 7.66, 7.705, 7.75, 7.794, 7.836, 7.878",
             "0.1, 42, 83.9, 125.7, 167.5, 209.3, 251.1, 293, 334.9, 376.8, 2677, 2698, 2718, "
             "2738, 2757, 2777, 2797, 2816, 2836, 2855, 2875"),
}
PRINTED_HIGH_ROWS = {
    "0.1": ("0, 0.2964, 0.5715, 0.7031, 0.8307, 1.0748, 7.361, 7.465, 7.562, 7.608, 7.654, "
            "7.743, 7.828",
            "0.1, 83.9, 167.5, 209.3, 251.1, 334.9, 2676, 2717, 2757, 2776, 2796, 2835, 2875"),
    "0.5": ("0, 0.2964, 0.5716, 0.7029, 0.8302, 1.0744, 1.3063, 1.5265, 1.738, 1.84, 6.854, "
            "6.965, 7.056",
            "0.6, 84.2, 167.8, 209.6, 251.4, 335.1, 419.1, 503.7, 589.1, 632.1, 2767, 2812, "
            "2854"),
    "1.0": ("0, 0.296, 0.5712, 0.7024, 0.8298, 1.074, 1.3058, 1.5261, 1.737, 1.84, 1.941, 6.588, "
            "6.692",
            "1.1, 81.7, 168.3, 210.1, 251.8, 335.4, 419.3, 503.9, 589.2, 632.1, 675.4, 2778, "
            "2827"),
}
# Single cells of the low-pressure grid the plant's steam table prints (its expansion example):
# (row pressure MPa, column degC) -> (entropy, enthalpy).
PRINTED_LOW_CELLS = {
    ("0.005", 30): ("0.4363", "125.6"),
    ("0.005", 40): ("8.434", "2574"),
}

# IF97 saturated liquid at 0 degC, the zero of the grid's entropy and enthalpy.
REFERENCE = IAPWS97(T=273.15, x=0)


def fixed(value, decimals):
    """The value rounded to the given decimals, without a negative zero."""
    text = f"{value:.{decimals}f}"
    return text[1:] if float(text) == 0 and text.startswith("-") else text


def computed_cell(pressure, celsius):
    """(entropy, enthalpy) texts of the IF97 state at pressure (MPa text) and celsius."""
    p = float(pressure)
    t = celsius + 273.15
    liquid = t < IAPWS97(P=p, x=0).T
    state = IAPWS97(P=p, T=t)
    expected_region = 1 if liquid else 2
    if state.region != expected_region:
        sys.exit(f"IF97 region {state.region} at {pressure} MPa, {celsius} degC, "
                 f"expected {expected_region}")
    s = state.s - REFERENCE.s
    h = state.h - REFERENCE.h
    if liquid:
        return fixed(s, 4), fixed(h, 1)
    return fixed(s, 3), fixed(h, 0)


def grid_cells(pressures, temperatures, printed_rows, printed_cells):
    """Entropy and enthalpy texts, one list per row: as printed where printed, else computed."""
    entropy, enthalpy = [], []
    for pressure in pressures:
        if pressure in printed_rows:
            s_row = [v.strip() for v in printed_rows[pressure][0].split(",")]
            h_row = [v.strip() for v in printed_rows[pressure][1].split(",")]
            assert len(s_row) == len(h_row) == len(temperatures), pressure
        else:
            cells = [printed_cells.get((pressure, t)) or computed_cell(pressure, t)
                     for t in temperatures]
            s_row = [s for s, _ in cells]
            h_row = [h for _, h in cells]
        entropy.append(s_row)
        enthalpy.append(h_row)
    return entropy, enthalpy


def literal(text):
    """A C++ literal of type long double (integers stay integer literals)."""
    return text if "." not in text else text + "L"


def wrapped(values, indent="    ", width=100):
    """The values as C++ literals, comma-terminated, in lines of at most width columns."""
    lines, line = [], indent
    for item in (literal(v) + "," for v in values):
        if line != indent and len(line) + 1 + len(item) > width:
            lines.append(line)
            line = indent
        line += item if line == indent else " " + item
    return lines + [line]


def array(name, comment, values):
    return [f"// {comment}", f"constexpr Extended {name}[] = {{", *wrapped(values), "};"]


def table(name, comment, pressures, printed_rows, printed_cells, rows):
    lines = [f"// {comment}", f"constexpr Extended {name}[] = {{"]
    for pressure, row in zip(pressures, rows):
        printed_columns = sorted(t for p, t in printed_cells if p == pressure)
        if pressure in printed_rows:
            source = ", as printed in the steam table"
        elif printed_columns:
            source = ", " + " and ".join(map(str, printed_columns)) + " degC as printed"
        else:
            source = ""
        lines.append(f"    // {pressure} MPa{source}")
        lines += wrapped(row)
    lines.append("};")
    return lines


def grid(prefix, title, pressures, temperatures, printed_rows, printed_cells):
    entropy, enthalpy = grid_cells(pressures, temperatures, printed_rows, printed_cells)
    lines = [f"// {title}", ""]
    lines += array(f"k{prefix}Pressures", "Row pressures, MPa.", pressures)
    lines += array(f"k{prefix}Temperatures", "Column temperatures, degC.",
                   [str(t) for t in temperatures])
    lines += table(f"k{prefix}Entropy", "Specific entropy, kJ/(kg K), one row per pressure.",
                   pressures, printed_rows, printed_cells, entropy)
    lines += table(f"k{prefix}Enthalpy", "Specific enthalpy, kJ/kg, one row per pressure.",
                   pressures, printed_rows, printed_cells, enthalpy)
    lines += [f"static_assert(std::size(k{prefix}Entropy) == std::size(k{prefix}Pressures) * "
              f"std::size(k{prefix}Temperatures));",
              f"static_assert(std::size(k{prefix}Enthalpy) == std::size(k{prefix}Entropy));"]
    return lines


def source():
    lines = [
        "// The entropy and enthalpy grids of the turbine expansion, generated from IAPWS-IF97 by",
        "// tools/steam-grid/generate_steam_grids.py: regenerate it, do not edit it.",
        '#include "plant/SteamGrids.h"',
        "",
        "#include <iterator>",
        "",
        "namespace vormel {",
        "namespace {",
        "",
        "// clang-format off",
    ]
    lines += grid("Low", "Low-pressure grid: end pressures up to 90000 Pa.", LOW_PRESSURES,
                  LOW_TEMPERATURES, PRINTED_LOW_ROWS, PRINTED_LOW_CELLS)
    lines.append("")
    lines += grid("High", "High-pressure grid: end pressures above 90000 Pa.", HIGH_PRESSURES,
                  HIGH_TEMPERATURES, PRINTED_HIGH_ROWS, {})
    lines += [
        "// clang-format on",
        "",
        "}  // namespace",
        "",
        "constexpr TSteamGrid LowPressureGrid{kLowPressures, kLowTemperatures, kLowEntropy, "
        "kLowEnthalpy};",
        "constexpr TSteamGrid HighPressureGrid{kHighPressures, kHighTemperatures, kHighEntropy,",
        "                                      kHighEnthalpy};",
        "",
        "}  // namespace vormel",
    ]
    return "\n".join(lines) + "\n"


def main():
    text = source()
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
