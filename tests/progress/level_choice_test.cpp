// The keys a level choice writes, and the tag-team partner it draws.
#include <gtest/gtest.h>

#include <set>

#include "common/keys.h"
#include "platform/engine/log.h"
#include "platform/store/memory_store.h"
#include "progress/level_choice.h"

namespace grapplore {
namespace {

struct ChoiceCase {
  const char* name;
  int levelIndex;
  int unlockBefore;  // 0: the key is missing
  int levelAfter;    // "E_LevelNumber"
  int unlockAfter;
};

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
    EXPECT_EQ(keys::S_Player.Get(s), 6);
  }
}

TEST(LevelChoice, AChoiceOutsideTheLadderSaysWhatItChoseInstead) {
  gp::LogCapture log;
  gp::MemoryStore s;
  WriteLevelChoice(s, 25, 1);
  EXPECT_EQ(
      log.Count("index 25 is outside the ladder; choosing level index 24", spdlog::level::warn), 1);
  WriteLevelChoice(s, 24, 1);
  EXPECT_EQ(log.Count("outside the ladder"), 1) << "the last level is inside";
}

TEST(LevelChoice, ThePartnerIsAnotherWrestlerOfTheRosterAndAnyOtherCanBeDrawn) {
  const int roster = static_cast<int>(kWrestlerPrices.size());
  struct Case {
    int storedPlayer;
    int player;  // the wrestler the roster plays for it
  };
  const Case cases[] = {{0, 0}, {4, 4}, {9, 9}, {-2, 0}, {10, 0}, {57, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedPlayer);
    gp::MemoryStore s;
    keys::PlayerID.Set(s, c.storedPlayer);
    gp::RandomGenerator random(5);
    std::set<int> drawn;
    for (int i = 0; i < 400; ++i) {
      const int partner = DrawTagPartner(s, random);
      ASSERT_GE(partner, 0);
      ASSERT_LT(partner, roster);
      ASSERT_NE(partner, c.player);
      drawn.insert(partner);
    }
    EXPECT_EQ(static_cast<int>(drawn.size()), roster - 1) << "every other wrestler comes up";
    EXPECT_EQ(keys::PlayerID.Get(s), c.storedPlayer) << "drawing writes nothing";
  }
}

}  // namespace
}  // namespace grapplore
