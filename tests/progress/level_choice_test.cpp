// The keys a level choice writes, and the tag-team partner it draws.
#include <gtest/gtest.h>

#include <set>

#include "common/keys.h"
#include "platform/engine/log.h"
#include "platform/store/memory_store.h"
#include "progress/level_choice.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

// Level indices count from 0 and the unlock value counts levels from 1, so index 6 is level 7.
struct ChoiceCase {
  const char* name;
  int levelIndex;
  int unlockBefore;  // 0: the key is missing
  int levelAfter;    // "E_LevelNumber"
  int unlockAfter;
};

// The index is first held to 0..24, then the unlock becomes the larger of its old value and index
// + 1. Index 7 over 7 gives 8, index 30 over 4 gives 25, and index 24 over 26 leaves 26.
TEST(LevelChoice, WritesTheMatchKeysAndRaisesTheUnlockNeverLowersIt) {
  const ChoiceCase cases[] = {
      {"level 1 on a fresh store", 0, 0, 0, 1},
      {"level 25 on a fresh store", 24, 0, 24, 25},
      {"level 1 with later levels open", 0, 12, 0, 12},
      {"level 25 with all open", 24, 25, 24, 25},
      {"the newest level", 6, 7, 6, 7},
      {"one past the newest", 7, 7, 7, 8},
      {"past the ladder's end after a skip", 24, 26, 24, 26},
      {"an index below the ladder", -3, 0, 0, 1},
      {"an index past the ladder", 30, 4, 24, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gp::MemoryStore s;
    // A 0 leaves the key unset instead of storing 0, so those rows cover a store that never had
    // it.
    if (c.unlockBefore > 0) keys::E_UnlockLevel.Set(s, c.unlockBefore);
    // What the last match left behind: a restart's kept opponents, another mode.
    keys::tovik.Set(s, 1);
    keys::Mode.Set(s, 3);
    keys::GamePlay.Set(s, "TwoPlayer");
    WriteLevelChoice(s, c.levelIndex, 6);
    EXPECT_EQ(keys::Mode.Get(s), values::ModeEasy);
    EXPECT_EQ(keys::E_LevelNumber.Get(s), c.levelAfter);
    EXPECT_EQ(keys::GamePlay.Get(s), values::SinglePlayer);
    EXPECT_EQ(keys::tovik.Get(s), 0);
    EXPECT_EQ(keys::E_UnlockLevel.Get(s), c.unlockAfter);
    // The third argument of WriteLevelChoice arrives here unchanged.
    EXPECT_EQ(keys::S_Player.Get(s), 6);
  }
}

TEST(LevelChoice, AChoiceOutsideTheLadderSaysWhatItChoseInstead) {
  gp::LogCapture log;
  gp::MemoryStore s;
  // 25 is the first index past the end, 24 the last one inside, so the two calls test both sides
  // of the limit.
  WriteLevelChoice(s, 25, 1);
  EXPECT_EQ(
      log.Count("index 25 is outside the ladder; choosing level index 24", spdlog::level::warn), 1);
  WriteLevelChoice(s, 24, 1);
  // Still the one line from the first call; the second call added none.
  EXPECT_EQ(log.Count("outside the ladder"), 1) << "the last level is inside";
}

TEST(LevelChoice, ThePartnerIsAnotherWrestlerOfTheRosterAndAnyOtherCanBeDrawn) {
  // Taken from the price table, but the cases below also fix its size at ten: 9 is a valid player
  // and 10 is not. A longer or shorter table means changing them too.
  const int roster = static_cast<int>(kWrestlerPrices.size());
  struct Case {
    int storedPlayer;
    int player;  // the wrestler the roster plays for it
  };
  // The stored values -2, 10 and 57 lie outside the roster and are played as wrestler 0, so for
  // them the partner must not be 0.
  const Case cases[] = {{0, 0}, {4, 4}, {9, 9}, {-2, 0}, {10, 0}, {57, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedPlayer);
    gp::MemoryStore s;
    keys::PlayerID.Set(s, c.storedPlayer);
    // A fixed seed draws the same partners on each run, so the check that every one comes up
    // cannot fail by chance now and then.
    gp::RandomGenerator random(5);
    std::set<int> drawn;
    for (int i = 0; i < 400; ++i) {
      const int partner = DrawTagPartner(s, random);
      ASSERT_GE(partner, 0);
      ASSERT_LT(partner, roster);
      ASSERT_NE(partner, c.player);
      drawn.insert(partner);
    }
    // Each draw was checked to be in range and not the player, so nine different values out of ten
    // can only be all the others.
    EXPECT_EQ(static_cast<int>(drawn.size()), roster - 1) << "every other wrestler comes up";
    EXPECT_EQ(keys::PlayerID.Get(s), c.storedPlayer) << "drawing writes nothing";
  }
}

// The wrestler each level of a run plays, as the match setup asks for it level by level.
TEST(WrestlerChoice, ForcedWrestlersNeverBecomeThePlayersOwn) {
  // One level of the run. The outside write comes first, then the confirmation, then PrepareLevel;
  // plays is what "PlayerID" holds afterwards.
  struct Step {
    int forced;         // < 0: the level forces nobody
    int writePlayerID;  // >= 0: "PlayerID" written from outside first (a screen, a script)
    int confirm;        // >= 0: confirmed on the character screen first
    int plays;
  };
  struct Case {
    const char* name;
    int storedPlayerID, storedChosen;  // < 0: key missing
    std::vector<Step> steps;
  };
  // Own choices must outlast forced levels. In the row written by the character screen, the run
  // starts with 5 and a level forces 4; then 8 is written over that 4 and counts as the player's
  // choice, so after a forced 7 the last level goes back to 8. Where a run ended on a forced 4
  // with 6 kept, 6 is played.
  const std::vector<Case> cases = {
      {"own, forced, own", 5, -1, {{-1, -1, -1, 5}, {4, -1, -1, 4}, {-1, -1, -1, 5}}},
      {"two forced levels in a row", 5, -1, {{4, -1, -1, 4}, {2, -1, -1, 2}, {-1, -1, -1, 5}}},
      {"the last run ended on a forced level", 4, 6, {{-1, -1, -1, 6}}},
      {"a save from before the kept choice", 3, -1, {{-1, -1, -1, 3}}},
      {"confirmed in this run",
       5,
       5,
       {{4, -1, -1, 4}, {-1, -1, 7, 7}, {2, -1, -1, 2}, {-1, -1, -1, 7}}},
      {"written by the character screen itself",
       5,
       5,
       {{4, -1, -1, 4}, {-1, 8, -1, 8}, {7, -1, -1, 7}, {-1, -1, -1, 8}}},
      {"the same wrestler written again", 5, 5, {{-1, 5, -1, 5}, {4, -1, -1, 4}, {-1, -1, -1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gp::test::Headless h;
    gp::Store& s = h.engine().Prefs();
    if (c.storedPlayerID >= 0) keys::PlayerID.Set(s, c.storedPlayerID);
    if (c.storedChosen >= 0) keys::ChosenPlayerID.Set(s, c.storedChosen);
    // Fetched after the keys are seeded, as a new run finds them already stored, and used for all
    // steps of the case.
    WrestlerChoice& choice = WrestlerChoice::Of(h.engine());
    for (const Step& step : c.steps) {
      if (step.writePlayerID >= 0) keys::PlayerID.Set(s, step.writePlayerID);
      if (step.confirm >= 0) choice.Confirm(step.confirm);
      choice.PrepareLevel(step.forced);
      EXPECT_EQ(keys::PlayerID.Get(s), step.plays);
    }
    // 4 is never the player's own choice in these cases, so it can be checked for all of them. 7
    // could not: one case confirms it and another forces it.
    EXPECT_NE(keys::ChosenPlayerID.Get(s), 4) << "a forced wrestler was kept as the player's own";
  }
}

}  // namespace
}  // namespace grapplore
