// From the main menu into a match and back, tapped as a player would: Play, a wrestler, a level,
// the pre-fight screens, the bell; home from the pause panel; and the autopilot's own way through
// the menus to a won match and on.
#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "app/autopilot_menus.h"
#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "match/fk_manage.h"
#include "moves/combo_manager.h"
#include "moves/level_manager.h"
#include "tests/support/menu_flow.h"
#include "tests/support/pre_fight.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

bool MenuMatchBellRang(gp::Engine& e) {
  auto* fk = e.FindObjectOfType<FKManage>();
  return fk && fk->RoundStarted;
}

TEST(MenuToMatch, APlayerTapsFromTheMainMenuIntoTheFightAndBackHome) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.TapAndSettle(mp::kMenuPlay));
  ASSERT_EQ(f.scene(), scene_names::CharacterSelection);
  ASSERT_TRUE(f.TapAndSettle(mp::kCharacterNext));
  ASSERT_EQ(f.scene(), scene_names::LevelSelection);
  ASSERT_TRUE(f.Tap(mp::LevelButtonPath(1)));
  ASSERT_TRUE(f.TapAndSettle(mp::kLevelPlay));
  ASSERT_EQ(f.scene(), scene_names::GamePlay);
  EXPECT_EQ(keys::E_LevelNumber.Get(f.store()), 0);
  EXPECT_EQ(keys::PlayerID.Get(f.store()), 0);
  EXPECT_EQ(keys::GamePlay.Get(f.store()), "SinglePlayer");
  EXPECT_EQ(f.engine().FindWithTag("MainMenuSound"), nullptr) << "the match removed the music";

  ASSERT_TRUE(ReachTheRing(f.h));
  ASSERT_TRUE(f.h.StepUntil([&] { return MenuMatchBellRang(f.engine()); }, 20.0));
  ASSERT_TRUE(f.Tap(paths::kPause));
  // The pause panel's home button, beside its resume button.
  std::string home(paths::kPauseResume);
  home.replace(home.rfind('/') + 1, std::string::npos, "Home");
  ASSERT_TRUE(f.TapAndSettle(home));
  EXPECT_EQ(f.scene(), scene_names::MainMenu);
  EXPECT_EQ(keys::Coin.Get(f.store()), 500);
  f.h.StepFrames(1);
  EXPECT_NE(f.engine().FindWithTag("MainMenuSound"), nullptr) << "home plays the menu music again";
  EXPECT_FLOAT_EQ(f.engine().Time().timeScale(), 1.f);
}

TEST(MenuToMatch, TheAutopilotGoesThroughTheMenusWinsAndPlaysTheNextLevel) {
  MenuFlow f(7);
  AutopilotSettings settings;
  settings.preFight = SkippedEntrance();
  Autopilot pilot(7, settings);
  pilot.SetRestartAfterLoss(true);
  f.Load(scene_names::MainMenu);
  auto frame = [&] {
    pilot.BeforeFrame(f.engine());
    f.h.StepFrames(1);
  };
  auto until = [&](const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  };
  ASSERT_TRUE(until([&] { return f.scene() == scene_names::GamePlay; }, 10.0));
  EXPECT_EQ(keys::E_LevelNumber.Get(f.store()), 0);
  const auto firstMatch = f.engine().sceneLoadCount();
  // Played until the ladder moves on and the next level's match opens by itself.
  ASSERT_TRUE(until([&] { return keys::E_UnlockLevel.Get(f.store()) == 2; }, 400.0));
  ASSERT_TRUE(until(
      [&] {
        return f.engine().sceneLoadCount() != firstMatch && f.scene() == scene_names::GamePlay;
      },
      60.0));
  ASSERT_TRUE(until([&] { return MenuMatchBellRang(f.engine()); }, 60.0));
  EXPECT_EQ(f.scene(), scene_names::GamePlay);
  EXPECT_EQ(keys::E_LevelNumber.Get(f.store()), 1);
  EXPECT_GT(keys::Coin.Get(f.store()), 500);
}

TEST(MenuToMatch, TheWrestlerConfirmedOnTheCharacterScreenPlaysAfterAForcingLevel) {
  MenuFlow f;
  gp::Store& s = f.store();
  keys::E_UnlockLevel.Set(s, 25);
  // From the main menu: a wrestler, a level, into the ring; the wrestler who stands there.
  const auto play = [&](int wrestler, int level) {
    f.Load(scene_names::MainMenu);
    // Both bought (the menu's first start writes the list prices).
    kWrestlerPrices[3].key.Set(s, 0);
    kWrestlerPrices[8].key.Set(s, 0);
    EXPECT_TRUE(f.TapAndSettle(mp::kMenuPlay));
    EXPECT_TRUE(f.Tap(mp::kPortraits[static_cast<std::size_t>(wrestler)]));
    EXPECT_TRUE(f.TapAndSettle(mp::kCharacterNext));
    EXPECT_TRUE(f.Tap(mp::LevelButtonPath(level)));
    EXPECT_TRUE(f.TapAndSettle(mp::kLevelPlay));
    EXPECT_EQ(f.scene(), scene_names::GamePlay);
    EXPECT_TRUE(ReachTheRing(f.h));
    const LevelManager* roster = LevelManager::level_Manager.Get();
    return roster ? roster->playerRand : -1;
  };
  EXPECT_EQ(play(3, 25), 8) << "level 25 forces wrestler 8";
  // The same wrestler the forcing level played, now chosen by the player.
  EXPECT_EQ(play(8, 1), 8);
  EXPECT_EQ(play(3, 2), 3);
  EXPECT_EQ(keys::ChosenPlayerID.Get(s), 3);
}

TEST(MenuToMatch, TheMenuPilotBuysTheCheapestWrestlerItCanAffordElseKeepsItsOwn) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  gp::Store& s = f.store();
  EXPECT_EQ(MenuPilot::ChooseWrestler(f.engine(), true), 0) << "500 coins buy nobody";
  keys::Coin.Set(s, 1500);
  EXPECT_EQ(MenuPilot::ChooseWrestler(f.engine(), true), 1);
  EXPECT_EQ(MenuPilot::ChooseWrestler(f.engine(), false), 0);
  // With 0 stored here wrestler 1 is no longer for sale, so the same 1500 coins now go to wrestler
  // 2.
  kWrestlerPrices[1].key.Set(s, 0);
  keys::PlayerID.Set(s, 1);
  EXPECT_EQ(MenuPilot::ChooseWrestler(f.engine(), true), 2) << "exactly enough";
  keys::Coin.Set(s, 1499);
  EXPECT_EQ(MenuPilot::ChooseWrestler(f.engine(), true), 1) << "one short: keeps its own";
  keys::PlayerID.Set(s, 6);
  EXPECT_EQ(MenuPilot::ChooseWrestler(f.engine(), true), 0)
      << "a locked stored wrestler is not its own";

  // The stored value is held to the range 1 to 25: 0 is raised to 1, 26 lowered to 25, and 13
  // passes unchanged.
  for (auto [stored, level] : {std::pair{0, 1}, {13, 13}, {25, 25}, {26, 25}}) {
    keys::E_UnlockLevel.Set(s, stored);
    EXPECT_EQ(MenuPilot::ChooseLevel(f.engine()), level) << stored;
  }
}

// A hand-edited save with a price no shop asks: the autopilot buys around it, as it would a
// wrestler it cannot afford, and carries on into the match with the style it can pay for.
TEST(MenuToMatch, TheAutopilotSkipsWhatIsNotForSaleAndGoesOnToTheMatch) {
  MenuFlow f(7);
  f.Load(scene_names::MainMenu);
  gp::Store& s = f.store();
  keys::Coin.Set(s, 3000);
  keys::SettingPrice_Cut.Set(s, 2);
  kWrestlerPrices[1].key.Set(s, -5);             // "Big"
  kWrestlerPrices[2].key.Set(s, kMaxPrice + 1);  // "G1"
  keys::DanceCar.Set(s, -1);
  EXPECT_EQ(MenuPilot::ChooseWrestler(f.engine(), true), 3) << "the cheapest one for sale";

  AutopilotSettings settings;
  settings.preFight = SkippedEntrance();
  settings.preFight.style = 1;  // the car, not for sale: given up for the dance
  Autopilot pilot(7, settings);
  for (int i = 0; i < 60 * 60 && !MenuMatchBellRang(f.engine()); ++i) {
    pilot.BeforeFrame(f.engine());
    f.h.StepFrames(1);
  }
  ASSERT_TRUE(MenuMatchBellRang(f.engine())) << "the autopilot never reached the bell";
  EXPECT_EQ(keys::PlayerID.Get(s), 3);
  EXPECT_EQ(keys::Coin.Get(s), 1000);
  EXPECT_EQ(kWrestlerPrices[1].key.Get(s), -5);
  EXPECT_EQ(kWrestlerPrices[2].key.Get(s), kMaxPrice + 1);
  EXPECT_EQ(keys::DanceCar.Get(s), -1);
}

}  // namespace
}  // namespace grapplore::test
