#include "control/OchranyTG.h"

#include "control/DelayedCondition.h"
#include "plant/PlantState.h"

namespace vormel {
namespace {

// Id, delay in s.
constexpr std::int32_t kProtections[8][2] = {{0, 0}, {1, 0}, {2, 0},  {3, 0},
                                             {4, 0}, {5, 0}, {6, 10}, {7, 10}};

constexpr int kMsgFirst = 250;  // protection n has text and sound 250 + n
constexpr const char* kAnnouncePrefix = "Ochrana turbíny:  ";
constexpr std::uint16_t kProtectionButton = 2111;
constexpr std::uint16_t kCloseStopValves = 2112;
constexpr std::uint16_t kOpenBreaker = 2121;

bool Condition(std::int32_t id, TPlantState& p) {
  switch (id) {
    case 1:
      return p.LimitSystem.GroupD;
    case 2:
      return !p.BreakerClosed && p.ReactorPower > 1.2e9L;
    case 3:
      return p.EventCalendar.Cancel(kProtectionButton) > 0;
    case 4:
      return p.SpeedTG > 3320;  // rpm
    case 5:
      return p.LevelKond > 200;  // m
    case 6:
      return p.LevelPG > 2.85L;  // m
    case 7:
      return p.PressureHPK < 5.1e6L;  // Pa
    default:
      return false;
  }
}

}  // namespace

TOchranyTG::TOchranyTG() {
  for (const auto& [id, delay] : kProtections) {
    TPricina protection;
    protection.Id = id;
    protection.Delay = delay;
    for (int language = 0; language < 3; ++language) {
      protection.Texts[language] = LoadResString(kMsgFirst + id + 10000 * language);
    }
    Protections.push_back(protection);
  }
}

void TOchranyTG::Reset() {
  Tripped = false;
  for (TPricina& protection : Protections) {
    protection.Active = false;
    protection.StartTime = 0;
  }
}

void TOchranyTG::Evaluate(TPlantState& p) {
  TAnnouncements& announcer = p.Services.Announcer;
  bool anyActive = false;
  for (std::size_t i = 1; i < Protections.size(); ++i) {
    TPricina& protection = Protections[i];
    protection.Active = EvaluateDelayed(Condition(protection.Id, p), p.SimTime, protection.Delay,
                                        protection.StartTime);
    if (protection.Active && p.StopValvesOpen) {
      announcer.AnnounceText(kAnnouncePrefix + protection.Texts[announcer.Language],
                             kMsgFirst + protection.Id);
    }
    anyActive = anyActive || protection.Active;
  }
  Tripped = anyActive;
}

void TOchranyTG::Act(TPlantState& p) {
  if (!Tripped) return;
  if (p.StopValvesOpen) p.EventCalendar.Add(kCloseStopValves, etTurbineProtection, p.SimTime);
  if (p.BreakerClosed) p.EventCalendar.Add(kOpenBreaker, etTurbineProtection, p.SimTime);
}

}  // namespace vormel
