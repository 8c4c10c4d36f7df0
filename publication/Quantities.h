// What a front end needs to put a quantity on a scale: the quantities derived from the
// published lines (computed here, once), the bands the regulators hold and the limits the
// limitation system and the turbogenerator protections watch, in the units of the published
// texts. The bands and limits are read from the control tables, never copied.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "publication/Texts.h"

namespace vormel {

// A quantity a front end shows that no line publishes: Factor times the sum of its inputs'
// values, in the units of their texts.
struct TDerivedQuantity {
  const char* Name;
  const char* Unit;
  int Decimals;
  TLineTexts Texts;
  TRange Range;
  std::span<const char* const> Inputs;  // published lines
  double Factor;

  // Its value from the inputs' values, value(name) giving each as an optional double; nothing
  // while an input has none.
  template <class Lookup>
  std::optional<double> Compute(Lookup value) const {
    double sum = 0;
    for (const char* input : Inputs) {
      const std::optional<double> v = value(input);
      if (!v) return std::nullopt;
      sum += *v;
    }
    return Factor * sum;
  }
};

std::span<const TDerivedQuantity> DerivedQuantities();

// A band a regulator holds a quantity in, and its set-point where it has one.
struct TBand {
  std::string Quantity;
  std::optional<double> SetPoint;
  double Low;
  double High;
  std::vector<const char*> HeldBy;  // equipment ids
  TTexts Description;
};

std::vector<TBand> Bands();

// A limitation cause or a turbogenerator protection that watches one quantity: against a
// fixed threshold, or against Factor times another quantity's value (the power the running
// coolant pumps allow).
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
};

std::vector<TLimit> Limits();

// The display symbol of a unit of the published texts, in each language: "degC" is "°C".
struct TUnit {
  const char* Id;
  TTexts Symbol;
};

std::span<const TUnit> Units();

}  // namespace vormel
