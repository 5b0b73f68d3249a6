// The menus' section of the dump: what each live screen shows, and the switches, the profile
// and the coin ladder from the store whatever the scene.
#include <gtest/gtest.h>

#include "app/dump.h"
#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

// The store is filled before the first Load, so the screens come up with these values. Snapshot
// copies the menus as they are at that moment, so it is taken again after a tap or a load.
TEST(DumpMenus, EachScreenShowsItsState) {
  MenuFlow f;
  keys::E_UnlockLevel.Set(f.store(), 13);
  keys::RewardUnlocked.Set(f.store(), 4);
  keys::name.Set(f.store(), "Rowdy");
  keys::LevelsUnlocked.Set(f.store(), 16);
  f.Load(scene_names::MainMenu);
  auto menus = Snapshot(f.engine())["menus"];
  EXPECT_EQ(menus["switches"]["Music"], "On");
  EXPECT_EQ(menus["mainMenu"]["settingsOpen"], false);
  EXPECT_EQ(menus["profile"]["name"], "Rowdy");
  EXPECT_EQ(menus["profile"]["rank"], "RANK 04");
  EXPECT_EQ(menus["coinLadder"]["nextRung"], 4);
  EXPECT_EQ(menus["coinLadder"]["pays"], 5000);
  EXPECT_FALSE(menus.contains("character"));

  ASSERT_TRUE(f.TapAndSettle(menu_paths::kMenuPlay));
  // Portraits count from 0, so kPortraits[3] reads back as selected 3. The main menu's section is
  // gone by then, because the screen is no longer live.
  ASSERT_TRUE(f.Tap(menu_paths::kPortraits[3]));
  menus = Snapshot(f.engine())["menus"];
  EXPECT_EQ(menus["character"]["selected"], 3);
  EXPECT_EQ(menus["character"]["price"], 2000);
  EXPECT_EQ(menus["character"]["owned"], false);
  EXPECT_FALSE(menus.contains("mainMenu"));

  // Loading the scene by name skips the taps that would lead there. The 13 stored under
  // E_UnlockLevel comes back as 13 unlocked entries, and button 5 as chosen 5.
  f.Load(scene_names::LevelSelection);
  ASSERT_TRUE(f.Tap(menu_paths::LevelButtonPath(5)));
  menus = Snapshot(f.engine())["menus"];
  EXPECT_EQ(menus["levels"]["unlocked"].size(), 13u);
  EXPECT_EQ(menus["levels"]["chosen"], 5);
  EXPECT_EQ(menus["levels"]["playShown"], true);

  f.Load(scene_names::ModesSelection);
  menus = Snapshot(f.engine())["menus"];
  EXPECT_EQ(menus["modes"]["Mode"], 1);
  EXPECT_EQ(menus["modes"]["mediumLocked"], true);
  EXPECT_EQ(menus["modes"]["hardLocked"], true);
}

}  // namespace
}  // namespace grapplore::test
