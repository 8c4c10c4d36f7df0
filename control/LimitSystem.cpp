#include "control/LimitSystem.h"

#include <span>
#include <stdexcept>

#include "control/DelayedCondition.h"
#include "control/EventCodes.h"
#include "control/Thresholds.h"
#include "control/UnitState.h"

namespace vormel {
namespace {

using P = TPlantVariables;

// Id, group, delay in s.
struct TCauseRow {
  std::int32_t Id;
  std::uint8_t Group;
  std::int32_t Delay;
};

constexpr TCauseRow kCauses[34] = {
    {lcHeader, lgA, 0},
    {lcMaxPowerByRcp, lgA, 0},
    {lcLowPressurePO, lgA, 10},
    {lcOneRcpLost, lgA, 0},
    {lcTwoRcpsLost, lgA, 0},
    {lcFewerThanTwoRcps, lgD, 0},
    {lcButtonA, lgA, 0},
    {lcButtonC, lgC, 0},
    {lcButtonD, lgD, 0},
    {lcHighPowerByRcp, lgB, 0},
    {lcLowPeriod, lgB, 2},
    {lcMinPeriod, lgA, 5},
    {lcLowBoilingMargin, lgB, 0},
    {lcMinBoilingMargin, lgA, 0},
    {lcHighHotLegTemp, lgB, 0},
    {lcMaxHotLegTemp, lgA, 0},
    {lcHighPressurePO, lgB, 2},
    {lcMaxPressurePO, lgA, 0},
    {lcStopValvesClosed, lgA, 0},
    {lcStopValvesClosedHigh, lgC, 0},
    {lcBreakerOpen, lgA, 0},
    {lcBreakerOpenHigh, lgA, 0},
    {lcHighLevelKond, lgA, 0},
    {lcMinLevelNN, lgA, 0},
    {lcHighPressureHPK, lgB, 0},
    {lcMaxPressureHPK, lgA, 0},
    {lcMinLevelPG, lgA, 0},
    {lcFeedPumpsLost, lgA, 0},
    {lcFeedPumpsLostHigh, lgC, 0},
    {lcAllFeedPumpsLost, lgD, 0},
    {lcCoolingPumpsLost, lgA, 0},
    {lcAllCoolingPumpsLost, lgD, 0},
    {lcCondensatePumpsLost, lgA, 0},
    {lcAllCondensatePumpsLost, lgD, 0},
};

// Reactor power (W) above which the period causes, and the stop-valve, breaker and pump
// causes, watch.
constexpr Extended kPeriodPower = 3e6L;
constexpr Extended kLowPower = 9e7L;
constexpr Extended kPower = 1.2e9L;
constexpr Extended kMidPower = 1.5e9L;
constexpr Extended kHighPower = 2.25e9L;

// The period causes watch a rising power only (a period of 0 or more), above kPeriodPower.
constexpr TThreshold kWhilePowerRises[] = {
    {"ReactorPeriod", &P::ReactorPeriod, TCompare::AtOrAbove, 0},
    {"ReactorPower", &P::ReactorPower, TCompare::Above, kPeriodPower},
};

// The causes that watch one quantity against one threshold, while each of OnlyWhile is
// crossed too.
struct TThresholdRule {
  TLimitCause Cause;
  TThreshold Threshold;
  std::span<const TThreshold> OnlyWhile = {};
};

constexpr TThresholdRule kThresholdRules[] = {
    {lcLowPressurePO, {"PressurePO", &P::PressurePO, TCompare::AtOrBelow, 11.9e6L}},
    {lcLowPeriod, {"ReactorPeriod", &P::ReactorPeriod, TCompare::AtOrBelow, 40}, kWhilePowerRises},
    {lcMinPeriod, {"ReactorPeriod", &P::ReactorPeriod, TCompare::AtOrBelow, 20}, kWhilePowerRises},
    {lcHighHotLegTemp, {"HotLegTemp", &P::HotLegTemp, TCompare::Above, 323.2L}},
    {lcMaxHotLegTemp, {"HotLegTemp", &P::HotLegTemp, TCompare::Above, 324.6L}},
    {lcHighPressurePO, {"PressurePO", &P::PressurePO, TCompare::Above, 16.1e6L}},
    {lcMaxPressurePO, {"PressurePO", &P::PressurePO, TCompare::Above, 16.7e6L}},
    {lcHighLevelKond, {"LevelKond", &P::LevelKond, TCompare::Above, 1.35L}},
    {lcMinLevelNN, {"LevelNN", &P::LevelNN, TCompare::Below, 1.67L}},
    {lcHighPressureHPK, {"PressureHPK", &P::PressureHPK, TCompare::Above, 7.1e6L}},
    {lcMaxPressureHPK, {"PressureHPK", &P::PressureHPK, TCompare::Above, 7.3e6L}},
    {lcMinLevelPG, {"LevelPG", &P::LevelPG, TCompare::Below, 2.08L}},
};

const TThresholdRule& RuleOf(std::int32_t cause) {
  for (const TThresholdRule& rule : kThresholdRules) {
    if (rule.Cause == cause) return rule;
  }
  throw std::logic_error("limitation cause without a threshold");
}

bool Crossed(const TThresholdRule& rule, const TPlantVariables& p) {
  for (const TThreshold& condition : rule.OnlyWhile) {
    if (!condition.Crossed(p)) return false;
  }
  return rule.Threshold.Crossed(p);
}

// What many causes ask, read once per evaluation: nothing the causes do changes it.
struct TCommonInputs {
  explicit TCommonInputs(const TUnitState& p)
      : power(p.ReactorPower),
        rcps(p.RcpGroup.GetRunning()),
        feed(p.FeedPumpGroup.GetRunning()),
        cooling(p.CoolingPumpGroup.GetRunning()),
        condensate(p.CondensatePumpGroup.GetRunning()),
        rcpLost(power > p.MaxPowerByRunningRcp && p.RcpCount < p.RcpCountRef) {}

  Extended power;  // W
  std::uint8_t rcps, feed, cooling, condensate;
  bool rcpLost;
};

bool Condition(std::int32_t id, TUnitState& p, const TCommonInputs& in) {
  const Extended power = in.power;
  const std::uint8_t rcps = in.rcps, feed = in.feed, cooling = in.cooling,
                     condensate = in.condensate;
  const bool rcpLost = in.rcpLost;
  switch (id) {
    case lcMaxPowerByRcp:
      return power >= p.MaxPowerByRcp * kMaxPowerByRcpShare;
    case lcOneRcpLost:
      return rcps == 3 && rcpLost;
    case lcTwoRcpsLost:
      return rcps == 2 && rcpLost;
    case lcFewerThanTwoRcps:
      return rcps < 2;
    case lcButtonA:
      return p.EventCalendar.Cancel(ecLimitButtonA) > 0;
    case lcButtonC:
      return p.EventCalendar.Cancel(ecLimitButtonC) > 0;
    case lcButtonD:
      return p.EventCalendar.Cancel(ecLimitButtonD) > 0;
    case lcHighPowerByRcp:
      return power >= p.MaxPowerByRcp * kHighPowerByRcpShare;
    case lcLowBoilingMargin:
      return p.TempKO < p.HotLegTemp + kLowBoilingMargin;
    case lcMinBoilingMargin:
      return p.TempKO < p.HotLegTemp + kMinBoilingMargin;
    case lcStopValvesClosed:
      return !p.StopValvesOpen && power > kPower;
    case lcStopValvesClosedHigh:
      return !p.StopValvesOpen && power > kHighPower;
    case lcBreakerOpen:
      return !p.BreakerClosed && power > kPower;
    case lcBreakerOpenHigh:
      return !p.BreakerClosed && power > kHighPower;
    case lcFeedPumpsLost:
      return (feed < 2 && power > kMidPower) || (feed == 0 && power > kLowPower);
    case lcFeedPumpsLostHigh:
      return feed <= 1 && power > kHighPower;
    case lcAllFeedPumpsLost:
      return feed == 0 && power > kPower;
    case lcCoolingPumpsLost:
      return (cooling == 1 && power > kMidPower && p.FlowCoolingWater > 40000 / 3.6L) ||
             (cooling == 0 && power > kLowPower) ||
             (p.FlowCoolingWater < 15000 / 3.6L && power > kLowPower);
    case lcAllCoolingPumpsLost:
      return (cooling == 0 && power > kPower) ||
             (p.FlowCoolingWater < 15000 / 3.6L && power > kPower);
    case lcCondensatePumpsLost:
      return (condensate == 2 && p.FlowKond > 2800 / 3.6L && power > kHighPower) ||
             (condensate == 1 && p.FlowKond > 1400 / 3.6L && power > kPower) ||
             (condensate == 0 && power > kLowPower);
    case lcAllCondensatePumpsLost:
      return condensate == 0 && power > kPower;
    default:
      return Crossed(RuleOf(id), p);
  }
}

}  // namespace

TLimitSystem::TLimitSystem() {
  for (const TCauseRow& row : kCauses) {
    TPrvoPricina cause;
    cause.Id = row.Id;
    cause.Group = row.Group;
    cause.Delay = row.Delay;
    for (int language = 0; language < 3; ++language) {
      cause.Texts[language] = LoadResString(kMsgLimitationHeader + row.Id + 10000 * language);
    }
    Causes.push_back(cause);
  }
}

std::vector<TWatchedLimit> LimitationThresholds() {
  std::vector<TWatchedLimit> limits;
  for (const TThresholdRule& rule : kThresholdRules) {
    const TCauseRow& row = kCauses[rule.Cause];
    limits.push_back({"limitation", row.Id, kLimitGroupLetters[row.Group], rule.Threshold,
                      static_cast<Extended>(row.Delay), kMsgLimitationHeader + row.Id,
                      std::vector<TThreshold>(rule.OnlyWhile.begin(), rule.OnlyWhile.end())});
  }
  return limits;
}

void TLimitSystem::Reset() {
  LastActionTime = -999;
  GroupA = GroupB = GroupC = GroupD = false;
  for (TPrvoPricina& cause : Causes) {
    cause.Active = false;
    cause.StartTime = 0;
  }
}

void TLimitSystem::EvaluateCauses(TUnitState& p) {
  TAnnouncements& announcer = p.Services.Announcer;
  const TCommonInputs in(p);
  for (std::size_t i = 1; i < Causes.size(); ++i) {
    TPrvoPricina& cause = Causes[i];
    const bool wasActive = cause.Active;
    cause.Active =
        EvaluateDelayed(Condition(cause.Id, p, in), p.SimTime, cause.Delay, cause.StartTime);
    if (cause.Active && !wasActive) {
      announcer.AnnounceText(announcer.MessageText(kMsgLimitationHeader) + " " +
                                 kLimitGroupLetters[cause.Group] + ": " +
                                 cause.Texts[announcer.Language],
                             kMsgLimitationHeader + cause.Id);
    }
  }
}

void TLimitSystem::UpdateGroups() {
  bool* const flags[4] = {&GroupA, &GroupB, &GroupC, &GroupD};
  for (bool* flag : flags)
    *flag = false;
  for (const TPrvoPricina& cause : Causes) {
    if (cause.Active) *flags[cause.Group] = true;
  }
}

void TLimitSystem::Act(TUnitState& p) {
  if (GroupD) {
    p.EventCalendar.Add(ecInsertAllGroups, etLimitGroupD, p.SimTime);
  } else if (GroupC) {
    p.EventCalendar.Add(ecInsertCurrentGroup, etLimitGroupC, p.SimTime);
  } else if (GroupA) {
    p.EventCalendar.Add(ecInsertOneStep, etLimitGroupA, p.SimTime);
  } else if (!GroupB) {
    return;
  }
  LastActionTime = p.SimTime;
}

}  // namespace vormel
