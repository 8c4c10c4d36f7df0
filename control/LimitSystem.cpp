#include "control/LimitSystem.h"

#include "control/DelayedCondition.h"
#include "plant/PlantState.h"

namespace vormel {
namespace {

// Id, group, delay in s.
struct TCauseRow {
  std::int32_t Id;
  std::uint8_t Group;
  std::int32_t Delay;
};

constexpr TCauseRow kCauses[34] = {
    {0, lgA, 0},  {1, lgA, 0},  {2, lgA, 10}, {3, lgA, 0},  {4, lgA, 0},  {5, lgD, 0},
    {6, lgA, 0},  {7, lgC, 0},  {8, lgD, 0},  {9, lgB, 0},  {10, lgB, 2}, {11, lgA, 5},
    {12, lgB, 0}, {13, lgA, 0}, {14, lgB, 0}, {15, lgA, 0}, {16, lgB, 2}, {17, lgA, 0},
    {18, lgA, 0}, {19, lgC, 0}, {20, lgA, 0}, {21, lgA, 0}, {22, lgA, 0}, {23, lgA, 0},
    {24, lgB, 0}, {25, lgA, 0}, {26, lgA, 0}, {27, lgA, 0}, {28, lgC, 0}, {29, lgD, 0},
    {30, lgA, 0}, {31, lgD, 0}, {32, lgA, 0}, {33, lgD, 0},
};

constexpr const char* kGroupLetters[4] = {"A", "B", "C", "D"};
constexpr int kMsgHeader = 200;  // "Působení limitačního systému"; cause n has text 200 + n

// Event codes of the limitation buttons and of the group actions.
constexpr std::uint16_t kButtonA = 1070, kButtonC = 1072, kButtonD = 1073;
constexpr std::uint16_t kInsertAll = 1008, kInsertCurrentGroup = 1007, kInsertOneStep = 1009;

bool Condition(std::int32_t id, TPlantState& p) {
  const Extended power = p.ReactorPower;  // W
  const std::uint8_t rcps = p.RcpGroup.GetRunning();
  const std::uint8_t feed = p.FeedPumpGroup.GetRunning();
  const std::uint8_t cooling = p.CoolingPumpGroup.GetRunning();
  const std::uint8_t condensate = p.CondensatePumpGroup.GetRunning();
  const bool rcpLost = power > p.MaxPowerByRunningRcp && p.RcpCount < p.RcpCountRef;
  switch (id) {
    case 1:
      return power >= p.MaxPowerByRcp * 1.04L;
    case 2:
      return p.PressurePO <= 11.9e6L;
    case 3:
      return rcps == 3 && rcpLost;
    case 4:
      return rcps == 2 && rcpLost;
    case 5:
      return rcps < 2;
    case 6:
      return p.EventCalendar.Cancel(kButtonA) > 0;
    case 7:
      return p.EventCalendar.Cancel(kButtonC) > 0;
    case 8:
      return p.EventCalendar.Cancel(kButtonD) > 0;
    case 9:
      return power >= p.MaxPowerByRcp * 1.02L;
    case 10:
      return 0 <= p.ReactorPeriod && p.ReactorPeriod <= 40 && power > 3e6L;
    case 11:
      return 0 <= p.ReactorPeriod && p.ReactorPeriod <= 20 && power > 3e6L;
    case 12:
      return p.TempKO < p.HotLegTemp + 15;
    case 13:
      return p.TempKO < p.HotLegTemp + 13;
    case 14:
      return p.HotLegTemp > 323.2L;
    case 15:
      return p.HotLegTemp > 324.6L;
    case 16:
      return p.PressurePO > 16.1e6L;
    case 17:
      return p.PressurePO > 16.7e6L;
    case 18:
      return !p.StopValvesOpen && power > 1.2e9L;
    case 19:
      return !p.StopValvesOpen && power > 2.25e9L;
    case 20:
      return !p.BreakerClosed && power > 1.2e9L;
    case 21:
      return !p.BreakerClosed && power > 2.25e9L;
    case 22:
      return p.LevelKond > 1.35L;
    case 23:
      return p.LevelNN < 1.67L;
    case 24:
      return p.PressureHPK > 7.1e6L;
    case 25:
      return p.PressureHPK > 7.3e6L;
    case 26:
      return p.LevelPG < 2.08L;
    case 27:
      return (feed < 2 && power > 1.5e9L) || (feed == 0 && power > 9e7L);
    case 28:
      return feed <= 1 && power > 2.25e9L;
    case 29:
      return feed == 0 && power > 1.2e9L;
    case 30:
      return (cooling == 1 && power > 1.5e9L && p.FlowCoolingWater > 40000 / 3.6L) ||
             (cooling == 0 && power > 9e7L) || (p.FlowCoolingWater < 15000 / 3.6L && power > 9e7L);
    case 31:
      return (cooling == 0 && power > 1.2e9L) ||
             (p.FlowCoolingWater < 15000 / 3.6L && power > 1.2e9L);
    case 32:
      return (condensate == 2 && p.FlowKond > 2800 / 3.6L && power > 2.25e9L) ||
             (condensate == 1 && p.FlowKond > 1400 / 3.6L && power > 1.2e9L) ||
             (condensate == 0 && power > 9e7L);
    case 33:
      return condensate == 0 && power > 1.2e9L;
    default:
      return false;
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
      cause.Texts[language] = LoadResString(kMsgHeader + row.Id + 10000 * language);
    }
    Causes.push_back(cause);
  }
}

void TLimitSystem::Reset() {
  LastActionTime = -999;
  GroupA = GroupB = GroupC = GroupD = false;
  for (TPrvoPricina& cause : Causes) {
    cause.Active = false;
    cause.StartTime = 0;
  }
}

void TLimitSystem::EvaluateCauses(TPlantState& p) {
  TAnnouncements& announcer = p.Services.Announcer;
  for (std::size_t i = 1; i < Causes.size(); ++i) {
    TPrvoPricina& cause = Causes[i];
    const bool wasActive = cause.Active;
    cause.Active = EvaluateDelayed(Condition(cause.Id, p), p.SimTime, cause.Delay, cause.StartTime);
    if (cause.Active && !wasActive) {
      announcer.AnnounceText(announcer.MessageText(kMsgHeader) + " " + kGroupLetters[cause.Group] +
                                 ": " + cause.Texts[announcer.Language],
                             kMsgHeader + cause.Id);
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

void TLimitSystem::Act(TPlantState& p) {
  if (GroupD) {
    p.EventCalendar.Add(kInsertAll, etLimitGroupD, p.SimTime);
  } else if (GroupC) {
    p.EventCalendar.Add(kInsertCurrentGroup, etLimitGroupC, p.SimTime);
  } else if (GroupA) {
    p.EventCalendar.Add(kInsertOneStep, etLimitGroupA, p.SimTime);
  } else if (!GroupB) {
    return;
  }
  LastActionTime = p.SimTime;
}

}  // namespace vormel
