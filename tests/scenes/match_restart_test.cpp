// A match restarted while the opponent's combo holds the fight: the fight's static flags and the
// components' static instances belong to the new match, and its hits do damage again.
#include <gtest/gtest.h>

#include <functional>

#include "common/scene_paths.h"
#include "match/fk_manage.h"
#include "match/left_android_controller.h"
#include "match/vfx_manager.h"
#include "moves/defends.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "progress/ui.h"
#include "tests/scenes/match_fixture.h"

namespace grapplore {
namespace {

FKManage* Round(gp::Engine& e) {
  return e.FindObjectOfType<FKManage>();
}

/// Plays into the opponent's combo on a worn-down player, up to its defend window: both static
/// flags are set when it returns.
void IntoTheOpponentsCombo(Match& m) {
  gp::Engine& e = m.h.engine();
  ASSERT_TRUE(m.PlayUntil([&] { return Round(e) && Round(e)->RoundStarted; }, 10));
  LevelManager* roster = LevelManager::level_Manager.Get();
  ASSERT_NE(roster, nullptr);
  // Below 30 the opponent's combo opens the defend window.
  roster->PlayerFighter()->GetComponent<User_Stats>()->Health = 25.f;
  ComboManager* cm = ComboManager::cm_Instance.Get();
  const int starts = m.h.log().Count("Enemy starts a combo");
  cm->EnemyComboTurnOn();
  // The turn is a coin toss; tails, the combo is started the way a tag-in's entry starts it.
  if (m.h.log().Count("Enemy starts a combo") == starts) cm->OnComboClick("Enemy");
  ASSERT_TRUE(m.h.StepUntil([&] { return Defends::isDefend; }, 6.0))
      << "the opponent's combo never reached its defend window";
  ASSERT_TRUE(ComboManager::comboInPlay);
  ASSERT_EQ(cm->comboPerson, "Enemy");
}

struct RestartCase {
  const char* name;
  std::function<void(Match&)> restart;
  int loads;  // scene loads the restart takes
};

void PrintTo(const RestartCase& c, std::ostream* os) {
  *os << c.name;
}

class RestartMidCombo : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartMidCombo, TheNewMatchStartsClearAndItsHitsDoDamage) {
  const RestartCase& c = GetParam();
  Match m(0);
  gp::Engine& e = m.h.engine();
  IntoTheOpponentsCombo(m);
  if (HasFatalFailure()) return;

  const auto loads = e.sceneLoadCount();
  const int undamagedBefore = m.h.log().Count("no damage while defending");
  c.restart(m);
  ASSERT_TRUE(m.h.StepUntil([&] { return e.sceneLoadCount() == loads + c.loads; }, 10.0));
  ASSERT_EQ(e.activeSceneName(), scene_names::GamePlay);
  EXPECT_FALSE(ComboManager::comboInPlay);
  EXPECT_FALSE(Defends::isDefend);

  // The new match opens on its pre-fight screens, which the autopilot taps through.
  ASSERT_TRUE(m.PlayUntil([&] { return Round(e) && Round(e)->RoundStarted; }, 30));
  // Each static instance is the new scene's own, none a leftover of the old one.
  EXPECT_EQ(ComboManager::cm_Instance.Get(), e.FindObjectOfType<ComboManager>());
  EXPECT_EQ(LevelManager::level_Manager.Get(), e.FindObjectOfType<LevelManager>());
  EXPECT_EQ(LevelSelection::levelSelection_Instance.Get(), e.FindObjectOfType<LevelSelection>());
  EXPECT_EQ(HealthManagerAccordingLevel::h_Instance.Get(),
            e.FindObjectOfType<HealthManagerAccordingLevel>());
  EXPECT_EQ(UI::ui_Intance.Get(), e.FindObjectOfType<UI>());
  EXPECT_EQ(VFXManager::vfx_Instance.Get(), e.FindObjectOfType<VFXManager>());
  EXPECT_EQ(LeftAndroidController::LeftController.Get(),
            e.FindObjectOfType<LeftAndroidController>());
  EXPECT_NE(ComboManager::cm_Instance.Get(), nullptr);

  LevelManager* roster = LevelManager::level_Manager.Get();
  ASSERT_NE(roster, nullptr);
  gp::GameObject* opponent = roster->EnemyFighter();
  const float before = HealthOf(opponent);
  EXPECT_FLOAT_EQ(before, 100.f);
  // The first hit decides: a stale defend window swallows the hits until a combo closes it.
  // (A combo's impact does not pass that check, so the health alone would not tell.)
  const int hitsBefore = m.h.log().Count("Player hits Enemy");
  const int damagingBefore = m.h.log().Count("Player hits Enemy for");
  ASSERT_TRUE(m.PlayUntil([&] { return m.h.log().Count("Player hits Enemy") > hitsBefore; }, 30))
      << "the autopilot landed no hit in the restarted match";
  EXPECT_EQ(m.h.log().Count("Player hits Enemy for"), damagingBefore + 1)
      << "the first hit of the restarted match did no damage";
  EXPECT_LT(HealthOf(opponent), before);
  EXPECT_EQ(m.h.log().Count("no damage while defending"), undamagedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RestartMidCombo,
    ::testing::Values(RestartCase{"SceneReloaded",
                                  [](Match& m) { m.h.engine().LoadScene(scene_names::GamePlay); },
                                  1},
                      RestartCase{"PausePanelRestartThroughLoading",
                                  [](Match& m) {
                                    m.Tap(paths::kPause);
                                    m.Tap(paths::kPauseRestart);
                                  },
                                  2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grapplore
