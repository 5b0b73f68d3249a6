#pragma once
// What choosing a ladder level writes before the match loads. The --level option, the scene
// tests and the benchmarks start their matches through here, so each of them reads the keys a
// level choice leaves, and none has its own idea of them.
#include "platform/engine/random.h"
#include "platform/store/store.h"

namespace grapplore {

/// The tag-team partner the objective panel draws: any wrestler of the roster but the player's
/// ("PlayerID"; a stored id outside the roster counts as wrestler 0, as the roster reads it).
int DrawTagPartner(gp::Store& s, gp::RandomGenerator& random);

/// Writes the choice of ladder level `levelIndex` (0-based; outside the ladder it is taken as its
/// nearest end, with a warning) in the single-player easy mode: "Mode", "E_LevelNumber",
/// "GamePlay", "tovik" 0 (so the match draws fresh opponents) and "S_Player" = `partner`.
/// "E_UnlockLevel" is raised to cover the level, never lowered: choosing an old level keeps the
/// later ones unlocked.
void WriteLevelChoice(gp::Store& s, int levelIndex, int partner);

}  // namespace grapplore
