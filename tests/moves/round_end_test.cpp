// The round end: the stage it plays on, the winner and loser actors coming together, the final
// poses, and that it happens once per match.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

using test::ComboMatch;
using test::RingOptions;
using test::TestRing;

// Compares two positions axis by axis within 0.0001, so a failure names the axis that is off;
// `what` tells apart the many calls made inside one case.
void ExpectNear(const gp::Vec3& got, const gp::Vec3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// World position of one of a stage's spots. The checks below rely on the child order: child 0 is
// the loser spot and child 1 the winner spot.
gp::Vec3 SpotOf(gp::GameObject* stage, int child) {
  return stage->transform().GetChild(child)->position();
}

// One placement of the stages around the player. `stageAt` may list fewer stages than the ring
// has; those left out stay where the ring built them, just like the nullopt entries.
struct StageCase {
  std::string name;
  std::vector<std::optional<gp::Vec3>> stageAt;  // per stage; nullopt keeps it far away
  std::string winner;
  int expectedStage;  // -1: the fighters stay where they stand
};

// The limit is a distance below 1.5 from the player, and among several near stages the list order
// decides, not nearness. In the last case stage 0 is 1.0 away and stage 1 is 1.2 away, yet stage 1
// is expected.
TEST(RoundEndStage, TheStageIsChosenByWhereThePlayerWentDown) {
  // The stages are placed relative to the player's start in the same options that build each ring,
  // so the offsets are the true distances.
  const gp::Vec3 p = ComboMatch().playerAt;
  const std::vector<StageCase> cases = {
      {"farther than 1.5 from every stage",
       {p + gp::Vec3{1.6f, 0, 0}, p + gp::Vec3{0, 0, -1.6f}},
       "Player",
       -1},
      {"exactly 1.5 is not near", {p + gp::Vec3{1.5f, 0, 0}}, "Player", -1},
      {"near one stage", {std::nullopt, p + gp::Vec3{1.0f, 0, 0}}, "Player", 1},
      {"near one stage, the opponent wins", {std::nullopt, p + gp::Vec3{1.0f, 0, 0}}, "Enemy", 1},
      // Once the fighters stand on stage 0, stage 2 is far from them; it is still the one used.
      {"near two stages, the later wins",
       {p + gp::Vec3{1.0f, 0, 0}, std::nullopt, p + gp::Vec3{-1.0f, 0, 0}},
       "Player",
       2},
      {"near two stages, the opponent wins",
       {p + gp::Vec3{0, 0, 1.0f}, p + gp::Vec3{-1.2f, 0, 0}},
       "Enemy",
       1},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    // Indexes the ring's stages by the case's position, so a case must not list more stages than
    // the ring has; the longest one here needs three.
    for (std::size_t i = 0; i < c.stageAt.size(); ++i)
      if (c.stageAt[i]) ring.stages[i]->transform().SetPosition(*c.stageAt[i]);
    gp::GameObject* player = ring.PlayerFighter();
    gp::GameObject* enemy = ring.EnemyFighter();
    // Taken before the round end, because the far cases must show that the player was not turned
    // either.
    const gp::Quat playerTurn = player->transform().rotation();

    ring.combos->RoundEnd(c.winner);

    gp::GameObject* winner = c.winner == "Player" ? player : enemy;
    gp::GameObject* loser = c.winner == "Player" ? enemy : player;
    // With no stage near enough, both fighters must keep their starting places and the round end
    // plays there.
    if (c.expectedStage < 0) {
      ExpectNear(TestRing::Pos(player), ring.PlayerAt(), "player stays");
      ExpectNear(TestRing::Pos(enemy), ring.EnemyAt(), "opponent stays");
      EXPECT_LT(gp::Angle(player->transform().rotation(), playerTurn), 0.01f);
    } else {
      // The spots are read after the call from the stage itself, so the check holds wherever the
      // case has put that stage.
      gp::GameObject* stage = ring.stages[static_cast<std::size_t>(c.expectedStage)];
      ExpectNear(TestRing::Pos(winner), SpotOf(stage, 1), "winner on the winner spot");
      ExpectNear(TestRing::Pos(loser), SpotOf(stage, 0), "loser on the loser spot");
      EXPECT_LT(
          gp::Angle(loser->transform().rotation(), stage->transform().GetChild(0)->rotation()),
          0.01f);
    }
    // The actors take over where the fighters were put.
    ExpectNear(TestRing::Pos(ring.PlayerActor()), TestRing::Pos(player), "player actor");
    ExpectNear(TestRing::Pos(ring.EnemyActor()), TestRing::Pos(enemy), "opponent actor");
  }
}

// The stage is put 0.5 from the player, well inside the 1.5 limit, so the missing spot is the one
// reason left for not using it.
TEST(RoundEndStage, AStageWithoutBothSpotsIsSkippedWithAWarning) {
  TestRing ring(ComboMatch());
  gp::GameObject* broken = ring.stages[0];
  broken->transform().SetPosition(ring.PlayerAt() + gp::Vec3{0.5f, 0, 0});
  // Removes the winner spot and leaves the loser spot, so a check that looked just for a first
  // child would still accept the stage.
  ring.engine().Destroy(&broken->transform().GetChild(1)->gameObject());
  ring.Step(1);  // the destruction takes effect at the end of the frame
  // Without this the test could pass on a stage that still had both spots.
  ASSERT_EQ(broken->transform().childCount(), 1);

  ring.combos->RoundEnd("Player");

  EXPECT_TRUE(ring.h.log().Contains("needs a loser spot and a winner spot"));
  ExpectNear(TestRing::Pos(ring.PlayerFighter()), ring.PlayerAt(), "player stays");
  // Skipping the stage must not cancel the round end: the winner is recorded and the closing scene
  // starts where the fighters stand.
  EXPECT_EQ(ring.combos->winnerPerson, "Player");
  EXPECT_TRUE(ring.combos->isRoundEned);
}

struct FinalCase {
  std::string winner;
};

TEST(RoundEnd, WinnerAndLoserComeTogetherThenPose) {
  for (const FinalCase& c : std::vector<FinalCase>{{"Player"}, {"Enemy"}}) {
    SCOPED_TRACE(c.winner);
    TestRing ring(ComboMatch());
    ring.combos->RoundEnd(c.winner);
    const bool playerWins = c.winner == "Player";
    gp::GameObject* winner = playerWins ? ring.PlayerActor() : ring.EnemyActor();
    gp::GameObject* loser = playerWins ? ring.EnemyActor() : ring.PlayerActor();

    EXPECT_EQ(ring.combos->winnerPerson, c.winner);
    // The flag means that the actors are still to come together. It is true from the call until
    // they meet and false afterwards, so false does not mean that the round is still running.
    EXPECT_TRUE(ring.combos->isRoundEned);
    // Fighters and actors are separate objects for the same wrestlers; leaving a fighter active
    // would show its wrestler twice.
    EXPECT_FALSE(ring.PlayerFighter()->activeSelf());
    EXPECT_FALSE(ring.EnemyFighter()->activeSelf());
    EXPECT_TRUE(winner->activeSelf());
    EXPECT_TRUE(loser->activeSelf());
    EXPECT_EQ(TestRing::ControllerOf(winner), "winner");
    EXPECT_EQ(TestRing::ControllerOf(loser), "loser");
    EXPECT_GT(TestRing::Facing(winner, loser), 0.999f);

    // The camera closes in on the stage.
    EXPECT_TRUE(ring.cam.closeUpPosition->enabled());
    EXPECT_TRUE(ring.cam.closeUpRotation->enabled());
    // The tween targets and the manager's own copies in `lastPos` and `lastRot` must agree, so all
    // four are checked against the same numbers.
    ExpectNear(ring.cam.closeUpPosition->to, {0.35f, 1.25f, -2.71f}, "close-up position");
    ExpectNear(ring.cam.closeUpRotation->to, {16.726f, -0.7f, -1.1136f}, "close-up rotation");
    ExpectNear(ring.combos->lastPos, {0.35f, 1.25f, -2.71f}, "lastPos");
    ExpectNear(ring.combos->lastRot, {16.726f, -0.7f, -1.1136f}, "lastRot");

    // 2.4 apart, then exactly 1.0 apart: not yet together.
    ring.Step(5);
    ring.PlayerActor()->transform().SetPosition({0.f, 0.f, 0.f});
    // Exactly 1.0 is the boundary and must not count as together, so the limit has to be compared
    // with a strict less-than.
    ring.EnemyActor()->transform().SetPosition({0.f, 0.f, 1.f});
    ring.Step(5);
    EXPECT_TRUE(ring.combos->isRoundEned);
    // A static member, shared by all managers in the process; it must stay false until the actors
    // meet.
    EXPECT_FALSE(ComboManager::comboInPlay);
    EXPECT_FALSE(TestRing::Anim(winner)->GetBool("Idle"));

    // 0.75 is below the 1.0 limit, so a single frame is enough for the meeting to be noticed.
    ring.EnemyActor()->transform().SetPosition({0.f, 0.f, 0.75f});
    ring.Step(1);
    // The start of the 3 s wait, read right after the frame in which the actors met.
    const double together = ring.Now();
    EXPECT_FALSE(ring.combos->isRoundEned);
    EXPECT_TRUE(ComboManager::comboInPlay);
    EXPECT_TRUE(TestRing::Anim(winner)->GetBool("Idle"));
    // Meeting must start the idle and not the pose; the pose has its own delay.
    EXPECT_FALSE(TestRing::Anim(winner)->GetBool("Win"));

    // The winner has turned away meanwhile; the final pose turns it back to the loser.
    winner->transform().SetRotation(gp::LookRotation(TestRing::Pos(winner) - TestRing::Pos(loser)));
    ASSERT_TRUE(ring.StepUntil([&] { return TestRing::Anim(winner)->GetBool("Win"); }, 4.0));
    // Time advances in whole frames, so the pose may be seen up to one frame away from 3.0 s; the
    // tiny extra absorbs rounding.
    EXPECT_NEAR(ring.Now() - together, 3.0, TestRing::kStepFrame + 1e-6);
    EXPECT_TRUE(TestRing::Anim(loser)->GetBool("Lose"));
    EXPECT_GT(TestRing::Facing(winner, loser), 0.999f);

    // The scripted end keeps the fighters out for the rest of the match.
    ring.StepSeconds(10.0);
    EXPECT_TRUE(ComboManager::comboInPlay);
  }
}

// Changes the scene after the first call so that a second staging would show: the actor is shifted
// by 0.3, and a stage is moved right onto the player, where a new search would choose it.
TEST(RoundEnd, ActsOncePerMatch) {
  TestRing ring(ComboMatch());
  ring.combos->RoundEnd("Player");
  const gp::Vec3 playerActorAt = TestRing::Pos(ring.PlayerActor());
  ring.PlayerActor()->transform().SetPosition(playerActorAt + gp::Vec3{0.3f, 0, 0});
  ring.stages[0]->transform().SetPosition(ring.PlayerAt());
  // The first call has logged its own result, so the log is emptied to let the later check see
  // just the repeated calls.
  ring.h.log().Clear();

  // The knocked-out fighter's check (or a second opponent's) calls again: nothing is re-staged.
  for (const std::string winner : {"Enemy", "Player"}) {
    ring.combos->RoundEnd(winner);
    ring.Step(1);
  }
  EXPECT_EQ(ring.combos->winnerPerson, "Player");
  EXPECT_EQ(TestRing::ControllerOf(ring.PlayerActor()), "winner");
  EXPECT_EQ(TestRing::ControllerOf(ring.EnemyActor()), "loser");
  ExpectNear(TestRing::Pos(ring.PlayerActor()), playerActorAt + gp::Vec3{0.3f, 0, 0},
             "not moved back");
  ExpectNear(TestRing::Pos(ring.PlayerFighter()), ring.PlayerAt(), "not put on a stage");
  EXPECT_FALSE(ring.h.log().Contains("wins"));

  // Even after the final poses, a late call changes nothing.
  ring.BringActorsTogether(0.5f);
  // 3.5 s outlasts the 3 s between the meeting and the poses, so the next call arrives when the
  // whole sequence is over.
  ring.StepSeconds(3.5);
  ring.combos->RoundEnd("Enemy");
  EXPECT_EQ(ring.combos->winnerPerson, "Player");
  // The flag is already back to false here, so it cannot be what blocks a repeat; the late call
  // must not raise it again.
  EXPECT_FALSE(ring.combos->isRoundEned);
}

// The winner must match a side's name exactly, including the capital letter, so "player" is
// refused as well as "Draw".
TEST(RoundEnd, AWinnerThatIsNoSideIsRefused) {
  for (const std::string bad : {"", "player", "Draw"}) {
    SCOPED_TRACE("winner \"" + bad + "\"");
    TestRing ring(ComboMatch());
    ring.combos->RoundEnd(bad);
    EXPECT_TRUE(ring.h.log().Contains("RoundEnd needs"));
    EXPECT_TRUE(ring.combos->winnerPerson.empty());
    // A refused call must leave the match as it was: no winner, no closing scene, and the fighters
    // still in place of the actors.
    EXPECT_FALSE(ring.combos->isRoundEned);
    EXPECT_TRUE(ring.PlayerFighter()->activeSelf());
    EXPECT_FALSE(ring.PlayerActor()->activeSelf());
    // The refusal does not use up the match's round end.
    ring.combos->RoundEnd("Enemy");
    EXPECT_EQ(ring.combos->winnerPerson, "Enemy");
  }
}

// The knock-out limit includes 5: at 5.01 half a second passes without a winner, while 5.0 ends
// the round in the next frame.
TEST(RoundEnd, AKnockOutEndsTheRoundOnce) {
  RingOptions o = ComboMatch();
  o.hitReactions = true;
  TestRing ring(o);
  ring.enemies[0].stats->Health = 5.01f;
  ring.StepSeconds(0.5);
  EXPECT_TRUE(ring.combos->winnerPerson.empty());

  ring.enemies[0].stats->Health = 5.f;
  ring.Step(1);
  EXPECT_EQ(ring.combos->winnerPerson, "Player");
  EXPECT_TRUE(ring.combos->isRoundEned);
  // Counts the log entries, because a health check that runs again in the same frame would
  // otherwise go unnoticed.
  EXPECT_EQ(ring.h.log().Count("Knock-out"), 1);
  EXPECT_FALSE(ring.EnemyFighter()->activeSelf());
}

// The game's own winner and loser clips walk the actors together; the final poses play and the
// level-complete panel follows the knock-out.
TEST(RoundEnd, WithTheGameControllersTheFinalPosesPlay) {
  RingOptions o = ComboMatch();
  o.gameControllers = true;
  o.hitReactions = true;
  TestRing ring(o);
  ring.players[0].stats->Health = 40.f;
  // 3 lies below the knock-out limit of 5 and the player's 40 well above it, so the first frame
  // must decide for the player.
  ring.enemies[0].stats->Health = 3.f;
  ring.Step(1);
  ASSERT_EQ(ring.combos->winnerPerson, "Player");
  gp::Animator* winner = TestRing::Anim(ring.PlayerActor());
  gp::Animator* loser = TestRing::Anim(ring.EnemyActor());

  // No position is set by hand in this test; the flag falls when the clips themselves have brought
  // the actors together.
  ASSERT_TRUE(ring.StepUntil([&] { return !ring.combos->isRoundEned; }, 5.0));
  EXPECT_LT(TestRing::DistanceBetween(ring.PlayerActor(), ring.EnemyActor()), 1.0f);
  // Asks for the state being played on layer 0, not the "Win" parameter, since a parameter can be
  // set without its transition ever happening.
  ASSERT_TRUE(
      ring.StepUntil([&] { return winner->GetCurrentAnimatorStateInfo(0).IsName("Win"); }, 6.0));
  ASSERT_TRUE(
      ring.StepUntil([&] { return loser->GetCurrentAnimatorStateInfo(0).IsName("Lose"); }, 1.0));
  // The requested panel stays empty until the knocked-out fighter's hit component asks for one, so
  // a non-empty name ends the wait.
  ASSERT_TRUE(ring.StepUntil([&] { return !ring.enemies[0].hits->requestedPanel().empty(); }, 8.0));
  EXPECT_EQ(ring.enemies[0].hits->requestedPanel(), "onLevelComplete");
}

}  // namespace
}  // namespace grapplore
