#pragma once
// What choosing a ladder level writes before the match loads. The --level option, the scene
// tests and the benchmarks start their matches through here, so each of them reads the keys a
// level choice leaves, and none has its own idea of them.
#include <optional>

#include "platform/engine/engine.h"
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

/// The ladder level index the match plays ("E_LevelNumber"). One outside the ladder, which only
/// a hand edit leaves, is put right to its nearest end in the store, with a warning naming the
/// stored value, so the level played, paid and reported is one and the same.
int PlayedLevelIndex(gp::Store& s);

/// The player's own wrestler over the scene loads of one run of the app. A level that forces a
/// wrestler writes it to "PlayerID" (the roster plays what that key holds); every other level
/// plays the player's own: the one last confirmed on the character-select screen in this run,
/// else the one the player had chosen when the run started ("ChosenPlayerID", which no forced
/// wrestler ever reaches; "PlayerID" for a save from before it existed).
class WrestlerChoice : public gp::EngineSystem {
 public:
  /// Reads the stored choice: create it before anything of the run writes "PlayerID".
  explicit WrestlerChoice(gp::Engine& engine);
  static WrestlerChoice& Of(gp::Engine& engine) { return engine.GetSystem<WrestlerChoice>(); }

  /// The character-select screen's confirmation: stores `index` as the player's wrestler.
  void Confirm(int index);

  /// Writes the wrestler a level plays to "PlayerID": `forced` when the level forces one (< 0:
  /// none), else the player's own. A "PlayerID" changed since this last wrote it was written by
  /// the character-select screen, and counts as confirmed.
  void PrepareLevel(int forced);

  /// The player's own wrestler as things stand.
  int OwnChoice();

 private:
  void NoticeOutsideWrite();

  int storedAtStart_;
  int ownAtStart_;
  std::optional<int> confirmed_;
  std::optional<int> lastWritten_;
};

}  // namespace grapplore
