// The level select: the ladder rebuilt from "E_UnlockLevel" (1, 13 and 25 unlocked, the first
// visit, a stored 26 and values out of range), the choice of an unlocked or a locked level, the
// start of the match and the rewarded unlock.
#include <gtest/gtest.h>

#include <optional>

#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"
#include "progress/levels.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

TEST(Levels, TheLadderShowsTheUnlockedLevelsAndMarksTheFirstLockedOne) {
  struct Case {
    // Empty leaves the key out of the store, as on a first visit.
    std::optional<int> stored;
    int unlocked;     // levels playable
    int storedAfter;  // "E_UnlockLevel" after the refresh
    int marked;       // 1-based level with the marker, 0 for none
  };
  // What is shown is held to 1..25, but the store isn't always corrected to match: 26 is written
  // back as 25, while 40 stays 40 and still shows 25 levels. A missing key and -3 both end up as
  // 1.
  const Case cases[] = {
      {std::nullopt, 1, 1, 2}, {1, 1, 1, 2},    {13, 13, 13, 14}, {25, 25, 25, 0},
      {26, 25, 25, 0},         {40, 25, 40, 0}, {-3, 1, 1, 2},
  };
  for (const Case& c : cases) {
    // The missing key is traced as 0, a value no other row uses.
    SCOPED_TRACE(c.stored.value_or(0));
    MenuFlow f;
    if (c.stored) keys::E_UnlockLevel.Set(f.store(), *c.stored);
    // Any mode but 1, so that the 1 checked below must have been written by the screen.
    keys::Mode.Set(f.store(), 3);
    f.Load(scene_names::LevelSelection);
    Levels* levels = Levels::Instance.Get();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->levels_E.size(), 25u);
    for (int i = 0; i < 25; ++i) {
      // Unlocked() and MarkerOf() count from 0, the table from 1. With 13 stored, indices 0 to 12
      // are open and the marker sits at index 13, level 14.
      EXPECT_EQ(levels->Unlocked(i), i < c.unlocked) << "level " << i + 1;
      gp::GameObject* marker = levels->MarkerOf(i);
      ASSERT_NE(marker, nullptr);
      // A marked value of 0 equals no i + 1, so with everything unlocked all the markers must be
      // hidden.
      EXPECT_EQ(marker->activeInHierarchy(), i + 1 == c.marked) << "marker on level " << i + 1;
    }
    EXPECT_EQ(keys::E_UnlockLevel.Get(f.store()), c.storedAfter);
    EXPECT_EQ(keys::Mode.Get(f.store()), 1);
    EXPECT_TRUE(f.Shown("LevelCanvas/Ladders/Ring"));
    EXPECT_FALSE(f.Shown("LevelCanvas/Ladders/Street"));
    EXPECT_FALSE(f.Shown("LevelCanvas/Ladders/Cage"));
    EXPECT_FALSE(f.Shown(mp::kLevelPlay));
  }
}

TEST(Levels, ALockedLevelOnlyResetsTheRestartMarker) {
  MenuFlow f;
  keys::E_UnlockLevel.Set(f.store(), 13);
  keys::E_LevelNumber.Set(f.store(), 4);
  keys::tovik.Set(f.store(), 1);
  f.Load(scene_names::LevelSelection);
  // With 13 unlocked this is the first locked level. The seeded 4 and 1 make both a wrong write
  // and the reset visible.
  ASSERT_TRUE(f.Tap(mp::LevelButtonPath(14)));
  EXPECT_EQ(keys::tovik.Get(f.store()), 0);
  EXPECT_EQ(keys::E_LevelNumber.Get(f.store()), 4);
  // The key was never seeded, so its absence shows that no choice was recorded.
  EXPECT_FALSE(keys::GamePlay.Has(f.store()));
  EXPECT_FALSE(f.Shown(mp::kLevelPlay));
  // Called directly with the number from 1 that the screen uses; neither value may reach the
  // stored level.
  Levels::Instance->SelectedLevel(0);   // no level 0
  Levels::Instance->SelectedLevel(99);  // nor 99
  EXPECT_EQ(keys::E_LevelNumber.Get(f.store()), 4);
}

TEST(Levels, AnUnlockedLevelIsChosenAndPlayStartsTheMatch) {
  MenuFlow f;
  keys::E_UnlockLevel.Set(f.store(), 13);
  keys::PlayerID.Set(f.store(), 4);
  f.Load(scene_names::LevelSelection);
  ASSERT_TRUE(f.Tap(mp::LevelButtonPath(3)));
  // Button 3 is stored as index 2.
  EXPECT_EQ(keys::E_LevelNumber.Get(f.store()), 2);
  // Choosing only marks the key with "Level"; pressing Play replaces it with "SinglePlayer".
  EXPECT_EQ(keys::GamePlay.Get(f.store()), "Level");
  ASSERT_TRUE(f.Shown(mp::kLevelPlay));

  ASSERT_TRUE(f.Tap(mp::kLevelPlay));
  // Read before any further frame is stepped, while the match scene has yet to load.
  EXPECT_EQ(keys::GamePlay.Get(f.store()), "SinglePlayer") << "written before the match starts";
  EXPECT_EQ(keys::E_UnlockLevel.Get(f.store()), 13) << "an old level keeps the later ones";
  const auto events = f.engine().GetSystem<gp::Analytics>().recorder()->Named("Level Selection");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_NE(events[0]->Find("Level No."), nullptr);
  // The event carries the level as the player sees it, 3, not the stored index 2. The value must
  // be a 64-bit integer, since std::get throws on another type.
  EXPECT_EQ(std::get<std::int64_t>(events[0]->Find("Level No.")->value), 3);
  f.h.StepFrames(2);
  EXPECT_EQ(f.scene(), scene_names::GamePlay);
}

TEST(Levels, ARewardedUnlockOpensOneMoreLevelAfterTheRefresh) {
  MenuFlow f;
  keys::E_UnlockLevel.Set(f.store(), 25);
  f.Load(scene_names::LevelSelection);
  Levels::Instance->Unlock_Levels_Rewarded();  // 26, put back to 25 by the refresh it runs
  EXPECT_EQ(keys::E_UnlockLevel.Get(f.store()), 25);

  keys::E_UnlockLevel.Set(f.store(), 4);
  Levels::Instance->Unlock_Levels_Rewarded();
  // The 4 becomes 5, which opens index 4, the fifth level, and leaves index 5 closed.
  EXPECT_TRUE(Levels::Instance->Unlocked(4));
  EXPECT_FALSE(Levels::Instance->Unlocked(5));
}

TEST(Levels, BackGoesToTheCharacterScreenAndTheBalanceShows) {
  MenuFlow f;
  keys::Coin.Set(f.store(), 321);
  f.Load(scene_names::LevelSelection);
  // The leading space is part of the text the screen writes.
  EXPECT_EQ(f.engine().Find(mp::kLevelBalance)->GetComponent<gp::Text>()->text, " 321");
  ASSERT_TRUE(f.TapAndSettle(mp::kLevelBack));
  EXPECT_EQ(f.scene(), scene_names::CharacterSelection);
}

}  // namespace
}  // namespace grapplore::test
