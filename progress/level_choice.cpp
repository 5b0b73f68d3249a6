#include "progress/level_choice.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "common/keys.h"

namespace grapplore {

namespace {
constexpr int kRosterSize = static_cast<int>(kWrestlerPrices.size());
}  // namespace

int DrawTagPartner(gp::Store& s, gp::RandomGenerator& random) {
  const int stored = keys::PlayerID.Get(s);
  const int player = FindWrestler(stored) ? stored : 0;
  return (player + random.RangeInclusive(1, kRosterSize - 1)) % kRosterSize;
}

void WriteLevelChoice(gp::Store& s, int levelIndex, int partner) {
  const int level = std::clamp(levelIndex, 0, values::LadderLevels - 1);
  if (level != levelIndex)
    spdlog::warn("level choice: index {} is outside the ladder; choosing level index {}",
                 levelIndex, level);
  keys::Mode.Set(s, values::ModeEasy);
  keys::E_LevelNumber.Set(s, level);
  keys::GamePlay.Set(s, values::SinglePlayer);
  keys::tovik.Set(s, 0);
  // The level select offers only unlocked levels (and unlocks the first when it finds none).
  if (keys::E_UnlockLevel.Get(s) < level + 1) keys::E_UnlockLevel.Set(s, level + 1);
  keys::S_Player.Set(s, partner);
}

}  // namespace grapplore
