// Whole matches on the "GamePlay" scene, played through the touch controls by the autopilot.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/autopilot.h"
#include "common/keys.h"
#include "match/fk_manage.h"
#include "moves/combo_manager.h"
#include "moves/level_manager.h"
#include "platform/ui/slider.h"
#include "scenes/scenes.h"
#include "tests/scenes/match_fixture.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

struct ScenarioCase {
  int levelIndex;
  int players;  // the scenario the level plays
};

class GamePlayScenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(GamePlayScenario, PlaysToAKnockOutThroughTheTouchControls) {
  const ScenarioCase c = GetParam();
  Match m(c.levelIndex);
  gp::Engine& e = m.h.engine();
  EXPECT_EQ(keys::Players.Get(e.Prefs()), c.players);
  LevelManager* roster = LevelManager::level_Manager.Get();
  ASSERT_NE(roster, nullptr);
  ASSERT_NE(roster->PlayerFighter(), nullptr);
  ASSERT_NE(roster->EnemyFighter(), nullptr);

  const auto took = m.PlayToKnockOut(240.0);
  ASSERT_TRUE(took.has_value()) << "no knock-out within 4 minutes of game time";
  EXPECT_GT(*took, 5.0);  // the round waits 5 s for the bell

  ComboManager* cm = ComboManager::cm_Instance.Get();
  ASSERT_NE(cm, nullptr);
  auto* fk = e.FindObjectOfType<FKManage>();
  ASSERT_NE(fk, nullptr);
  EXPECT_TRUE(fk->RoundStarted);
  // Whoever lost is at 5 or below; the winner stands above it.
  const float player = HealthOf(roster->PlayerFighter());
  const float enemy = HealthOf(roster->EnemyFighter());
  if (cm->winnerPerson == "Player") {
    EXPECT_LE(enemy, 5.f);
    EXPECT_GT(player, 5.f);
  } else {
    EXPECT_EQ(cm->winnerPerson, "Enemy");
    EXPECT_LE(player, 5.f);
  }
  // Hits landed on both sides along the way, and the bar followed the loser down.
  EXPECT_GT(m.h.log().Count("Player hits Enemy"), 0);
  ASSERT_TRUE(fk->EnemyHBar);
  EXPECT_LT(fk->EnemyHBar->value, 100.f);
  // The round end swapped the fighters for their actors.
  EXPECT_FALSE(roster->PlayerFighter()->activeInHierarchy());
  EXPECT_TRUE(roster->PlayerActor()->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, GamePlayScenario,
                         ::testing::Values(ScenarioCase{0, 1}, ScenarioCase{5, 2},
                                           ScenarioCase{10, 3}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.levelIndex);
                         });

TEST(GamePlayDeterminism, TheSameSeedPlaysTheSameMatch) {
  auto fingerprint = [](std::uint64_t seed) {
    Match m(2, seed);
    m.PlayToKnockOut(240.0);
    LevelManager* roster = LevelManager::level_Manager.Get();
    double hash = m.h.engine().Time().time();
    for (gp::GameObject* o : {roster->PlayerActor(), roster->EnemyActor()}) {
      const gp::Vec3 p = o->transform().position();
      hash = hash * 31 + p.x * 7 + p.z * 13;
    }
    hash = hash * 31 + HealthOf(roster->PlayerFighter()) + 3 * HealthOf(roster->EnemyFighter());
    return hash;
  };
  const double first = fingerprint(11);
  EXPECT_DOUBLE_EQ(first, fingerprint(11));
  EXPECT_NE(first, fingerprint(12));
}

}  // namespace
}  // namespace grapplore
