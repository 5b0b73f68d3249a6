// Matches from the bell to the result panels and what follows them.
#include <gtest/gtest.h>

#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "progress/ui.h"
#include "tests/scenes/match_fixture.h"

namespace grapplore {
namespace {

bool Open(const ObjRef& panel) {
  return panel && panel->activeInHierarchy();
}

TEST(MatchToPanels, AWonMatchOpensTheWinPanelAndAClaimPaysAndLoadsTheNextLevel) {
  Match m(0);
  gp::Engine& e = m.h.engine();
  keys::Coin.Set(e.Prefs(), 500);
  ASSERT_TRUE(m.PlayToKnockOut(240.0));
  ASSERT_EQ(ComboManager::cm_Instance->winnerPerson, "Player");
  const auto loads = e.sceneLoadCount();
  ASSERT_TRUE(m.PlayUntil([&] { return UI::ui_Intance && Open(UI::ui_Intance->winPanel); }, 30));
  // The claim's count-down runs in real time and hands over to the next level.
  ASSERT_TRUE(m.PlayUntil([&] { return e.sceneLoadCount() != loads; }, 60));
  EXPECT_EQ(e.activeSceneName(), scene_names::GamePlay);
  EXPECT_EQ(keys::Coin.Get(e.Prefs()), 500 + 300);  // level index 0 pays 300
  EXPECT_EQ(keys::E_LevelNumber.Get(e.Prefs()), 1);
  EXPECT_EQ(keys::E_UnlockLevel.Get(e.Prefs()), 2);
  EXPECT_EQ(keys::tovik.Get(e.Prefs()), 0);
}

TEST(MatchToPanels, ALostMatchOpensTheFailPanelAndARestartKeepsTheOpponents) {
  AutopilotSettings passive;
  passive.attacks = false;
  passive.defendChance = 0.f;
  Match m(0, 7, passive);
  gp::Engine& e = m.h.engine();
  LevelManager* roster = LevelManager::level_Manager.Get();
  ASSERT_NE(roster, nullptr);
  // Worn down already, so the opponent finishes the job quickly; the revive offer comes and the
  // autopilot declines it.
  roster->PlayerFighter()->GetComponent<User_Stats>()->Health = 30.f;
  const std::string opponent = keys::Enemy1.Get(e.Prefs());
  ASSERT_TRUE(m.PlayToKnockOut(240.0));
  ASSERT_EQ(ComboManager::cm_Instance->winnerPerson, "Enemy");
  ASSERT_TRUE(m.PlayUntil([&] { return UI::ui_Intance && Open(UI::ui_Intance->failPanel); }, 60));
  EXPECT_FALSE(Open(UI::ui_Intance->winPanel));
  EXPECT_EQ(keys::E_LevelNumber.Get(e.Prefs()), 0);  // no progress on a loss

  m.pilot.SetRestartAfterLoss(true);
  ASSERT_TRUE(m.PlayUntil([&] { return e.activeSceneName() == scene_names::Loading; }, 10));
  EXPECT_EQ(keys::tovik.Get(e.Prefs()), 1);
  ASSERT_TRUE(m.PlayUntil([&] { return e.activeSceneName() == scene_names::GamePlay; }, 10));
  ASSERT_TRUE(m.PlayUntil([&] { return e.Find(paths::kGameplay) != nullptr; }, 30));
  m.Frame();
  EXPECT_EQ(keys::Enemy1.Get(e.Prefs()), opponent);
  ASSERT_TRUE(LevelManager::level_Manager);
  EXPECT_EQ(LevelManager::level_Manager->EnemyFighter()->name(), opponent);
}

TEST(MatchToPanels, ATagTeamMatchSwapsPartnersOnBothSides) {
  // A player who tags out while the partner is still much fresher.
  Match m(5, 7, AutopilotSettings::Skilled());  // level index 5 is a tag-team level
  gp::Engine& e = m.h.engine();
  ASSERT_EQ(keys::Players.Get(e.Prefs()), 2);
  LevelManager* roster = LevelManager::level_Manager.Get();
  LevelSelection* setup = LevelSelection::levelSelection_Instance.Get();
  ASSERT_TRUE(roster && setup);
  const int firstOpponent = roster->enemyRand_1;
  const int firstPlayer = roster->playerRand;

  // The opponent's partner comes in once the first opponent drops below 50.
  ASSERT_TRUE(m.PlayUntil([&] { return setup->enemyIsCalled; }, 120));
  EXPECT_LT(HealthOf(At(roster->enemy, firstOpponent)), 50.f);
  ASSERT_TRUE(m.PlayUntil([&] { return roster->enemyRand_1 != firstOpponent; }, 60));
  EXPECT_TRUE(ComboManager::cm_Instance->isEnemyChange);

  // Worn down, the autopilot tags its partner in through the portrait.
  roster->PlayerFighter()->GetComponent<User_Stats>()->Health = 40.f;
  ASSERT_TRUE(m.PlayUntil([&] { return roster->playerRand != firstPlayer; }, 60));
  EXPECT_TRUE(ComboManager::cm_Instance->isPlayerChange);
  EXPECT_EQ(keys::P2Player.Get(e.Prefs()), 2);
  EXPECT_TRUE(roster->PlayerFighter()->activeInHierarchy());
  EXPECT_FLOAT_EQ(HealthOf(roster->PlayerFighter()), 100.f);
}

}  // namespace
}  // namespace grapplore
