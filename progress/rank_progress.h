#pragma once
// What the profile's rank and progress bar read, kept with the ladder: "LevelsUnlocked" follows
// the ladder's unlocked levels, "LevelNo" the ladder levels won.
#include "platform/store/store.h"

namespace grapplore {

/// Copies the ladder's unlocked levels (held within the ladder) to "LevelsUnlocked"; called
/// wherever "E_UnlockLevel" changes.
void NoteUnlockedLevels(gp::Store& s);

/// A win of ladder level `levelNumber` (1-based): the ladder is climbed in order, so the levels
/// won are the highest one won. "LevelNo" never goes down.
void NoteLadderWin(gp::Store& s, int levelNumber);

}  // namespace grapplore
