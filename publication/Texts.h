// Texts in the three languages of the unit's staff and their trainers (Czech, English,
// German), and display scales: the pieces every row of the description is made of.
#pragma once

#include <string>

namespace vormel {

// A text of a table in Czech, English and German.
struct TTexts {
  const char* Cs = "";
  const char* En = "";
  const char* De = "";
};

// The same put together at run time, as "<group>: <element>".
struct TComposedTexts {
  std::string Cs;
  std::string En;
  std::string De;
};

inline TComposedTexts Compose(const TTexts& whole) {
  return {whole.Cs, whole.En, whole.De};
}

// "<first><separator><second>" in each language.
inline TComposedTexts Compose(const TTexts& first, const char* separator, const TTexts& second) {
  return {std::string(first.Cs) + separator + second.Cs,
          std::string(first.En) + separator + second.En,
          std::string(first.De) + separator + second.De};
}

// The display scale of a quantity, in the unit of its published text: where a recorder's
// axis or an indicator's bar starts and ends. Empty (Min == Max) where it has none.
struct TRange {
  double Min = 0;
  double Max = 0;

  bool Empty() const { return !(Min < Max); }
};

// What a published line is called and what it means.
struct TLineTexts {
  TTexts Label;             // a short name: a faceplate's row, an indicator's bar
  TTexts Caption;           // the shortest: a drawing where the place says the rest, a legend
  const char* Symbol = "";  // its letter in a drawing (p, t, N); "" where it has none
  TTexts Description;       // what it is, in full
};

// The same put together at run time (the line of an array's element).
struct TComposedLineTexts {
  TComposedTexts Label;
  TComposedTexts Caption;
  std::string Symbol;
  TComposedTexts Description;
};

inline TComposedLineTexts Compose(const TLineTexts& texts) {
  return {Compose(texts.Label), Compose(texts.Caption), texts.Symbol, Compose(texts.Description)};
}

// What a text or flag line's published text means: "Manual" is "Ruční" in Czech.
struct TValueMeaning {
  const char* Value;
  TTexts Meaning;
};

}  // namespace vormel
