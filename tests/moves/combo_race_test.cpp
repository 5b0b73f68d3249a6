// What happens around a combo's 0.4 s start: a second start, a tag-in or the round end coming
// in meanwhile, and the round end outliving a combo's own timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/moves/combo_fixture.h"

namespace grapplore {
namespace {

using combo_test::ComboRing;

constexpr double kFrame = ComboRing::kFrame;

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
    ComboRing ring;
    ring.UseCombo("Combo2");
    ring.combo->OnComboClick("Player");
    const double start = ring.Now();
    ring.StepSeconds(c.after);
    ring.combo->OnComboClick(c.second);
    ASSERT_TRUE(ring.StepUntil([&] { return ring.combo->isComboActive; }, 1.0));
    EXPECT_EQ(ring.combo->comboPerson, "Player");
    EXPECT_EQ(ComboRing::ControllerOf(ring.PlayerActor()), "Combo2");

    // No second swap pulls the actors back to where the fighters stood.
    const gp::Vec3 walkedTo = ComboRing::Pos(ring.PlayerActor()) + gp::Vec3{0.f, 0.f, 0.2f};
    ring.PlayerActor()->transform().SetPosition(walkedTo);
    ring.StepSeconds(0.5);
    EXPECT_LT(gp::Distance(ComboRing::Pos(ring.PlayerActor()), walkedTo), 1e-5f);
    EXPECT_EQ(ring.h.log().Count("starts a combo"), 1);

    ASSERT_TRUE(ring.StepUntil([] { return !ComboManager::comboInPlay; }, 7.0));
    EXPECT_NEAR(ring.Now() - start, 6.4, 2 * kFrame + 1e-6);
    // Once the first has begun, the next start is no longer held back.
    ring.BringActorsTogether();
    ring.combo->onAnimationComplete();
    ring.PlayerFighter()->transform().SetPosition(ComboRing::kPlayerAt);
    ring.EnemyFighter()->transform().SetPosition(ComboRing::kEnemyAt);
    ASSERT_TRUE(ring.StartCombo("Enemy"));
    EXPECT_EQ(ring.combo->comboPerson, "Enemy");
  }
}

TEST(ComboRace, TheRoundEndDuringTheStartDropsTheCombo) {
  ComboRing ring;
  ring.combo->OnComboClick("Player");
  ring.StepSeconds(0.2);
  ring.combo->RoundEnd("Player");
  ring.StepSeconds(0.4);
  EXPECT_FALSE(ring.combo->isComboActive);
  EXPECT_TRUE(ring.combo->isRoundEned);
  EXPECT_EQ(ComboRing::ControllerOf(ring.PlayerActor()), "winner");
  EXPECT_EQ(ComboRing::ControllerOf(ring.EnemyActor()), "loser");
  EXPECT_TRUE(ring.h.log().Contains("combo is dropped"));

  // The round end plays on to its poses.
  ring.BringActorsTogether(0.6f);
  ASSERT_TRUE(
      ring.StepUntil([&] { return ComboRing::Anim(ring.PlayerActor())->GetBool("Win"); }, 3.5));
  EXPECT_TRUE(ComboRing::Anim(ring.EnemyActor())->GetBool("Lose"));
  EXPECT_TRUE(ComboManager::comboInPlay);
}

TEST(ComboRace, ATagInDuringTheStartDropsTheCombo) {
  ComboRing ring;
  ring.combo->OnComboClick("Player");
  ring.StepSeconds(0.2);
  ring.combo->SecondPlayerCall();
  ring.StepSeconds(0.4);
  EXPECT_FALSE(ring.combo->isComboActive);
  EXPECT_FALSE(ComboManager::comboInPlay);
  EXPECT_TRUE(ring.combo->isSecondCall);
  EXPECT_EQ(ComboRing::ControllerOf(ring.PlayerActor()), "HandTouch");
  EXPECT_EQ(ComboRing::ControllerOf(ring.EnemyActor()), "idleState");

  // The tag-in goes on, and the partner's opening combo is not held back.
  ring.PlayerActor()->transform().SetPosition(ComboRing::kTagSpot);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.combo->isPlayerEnter; }, 2.0));
  ring.players[1].actor->transform().SetPosition(ComboRing::Pos(ring.EnemyActor()) +
                                                 gp::Vec3{0.9f, 0.f, 0.f});
  ring.Step(1);
  EXPECT_TRUE(ComboManager::comboInPlay);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.combo->isComboActive; }, 1.0));
  EXPECT_EQ(ring.PlayerActor(), ring.players[1].actor);
}

TEST(ComboRace, TheRoundEndOutlivesAComboTimer) {
  ComboRing ring;
  ASSERT_TRUE(ring.StartCombo("Player"));
  ring.BringActorsTogether();
  ring.StepSeconds(1.0);
  ring.combo->onAnimationComplete();
  ring.combo->RoundEnd("Enemy");
  ring.BringActorsTogether(0.5f);
  ASSERT_TRUE(ComboManager::comboInPlay);
  // Past the combo's 6.4 s: the round end still holds the fighters.
  ring.StepSeconds(6.0);
  EXPECT_TRUE(ComboManager::comboInPlay);
}

TEST(ComboRace, AStartCutShortWithTheManagerDoesNotBlockTheNext) {
  ComboRing ring;
  ring.combo->OnComboClick("Player");
  ring.Step(2);
  ring.combo->gameObject().SetActive(false);  // drops the start with its sequence
  ring.Step(1);
  ring.combo->gameObject().SetActive(true);
  ComboManager::comboInPlay = false;
  ASSERT_TRUE(ring.StartCombo("Enemy"));
  EXPECT_EQ(ring.combo->comboPerson, "Enemy");
}

}  // namespace
}  // namespace grapplore
