/*
 * Turns a chosen ladder level and wrestler into the stored keys a match reads. WriteLevelChoice
 * and PlayedLevelIndex both hold the level index inside the ladder, one as the choice is written
 * and the other as it is read back. WrestlerChoice keeps the player's own wrestler apart from one
 * a level forces into PlayerID: it remembers the value it last wrote there and takes a different
 * one as a new choice.
 */
#include "progress/level_choice.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "progress/rank_progress.h"

namespace grapplore {

namespace {
constexpr int kRosterSize = static_cast<int>(kWrestlerPrices.size());
}  // namespace

int DrawTagPartner(gp::Store& s, gp::RandomGenerator& random) {
  const int stored = keys::PlayerID.Get(s);
  const int player = FindWrestler(stored) ? stored : 0;
  // An offset of 1 to kRosterSize - 1 never comes back round to the player: in a roster of 9 with
  // player 7, a draw of 3 gives 10 % 9 = 1.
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
  if (keys::E_UnlockLevel.Get(s) < level + 1) {
    // The key holds a count, the level an index: index 4 needs a count of 5.
    keys::E_UnlockLevel.Set(s, level + 1);
    NoteUnlockedLevels(s);
  }
  keys::S_Player.Set(s, partner);
}

int PlayedLevelIndex(gp::Store& s) {
  const int stored = keys::E_LevelNumber.Get(s);
  const int level = std::clamp(stored, 0, values::LadderLevels - 1);
  if (level != stored) {
    spdlog::warn("stored level index {} is outside the ladder; playing level {}", stored,
                 level + 1);
    keys::E_LevelNumber.Set(s, level);
  }
  return level;
}

WrestlerChoice::WrestlerChoice(gp::Engine& engine)
    : gp::EngineSystem(engine),
      storedAtStart_(keys::PlayerID.Get(engine.Prefs())),
      ownAtStart_(keys::ChosenPlayerID.Has(engine.Prefs())
                      ? keys::ChosenPlayerID.Get(engine.Prefs())
                      : storedAtStart_) {}

void WrestlerChoice::Confirm(int index) {
  gp::Store& s = engine().Prefs();
  confirmed_ = index;
  keys::PlayerID.Set(s, index);
  keys::ChosenPlayerID.Set(s, index);
  lastWritten_ = index;
}

void WrestlerChoice::NoticeOutsideWrite() {
  const int stored = keys::PlayerID.Get(engine().Prefs());
  if (stored != lastWritten_.value_or(storedAtStart_)) {
    confirmed_ = stored;
    lastWritten_ = stored;
  }
}

int WrestlerChoice::OwnChoice() {
  NoticeOutsideWrite();
  return confirmed_.value_or(ownAtStart_);
}

void WrestlerChoice::PrepareLevel(int forced) {
  gp::Store& s = engine().Prefs();
  // Read before PlayerID is overwritten below, or a choice made there by another screen would be
  // lost.
  const int own = OwnChoice();
  // Kept apart from "PlayerID", so a run that ends on a forcing level does not hand the next run
  // the forced wrestler as the player's own.
  keys::ChosenPlayerID.Set(s, own);
  // Wrestler 0 can be forced too, so only a negative value means none.
  const int plays = forced >= 0 ? forced : own;
  keys::PlayerID.Set(s, plays);
  lastWritten_ = plays;
}

}  // namespace grapplore
