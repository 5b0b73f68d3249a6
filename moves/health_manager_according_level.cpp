/*
 * Looks up the easy ladder's pacing, combo damage and coins for the level being played and copies
 * them into public fields. Start registers the shared instance and then applies the table once.
 * HammerManager reads its damage values through that instance.
 */
#include "moves/health_manager_according_level.h"

#include <array>

#include "common/keys.h"
#include "progress/level_choice.h"

namespace grapplore {

void HealthManagerAccordingLevel::Reflect(gp::ClassInfo& c) {
  c.Method("AllLevelsHealthManager", &HealthManagerAccordingLevel::AllLevelsHealthManager)
      .Field("delayTime", &HealthManagerAccordingLevel::delayTime)
      .Field("comboPowerLess", &HealthManagerAccordingLevel::comboPowerLess)
      .Field("hammerPowerLess", &HealthManagerAccordingLevel::hammerPowerLess)
      .Field("chairPowerLess", &HealthManagerAccordingLevel::chairPowerLess)
      .Field("coins", &HealthManagerAccordingLevel::coins);
}

// A row holds delay, combo damage and coins: index 5 gives 2.3 s, 4 and 550. If LadderLevels grew
// without new rows, the extra entries would silently be zero.
const HealthManagerAccordingLevel::Tuning* HealthManagerAccordingLevel::TuningOf(int levelIndex) {
  // Attack pacing, combo damage and pay of the easy ladder, by level index.
  static constexpr std::array<Tuning, values::LadderLevels> kLadder{{
      {3.0f, 6, 300},  {2.8f, 6, 350},  {3.0f, 6, 400},  {2.6f, 6, 450},  {3.0f, 6, 500},
      {2.3f, 4, 550},  {3.0f, 4, 600},  {2.8f, 4, 650},  {3.0f, 4, 700},  {2.6f, 4, 750},
      {3.0f, 5, 800},  {2.3f, 6, 850},  {3.0f, 5, 900},  {2.8f, 6, 950},  {3.0f, 5, 1000},
      {2.6f, 6, 1050}, {3.0f, 5, 1100}, {2.3f, 6, 1150}, {3.0f, 5, 1200}, {2.8f, 6, 1250},
      {2.6f, 5, 1300}, {3.0f, 6, 1350}, {2.3f, 5, 1400}, {3.0f, 6, 1450}, {2.8f, 5, 1500},
  }};
  if (levelIndex < 0 || levelIndex >= values::LadderLevels) return nullptr;
  return &kLadder[static_cast<std::size_t>(levelIndex)];
}

void HealthManagerAccordingLevel::Start() {
  if (!h_Instance) h_Instance = this;
  // Set ahead of the mode check, so this one value replaces the scene's in every mode.
  chairPowerLess = 5.f;
  AllLevelsHealthManager();
}

void HealthManagerAccordingLevel::AllLevelsHealthManager() {
  gp::Store& prefs = Prefs();
  // Only the easy ladder is tuned here; the other modes keep what the scene set.
  if (keys::Mode.Get(prefs) != values::ModeEasy) return;
  const Tuning* t = TuningOf(PlayedLevelIndex(prefs));
  if (!t) return;
  delayTime = t->delayTime;
  comboPowerLess = t->comboPowerLess;
  coins = t->coins;
}

}  // namespace grapplore
