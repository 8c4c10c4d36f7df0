// What a front end needs to put a quantity on a scale: the quantities derived from the
// published lines (computed here, once), the bands the regulators hold and the nominal bands
// of the quantities nothing holds, and the limits the limitation system and the turbogenerator
// protections watch, each with the value from which it is near, in the units of the published
// texts. Bands and limits are read from the control tables and the start-of-run plant, never
// copied.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "publication/Texts.h"

namespace vormel {

// A quantity a front end shows that no line publishes: Factor times the sum of its inputs'
// values, each times its weight, in the units of their texts.
struct TDerivedQuantity {
  const char* Name;
  const char* Unit;
  int Decimals;
  TLineTexts Texts;
  TRange Range;
  std::span<const char* const> Inputs;  // published lines
  double Factor;
  std::span<const double> Weights = {};  // each input's, in order; none: every input's is 1

  double Weight(std::size_t input) const { return Weights.empty() ? 1 : Weights[input]; }

  // Its value from the inputs' values, value(name) giving each as an optional double; nothing
  // while an input has none.
  template <class Lookup>
  std::optional<double> Compute(Lookup value) const {
    double sum = 0;
    for (std::size_t input = 0; input < Inputs.size(); ++input) {
      const std::optional<double> v = value(Inputs[input]);
      if (!v) return std::nullopt;
      sum += Weight(input) * *v;
    }
    return Factor * sum;
  }
};

std::span<const TDerivedQuantity> DerivedQuantities();
// The derived quantity named name; nullptr where none is.
const TDerivedQuantity* FindDerivedQuantity(std::string_view name);

// A band of a quantity's normal operation, and its set-point where it has one. Kind says
// where it comes from: "regulator", a band the equipment in HeldBy holds around a set-point of
// the control tables; "window", where a control allows something (the breaker closes only
// inside); "nominal", the quantity around its value in the full-power start state, with the
// tolerance of the regulation it follows, where no regulator holds it at a fixed set-point.
struct TBand {
  std::string Quantity;
  std::optional<double> SetPoint;
  double Low;
  double High;
  std::vector<const char*> HeldBy;  // equipment ids
  TTexts Description;
  const char* Kind = "regulator";
};

std::vector<TBand> Bands();

// A quantity beyond a threshold (in the unit of its text) in a direction ("high": above it).
struct TCondition {
  std::string Quantity;
  const char* Direction;
  double Threshold;
};

// A limitation cause or a turbogenerator protection that watches one quantity: against a
// fixed threshold, or against Factor times another quantity's value (the power the running
// coolant pumps allow). Warning is where a front end shows the value as near the limit, in
// the same terms (a value, or a factor of RelativeTo): halfway from the edge of the
// quantity's normal operation to the limit (docs/dde.md); the limit itself where the normal
// operation reaches it.
struct TLimit {
  const char* Kind;  // "limitation" or "protection"
  int Number;
  const char* Group;  // the limitation group's letter; "" for a protection
  std::string Quantity;
  std::optional<double> Threshold;
  std::string RelativeTo;  // with Factor, where there is no Threshold
  double Factor = 0;
  const char* Direction;  // "high": acts above; "low": below
  double Delay;           // s the condition must hold
  int Message;
  double Warning = 0;
  TTexts Note = {};  // where the limit acts otherwise than stated; empty texts: nowhere
  std::vector<TCondition> OnlyWhile = {};  // it acts only while each of these holds too
};

std::vector<TLimit> Limits();

// The display symbol of a unit of the published texts, in each language: "degC" is "°C",
// "1" (a count, a step, a position) has none.
struct TUnit {
  const char* Id;
  TTexts Symbol;
};

std::span<const TUnit> Units();

}  // namespace vormel
