// The reactor limitation system: 33 watched plant conditions (causes) in four groups. Once a
// second the causes are evaluated, each announced as it becomes active, and the most severe
// active group acts: D drives all rods in and ends the run, C drives the current group in,
// A inserts one step, B only blocks withdrawal and holds the reactor in power mode.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vormel {

struct TPlantState;

enum TLimitGroup : std::uint8_t { lgA = 0, lgB = 1, lgC = 2, lgD = 3 };

struct TPrvoPricina {
  std::int32_t Id = 0;
  bool Active = false;
  Extended StartTime = 0;  // SimTime at which the condition was first seen true; 0 = idle
  Extended Delay = 0;      // s the condition must hold
  std::uint8_t Group = lgA;
  std::array<std::string, 3> Texts;  // Czech, English, German
};

class TLimitSystem {
 public:
  TLimitSystem();  // the 34 causes, texts in all three languages

  void Reset();
  // Causes 1..33 in order; cause 0 only carries the header text.
  void EvaluateCauses(TPlantState& p);
  void UpdateGroups();
  // The action of the most severe active group, through the event calendar.
  void Act(TPlantState& p);
  bool IsAnyGroupActive() const { return GroupA || GroupB || GroupC || GroupD; }

  bool GroupA = false, GroupB = false, GroupC = false, GroupD = false;
  Extended LastActionTime = -999;  // SimTime of the last action
  std::vector<TPrvoPricina> Causes;
};

}  // namespace vormel
