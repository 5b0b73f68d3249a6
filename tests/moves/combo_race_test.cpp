// What happens around a combo's 0.4 s start: a second start, a tag-in or the round end coming
// in meanwhile, and the round end outliving a combo's own timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

using test::ComboMatch;
using test::TestRing;

constexpr double kRaceFrame = TestRing::kStepFrame;

struct SecondStartCase {
  std::string name;
  std::string second;
  double after;  // seconds after the first start
};

TEST(ComboRace, ASecondStartDuringTheFirstIsRefused) {
  const std::vector<SecondStartCase> cases = {
      {"double tap", "Player", 0.1},
      {"double tap in one frame", "Player", 0.0},
      {"the opponent's turn comes meanwhile", "Enemy", 0.3},
  };
  for (const SecondStartCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    ring.UseCombo("Combo2");
    ring.combos->OnComboClick("Player");
    const double start = ring.Now();
    ring.StepSeconds(c.after);
    ring.combos->OnComboClick(c.second);
    ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isComboActive; }, 1.0));
    EXPECT_EQ(ring.combos->comboPerson, "Player");
    EXPECT_EQ(TestRing::ControllerOf(ring.PlayerActor()), "Combo2");

    // No second swap pulls the actors back to where the fighters stood.
    const gp::Vec3 walkedTo = TestRing::Pos(ring.PlayerActor()) + gp::Vec3{0.f, 0.f, 0.2f};
    ring.PlayerActor()->transform().SetPosition(walkedTo);
    ring.StepSeconds(0.5);
    EXPECT_LT(gp::Distance(TestRing::Pos(ring.PlayerActor()), walkedTo), 1e-5f);
    EXPECT_EQ(ring.h.log().Count("starts a combo"), 1);

    ASSERT_TRUE(ring.StepUntil([] { return !ComboManager::comboInPlay; }, 7.0));
    EXPECT_NEAR(ring.Now() - start, 6.4, 2 * kRaceFrame + 1e-6);
    // Once the first has begun, the next start is no longer held back.
    ring.BringActorsTogether();
    ring.combos->onAnimationComplete();
    ring.PlayerFighter()->transform().SetPosition(ring.PlayerAt());
    ring.EnemyFighter()->transform().SetPosition(ring.EnemyAt());
    ASSERT_TRUE(ring.StartCombo("Enemy"));
    EXPECT_EQ(ring.combos->comboPerson, "Enemy");
  }
}

TEST(ComboRace, TheRoundEndDuringTheStartDropsTheCombo) {
  TestRing ring(ComboMatch());
  ring.combos->OnComboClick("Player");
  ring.StepSeconds(0.2);
  ring.combos->RoundEnd("Player");
  ring.StepSeconds(0.4);
  EXPECT_FALSE(ring.combos->isComboActive);
  EXPECT_TRUE(ring.combos->isRoundEned);
  EXPECT_EQ(TestRing::ControllerOf(ring.PlayerActor()), "winner");
  EXPECT_EQ(TestRing::ControllerOf(ring.EnemyActor()), "loser");
  EXPECT_TRUE(ring.h.log().Contains("combo is dropped"));

  // The round end plays on to its poses.
  ring.BringActorsTogether(0.6f);
  ASSERT_TRUE(
      ring.StepUntil([&] { return TestRing::Anim(ring.PlayerActor())->GetBool("Win"); }, 3.5));
  EXPECT_TRUE(TestRing::Anim(ring.EnemyActor())->GetBool("Lose"));
  EXPECT_TRUE(ComboManager::comboInPlay);
}

TEST(ComboRace, ATagInDuringTheStartDropsTheCombo) {
  TestRing ring(ComboMatch());
  ring.combos->OnComboClick("Player");
  ring.StepSeconds(0.2);
  ring.combos->SecondPlayerCall();
  ring.StepSeconds(0.4);
  EXPECT_FALSE(ring.combos->isComboActive);
  EXPECT_FALSE(ComboManager::comboInPlay);
  EXPECT_TRUE(ring.combos->isSecondCall);
  EXPECT_EQ(TestRing::ControllerOf(ring.PlayerActor()), "HandTouch");
  EXPECT_EQ(TestRing::ControllerOf(ring.EnemyActor()), "idleState");

  // The tag-in goes on, and the partner's opening combo is not held back.
  ring.PlayerActor()->transform().SetPosition(TestRing::kTagSpot);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isPlayerEnter; }, 2.0));
  ring.players[1].actor->transform().SetPosition(TestRing::Pos(ring.EnemyActor()) +
                                                 gp::Vec3{0.9f, 0.f, 0.f});
  ring.Step(1);
  EXPECT_TRUE(ComboManager::comboInPlay);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isComboActive; }, 1.0));
  EXPECT_EQ(ring.PlayerActor(), ring.players[1].actor);
}

TEST(ComboRace, TheRoundEndOutlivesAComboTimer) {
  TestRing ring(ComboMatch());
  ASSERT_TRUE(ring.StartCombo("Player"));
  ring.BringActorsTogether();
  ring.StepSeconds(1.0);
  ring.combos->onAnimationComplete();
  ring.combos->RoundEnd("Enemy");
  ring.BringActorsTogether(0.5f);
  ASSERT_TRUE(ComboManager::comboInPlay);
  // Past the combo's 6.4 s: the round end still holds the fighters.
  ring.StepSeconds(6.0);
  EXPECT_TRUE(ComboManager::comboInPlay);
}

TEST(ComboRace, AStartCutShortWithTheManagerDoesNotBlockTheNext) {
  TestRing ring(ComboMatch());
  ring.combos->OnComboClick("Player");
  ring.Step(2);
  ring.combos->gameObject().SetActive(false);  // drops the start with its sequence
  ring.Step(1);
  ring.combos->gameObject().SetActive(true);
  ComboManager::comboInPlay = false;
  ASSERT_TRUE(ring.StartCombo("Enemy"));
  EXPECT_EQ(ring.combos->comboPerson, "Enemy");
}

}  // namespace
}  // namespace grapplore
