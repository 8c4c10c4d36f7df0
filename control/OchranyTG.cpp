#include "control/OchranyTG.h"

#include "control/DelayedCondition.h"
#include "control/EventCodes.h"
#include "control/UnitState.h"

namespace vormel {
namespace {

using P = TPlantVariables;

// Id, delay in s.
constexpr std::int32_t kProtections[8][2] = {
    {prNone, 0},        {prLimitationD, 0},   {prBreakerOpenAtPower, 0}, {prButton, 0},
    {prHighSpeedTG, 0}, {prHighLevelKond, 0}, {prHighLevelPG, 10},       {prLowPressureHPK, 10}};

constexpr const char* kAnnouncePrefix = "Ochrana turbíny:  ";
constexpr Extended kPowerWithBreakerOpen = 1.2e9L;  // W

// The protections that watch one quantity against one threshold.
struct TThresholdRule {
  TProtection Protection;
  TThreshold Threshold;
};

constexpr TThresholdRule kThresholdRules[] = {
    {prHighSpeedTG, {"SpeedTG", &P::SpeedTG, TCompare::Above, 3320}},               // rpm
    {prHighLevelKond, {"LevelKond", &P::LevelKond, TCompare::Above, 200}},          // m
    {prHighLevelPG, {"LevelPG", &P::LevelPG, TCompare::Above, 2.85L}},              // m
    {prLowPressureHPK, {"PressureHPK", &P::PressureHPK, TCompare::Below, 5.1e6L}},  // Pa
};

bool Condition(std::int32_t id, TUnitState& p) {
  switch (id) {
    case prNone:
      return false;
    case prLimitationD:
      return p.LimitSystem.GroupD;
    case prBreakerOpenAtPower:
      return !p.BreakerClosed && p.ReactorPower > kPowerWithBreakerOpen;
    case prButton:
      return p.EventCalendar.Cancel(ecProtectionButton) > 0;
  }
  for (const TThresholdRule& rule : kThresholdRules) {
    if (rule.Protection == id) return rule.Threshold.Crossed(p);
  }
  return false;
}

}  // namespace

TOchranyTG::TOchranyTG() {
  for (const auto& [id, delay] : kProtections) {
    TPricina protection;
    protection.Id = id;
    protection.Delay = delay;
    for (int language = 0; language < 3; ++language) {
      protection.Texts[language] = LoadResString(kMsgProtectionBase + id + 10000 * language);
    }
    Protections.push_back(protection);
  }
}

std::vector<TWatchedLimit> ProtectionThresholds() {
  std::vector<TWatchedLimit> limits;
  for (const TThresholdRule& rule : kThresholdRules) {
    const std::int32_t id = rule.Protection;
    limits.push_back({"protection", id, "", rule.Threshold,
                      static_cast<Extended>(kProtections[id][1]), kMsgProtectionBase + id});
  }
  return limits;
}

void TOchranyTG::Reset() {
  Tripped = false;
  for (TPricina& protection : Protections) {
    protection.Active = false;
    protection.StartTime = 0;
  }
}

void TOchranyTG::Evaluate(TUnitState& p) {
  TAnnouncements& announcer = p.Services.Announcer;
  bool anyActive = false;
  for (std::size_t i = 1; i < Protections.size(); ++i) {
    TPricina& protection = Protections[i];
    protection.Active = EvaluateDelayed(Condition(protection.Id, p), p.SimTime, protection.Delay,
                                        protection.StartTime);
    if (protection.Active && p.StopValvesOpen) {
      announcer.AnnounceText(kAnnouncePrefix + protection.Texts[announcer.Language],
                             kMsgProtectionBase + protection.Id);
    }
    anyActive = anyActive || protection.Active;
  }
  Tripped = anyActive;
}

void TOchranyTG::Act(TUnitState& p) {
  if (!Tripped) return;
  if (p.StopValvesOpen) p.EventCalendar.Add(ecCloseStopValves, etTurbineProtection, p.SimTime);
  if (p.BreakerClosed) p.EventCalendar.Add(ecOpenBreaker, etTurbineProtection, p.SimTime);
}

}  // namespace vormel
