/*
 * Mirrors ladder progress into two keys, writing values within 0..LadderLevels: LevelsUnlocked
 * takes the current value, even a lower one, while LevelNo only rises.
 */
#include "progress/rank_progress.h"

#include <algorithm>

#include "common/keys.h"

namespace grapplore {

void NoteUnlockedLevels(gp::Store& s) {
  const int unlocked = std::clamp(keys::E_UnlockLevel.Get(s), 0, values::LadderLevels);
  if (keys::LevelsUnlocked.Get(s) != unlocked) keys::LevelsUnlocked.Set(s, unlocked);
}

void NoteLadderWin(gp::Store& s, int levelNumber) {
  const int won = std::clamp(levelNumber, 0, values::LadderLevels);
  if (won > keys::LevelNo.Get(s)) keys::LevelNo.Set(s, won);
}

}  // namespace grapplore
