// The reactor limitation system: 33 watched plant conditions (causes) in four groups. Once a
// second the causes are evaluated, each announced as it becomes active, and the most severe
// active group acts: D drives all rods in and ends the run, C drives the current group in,
// A inserts one step, B only blocks withdrawal and holds the reactor in power mode.
// Names: docs/glossary.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "control/Thresholds.h"
#include "core/Types.h"

namespace vormel {

struct TUnitState;

enum TLimitGroup : std::uint8_t { lgA = 0, lgB = 1, lgC = 2, lgD = 3 };
inline constexpr const char* kLimitGroupLetters[4] = {"A", "B", "C", "D"};

// The causes by number; cause n has message and sound 200 + n (cause 0: the header text).
enum TLimitCause : std::uint8_t {
  lcHeader = 0,
  lcMaxPowerByRcp = 1,  // power 4 % above what the coolant pumps allow
  lcLowPressurePO = 2,
  lcOneRcpLost = 3,   // one of four main coolant pumps lost at power
  lcTwoRcpsLost = 4,  // two of four lost at power
  lcFewerThanTwoRcps = 5,
  lcButtonA = 6,  // limitation buttons pressed
  lcButtonC = 7,
  lcButtonD = 8,
  lcHighPowerByRcp = 9,  // power 2 % above what the coolant pumps allow
  lcLowPeriod = 10,
  lcMinPeriod = 11,
  lcLowBoilingMargin = 12,  // pressuriser temperature close to the hot leg's
  lcMinBoilingMargin = 13,
  lcHighHotLegTemp = 14,
  lcMaxHotLegTemp = 15,
  lcHighPressurePO = 16,
  lcMaxPressurePO = 17,
  lcStopValvesClosed = 18,      // at power
  lcStopValvesClosedHigh = 19,  // at high power
  lcBreakerOpen = 20,           // at power
  lcBreakerOpenHigh = 21,       // at high power
  lcHighLevelKond = 22,
  lcMinLevelNN = 23,
  lcHighPressureHPK = 24,
  lcMaxPressureHPK = 25,
  lcMinLevelPG = 26,
  lcFeedPumpsLost = 27,
  lcFeedPumpsLostHigh = 28,
  lcAllFeedPumpsLost = 29,
  lcCoolingPumpsLost = 30,
  lcAllCoolingPumpsLost = 31,
  lcCondensatePumpsLost = 32,
  lcAllCondensatePumpsLost = 33,
};

inline constexpr int kMsgLimitationHeader = 200;  // "Působení limitačního systému"

// Causes 1 and 9 act at these multiples of the power the coolant pumps allow (MaxPowerByRcp).
inline constexpr Extended kMaxPowerByRcpShare = 1.04L;
inline constexpr Extended kHighPowerByRcpShare = 1.02L;

// Causes 12 and 13 act while the pressuriser is less than this much hotter than the hot leg
// (K): the hot leg's margin to boiling at the primary pressure.
inline constexpr Extended kLowBoilingMargin = 15;
inline constexpr Extended kMinBoilingMargin = 13;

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
  void EvaluateCauses(TUnitState& p);
  void UpdateGroups();
  // The action of the most severe active group, through the event calendar.
  void Act(TUnitState& p);
  bool IsAnyGroupActive() const { return GroupA || GroupB || GroupC || GroupD; }

  bool GroupA = false, GroupB = false, GroupC = false, GroupD = false;
  Extended LastActionTime = -999;  // SimTime of the last action
  std::vector<TPrvoPricina> Causes;
};

// The causes that watch one threshold, by number.
std::vector<TWatchedLimit> LimitationThresholds();

}  // namespace vormel
