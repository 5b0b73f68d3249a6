// Whole combos on the game's own combo controllers: the actors walk in, the impact lands through
// the victim's clip, the landing and the clip's end bring the fighters back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

using test::ComboMatch;
using test::RingOptions;
using test::TestRing;

// Sums the play counts over all impact effects, so the result does not depend on which of them
// played. Each entry must carry a ParticleSystem, because the component is used without a check.
int ImpactEffectsPlayed(TestRing& ring) {
  int n = 0;
  for (gp::GameObject* e : ring.effects.impacts)
    n += e->GetComponent<gp::ParticleSystem>()->playCount();
  return n;
}

TEST(ComboScenario, APlayersComboPlaysThroughOnTheGameControllers) {
  RingOptions o = ComboMatch();
  o.gameControllers = true;
  TestRing ring(o);
  ComboManager* cm = ring.combos;
  ASSERT_TRUE(ring.StartCombo("Player"));
  // Both pointers are taken while the combo runs and kept, since the same two objects are checked
  // again once they are hidden.
  gp::GameObject* attacker = ring.PlayerActor();
  gp::GameObject* victim = ring.EnemyActor();
  // A result of 0 from rfind at position 0 means the name starts with "Combo"; the victim's
  // controller must then match it, as "Combo2" pairs with "Combo2_Victim".
  EXPECT_EQ(TestRing::ControllerOf(attacker).rfind("Combo", 0), 0u);
  EXPECT_EQ(TestRing::ControllerOf(victim), TestRing::ControllerOf(attacker) + "_Victim");

  // The actors walk into contact on their own.
  ASSERT_TRUE(ring.StepUntil([&] { return !cm->isComboActive; }, 3.0));
  EXPECT_LE(TestRing::DistanceBetween(attacker, victim), 1.0f);
  EXPECT_EQ(ring.Plays("throw"), 1);

  // The attacker's clip slows both actors down for a moment.
  ASSERT_TRUE(ring.StepUntil([&] { return TestRing::Anim(attacker)->speed() < 1.f; }, 3.0));
  // Read in the same step that first shows the attacker slowed, so the victim may not lag a frame
  // behind.
  EXPECT_FLOAT_EQ(TestRing::Anim(victim)->speed(), 0.6f);

  ASSERT_TRUE(ring.StepUntil([&] { return cm->isComboOver; }, 8.0));
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 88.f);
  EXPECT_FLOAT_EQ(ring.players[0].stats->Health, 100.f);
  // Exactly one, so an impact that fired twice would fail here.
  EXPECT_EQ(ImpactEffectsPlayed(ring), 1);
  EXPECT_GE(ring.Vibrations(), 1);
  EXPECT_EQ(ring.Plays("on_ground"), 1);
  EXPECT_TRUE(ring.PlayerFighter()->activeSelf());
  EXPECT_TRUE(ring.EnemyFighter()->activeSelf());
  EXPECT_FALSE(attacker->activeSelf());
  EXPECT_FALSE(victim->activeSelf());
  EXPECT_NEAR(TestRing::Pos(ring.EnemyFighter()).y, 0.3f, 1e-5f);
  EXPECT_FLOAT_EQ(cm->cameraViewValue, 47.f);
  EXPECT_FALSE(ring.enemies[0].comboSide->isStateGet);
}

struct ModeCase {
  int mode;
  // Health taken from the player's 100: mode 1 expects 98, modes 2 and 3 expect 100.
  float playerLoss;
};

TEST(ComboScenario, TheOpponentsComboHurtsOnlyOnTheEasyLadder) {
  for (const ModeCase& c : std::vector<ModeCase>{{1, 2.f}, {2, 0.f}, {3, 0.f}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    RingOptions o = ComboMatch();
    o.gameControllers = true;
    o.mode = c.mode;
    // A new ring for each mode keeps one combo's damage out of the next case.
    TestRing ring(o);
    ASSERT_TRUE(ring.StartCombo("Enemy"));
    ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isComboOver; }, 10.0));
    EXPECT_FLOAT_EQ(ring.players[0].stats->Health, 100.f - c.playerLoss);
    EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f);
    // The impact and the throw are expected even where the loss is 0, which tells a harmless hit
    // from a combo that never landed.
    EXPECT_EQ(ImpactEffectsPlayed(ring), 1);
    EXPECT_EQ(ring.Plays("throw"), 1);
    EXPECT_NEAR(TestRing::Pos(ring.PlayerFighter()).y, 0.3f, 1e-5f);
  }
}

}  // namespace
}  // namespace grapplore
