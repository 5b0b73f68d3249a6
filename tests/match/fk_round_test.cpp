// The match manager's round flow: the wait, the start, the bell, the clock and the match end.
#include <limits>

#include "common/scene_names.h"
#include "platform/engine/log.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

using FKRoundTest = MatchTest;

// The two steps of 4.9 and 0.2 seconds put the checks on either side of the five-second wait. The
// AI is looked at one frame after the round starts, which leaves the match manager a frame to
// switch it on.
TEST_F(FKRoundTest, WaitsFiveSecondsThenStartsTheRoundAndEnablesTheAI) {
  enemy.ai->SetEnabled(true);  // the scene may leave it on; the wait must hold it off
  h.StepSeconds(4.9);
  EXPECT_FALSE(fk->RoundStarted);
  EXPECT_FALSE(enemy.ai->enabled());
  EXPECT_FALSE(player.stats->SetInput);
  EXPECT_EQ(h.log().Count("starts:"), 0);

  h.StepSeconds(0.2);
  EXPECT_TRUE(fk->RoundStarted);
  h.StepFrames(1);
  EXPECT_TRUE(enemy.ai->enabled());
  EXPECT_EQ(h.log().Count("Round 1 starts: Ann vs Bob", spdlog::level::info), 1);
  // The touch scheme never hands the keyboard to the fighter.
  EXPECT_FALSE(player.stats->SetInput);
}

TEST_F(FKRoundTest, KeyboardSchemeReadsInputAtAllTimes) {
  fk->ControlScheme = ControlSetUp::Keyboard;
  // The touch controls are switched on first so that finding them hidden later shows the match
  // manager did it. Input is already on during the wait, before any round has started.
  controls.root->SetActive(true);  // as the level set-up's start shows them
  h.StepFrames(2);
  EXPECT_TRUE(player.stats->SetInput);
  EXPECT_TRUE(controls.keyboardHelp->activeSelf());
  EXPECT_FALSE(controls.root->activeSelf());
  StartRound();
  EXPECT_TRUE(player.stats->SetInput);
}

// Twelve seconds would cover the five-second wait twice over, so the untouched clock and the
// silent bell show that the start is refused, not merely late.
TEST_F(FKRoundTest, NoRoundsLeftMeansTheRoundNeverStarts) {
  fk->NumberOfRounds = 0;
  h.StepSeconds(12.0);
  EXPECT_FALSE(fk->RoundStarted);
  EXPECT_FALSE(enemy.ai->enabled());
  EXPECT_FLOAT_EQ(fk->minutes, 3.f);
  EXPECT_FLOAT_EQ(fk->seconds, 0.f);
  EXPECT_EQ(screens.timer->text, "3:00");
  EXPECT_EQ(audio().Count("bell"), 0);
}

TEST_F(FKRoundTest, BellRingsOnceAndTheAnnouncerFollows) {
  StartRound();
  EXPECT_TRUE(fk->bellplayed);
  ASSERT_EQ(audio().Count("bell"), 1);
  const auto bell = audio().Plays("bell").front();
  EXPECT_FLOAT_EQ(bell.volume, 1.f);
  EXPECT_EQ(audio().Count("fight"), 0);
  EXPECT_EQ(h.log().Count("Bell rings", spdlog::level::info), 1);

  h.StepSeconds(1.7);
  EXPECT_EQ(audio().Count("fight"), 0);
  h.StepSeconds(0.2);
  EXPECT_EQ(audio().Count("fight"), 1);
  h.StepSeconds(10.0);
  EXPECT_EQ(audio().Count("bell"), 1);
  EXPECT_EQ(audio().Count("fight"), 1);
}

TEST_F(FKRoundTest, SilencedSoundStillMarksTheBellHandled) {
  // The preference has to be off before the round starts, as that is when the bell is dealt with.
  // The flag still goes up, so it means the bell was handled, not that it was heard; three seconds
  // also cover the announcer's delay.
  keys::Sound.Set(engine().Prefs(), "Off");
  StartRound();
  h.StepSeconds(3.0);
  EXPECT_TRUE(fk->bellplayed);
  EXPECT_EQ(audio().Count("bell"), 0);
  EXPECT_EQ(audio().Count("fight"), 0);
}

// The text rounds the remaining time up to a whole second. After the first running frame the
// minute has been broken into, so minutes is 2 with just under 60 seconds left, which still reads
// 3:00. One second later just under 179 remain and the text is 2:59.
TEST_F(FKRoundTest, ClockCountsDownToZeroAndHoldsThere) {
  h.StepFrames(1);
  EXPECT_EQ(screens.timer->text, "3:00");
  ASSERT_TRUE(h.StepUntil([&] { return fk->RoundStarted; }, 6.0));
  EXPECT_EQ(screens.timer->text, "3:00");
  h.StepFrames(1);  // the clock's first running frame: still in its first second
  EXPECT_EQ(screens.timer->text, "3:00");
  EXPECT_FLOAT_EQ(fk->minutes, 2.f);
  h.StepSeconds(1.0);
  EXPECT_EQ(screens.timer->text, "2:59");
  h.StepSeconds(54.0);
  EXPECT_EQ(screens.timer->text, "2:05");
  h.StepSeconds(5.0);
  EXPECT_EQ(screens.timer->text, "2:00");
  h.StepSeconds(1.0);
  EXPECT_EQ(screens.timer->text, "1:59") << "a minute of the clock is sixty seconds";

  // Together with the steps above this makes 180 seconds, the whole three minutes. The 30 seconds
  // after it check that the clock does not run on below zero.
  h.StepSeconds(119.0);
  EXPECT_EQ(screens.timer->text, "0:00");
  EXPECT_FLOAT_EQ(fk->minutes, 0.f);
  EXPECT_FLOAT_EQ(fk->seconds, 0.f);
  h.StepSeconds(30.0);
  EXPECT_EQ(screens.timer->text, "0:00");
  // Running out of time decides nothing.
  EXPECT_TRUE(fk->RoundStarted);
  EXPECT_FALSE(fk->RoundEnded);
  EXPECT_FALSE(screens.end->activeSelf());
}

// Minutes and seconds are joined and rounded up before being split again: 2 minutes 59.5 becomes
// 180 seconds and reads 3:00, and 2.5 minutes plus 3 seconds is 153, or 2:33. Negative time and
// NaN both read 0:00.
TEST_F(FKRoundTest, ClockTextShowsTheSecondItIsInWithTwoDigits) {
  struct Case {
    float minutes, seconds;
    const char* want;
  };
  const std::vector<Case> cases = {
      {3.f, 0.f, "3:00"},   {2.f, 59.f, "2:59"},
      {2.f, 5.f, "2:05"},   {2.f, 4.5f, "2:05"},
      {2.f, 59.5f, "3:00"}, {1.f, 0.49f, "1:01"},
      {0.f, 0.2f, "0:01"},  {2.5f, 3.f, "2:33"},
      {0.f, 0.f, "0:00"},   {0.f, -0.3f, "0:00"},
      {10.f, 0.f, "10:00"}, {0.f, std::numeric_limits<float>::quiet_NaN(), "0:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FKManage::ClockText(c.minutes, c.seconds), c.want)
        << c.minutes << " min " << c.seconds << " s";
}

TEST_F(FKRoundTest, ClockPausesWithGameTime) {
  StartRound();
  const float before = fk->seconds;
  clock().SetTimeScale(0.f);
  h.StepSeconds(5.0);
  // Comparing seconds alone is enough: a running clock would have lost 5 of its 60 seconds, too
  // few to come round to the same value.
  EXPECT_FLOAT_EQ(fk->seconds, before);
}

// The knock-out itself belongs to the hit code; here a fighter is simply marked down.
struct DownCase {
  const char* name;
  bool playerDown;
  bool enemyDown;
  // The expected winner depends on the enemy alone, so when both fighters are down the player
  // still wins.
  bool playerWon;
};

class FKRoundEndTest : public MatchTest, public ::testing::WithParamInterface<DownCase> {};

// Follows the end of a match frame by frame: the first frame after a fighter goes down ends the
// round and swaps the screens, the second uses up the last round, the third clears RoundStarted
// and handles the reward, and about five seconds later the scene changes.
TEST_P(FKRoundEndTest, AFighterDownEndsTheRoundAndThenTheMatch) {
  const DownCase& c = GetParam();
  // The target scene has to be registered before the match end asks for it.
  engine().RegisterScene(std::string(scene_names::Splash), BuildIndexOf(scene_names::Splash),
                         [](gp::Engine& e) { e.CreateObject("SplashMarker"); });
  StartRound();
  EXPECT_TRUE(screens.game->activeSelf());
  EXPECT_FALSE(screens.end->activeSelf());
  // The round's opening bell is already in the count, so later checks subtract it to see only what
  // the match end rings.
  const int bellsBefore = audio().Count("bell");

  if (c.playerDown) player.stats->Alive = false;
  if (c.enemyDown) enemy.stats->Alive = false;
  h.StepFrames(1);
  EXPECT_TRUE(fk->RoundEnded);
  EXPECT_TRUE(screens.end->activeSelf());
  EXPECT_FALSE(screens.game->activeSelf());
  EXPECT_FLOAT_EQ(cam.lens->fieldOfView, 40.f);
  EXPECT_EQ(fk->playerwon, c.playerWon);
  // The camera takes the pose of the winner's tracker; with both fighters down that is the
  // player's.
  gp::GameObject* tracker = c.enemyDown ? player.cineTracker : enemy.cineTracker;
  ExpectNear(cam.camera->transform().position(), tracker->transform().position());
  ExpectSameRotation(cam.camera->transform().rotation(), tracker->transform().rotation());

  // The one remaining round is used up at once while the fighter stays down.
  h.StepFrames(1);
  EXPECT_EQ(fk->NumberOfRounds, 0);
  h.StepFrames(1);
  EXPECT_FALSE(fk->RoundStarted);
  EXPECT_EQ(fk->AddedReward, c.playerWon);
  EXPECT_EQ(audio().Count("bell") - bellsBefore, c.playerWon ? 1 : 0);

  // 4.8 and then 5.2 seconds lie on either side of the wait before the scene changes.
  h.StepSeconds(4.8);
  EXPECT_NE(engine().activeSceneName(), scene_names::Splash);
  h.StepSeconds(0.4);
  EXPECT_EQ(engine().activeSceneName(), scene_names::Splash);
}

INSTANTIATE_TEST_SUITE_P(Downs, FKRoundEndTest,
                         ::testing::Values(DownCase{"PlayerDown", true, false, false},
                                           DownCase{"EnemyDown", false, true, true},
                                           DownCase{"BothDown", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FKRoundTest, OnlineMatchEndStaysInTheScene) {
  // The splash scene is registered here too, so that a wrong scene change would really happen and
  // be noticed.
  engine().RegisterScene(std::string(scene_names::Splash), BuildIndexOf(scene_names::Splash),
                         [](gp::Engine& e) { e.CreateObject("SplashMarker"); });
  fk->OnlineReward = true;
  fk->OfflineReward = true;
  StartRound();
  const int bellsBefore = audio().Count("bell");
  enemy.stats->Alive = false;
  h.StepSeconds(8.0);
  EXPECT_TRUE(fk->AddedReward);
  // Both reward flags ring, each once, and only in the frame the reward is handled.
  EXPECT_EQ(audio().Count("bell") - bellsBefore, 2);
  // The timer having run out shows that the wait itself took place as usual and only the change of
  // scene was left out.
  EXPECT_FLOAT_EQ(fk->waitTimer2, 0.f);
  EXPECT_EQ(scene(), scene_names::GamePlay);
}

TEST_F(FKRoundTest, ARoundLeftStartsTheNextWaitWhenTheFighterRises) {
  fk->NumberOfRounds = 3;
  StartRound();
  enemy.stats->Alive = false;
  h.StepFrames(1);
  EXPECT_TRUE(fk->RoundEnded);
  // The fighter has to be up again before the next frame, because each frame with a fighter down
  // uses up another round.
  enemy.stats->Alive = true;
  h.StepFrames(1);
  EXPECT_EQ(fk->NumberOfRounds, 2);
  EXPECT_FALSE(fk->RoundEnded);
  // RoundStarted stays true through the second wait, so the refilled WaitTimer is what shows that
  // a new wait has begun. The count drops when a round ends and not when the next starts, so it is
  // still 2 afterwards.
  EXPECT_TRUE(fk->RoundStarted);
  EXPECT_FLOAT_EQ(fk->WaitTimer, 5.f);
  h.StepSeconds(5.2);
  EXPECT_FLOAT_EQ(fk->WaitTimer, 0.f);
  EXPECT_EQ(h.log().Count("Round 2 starts: Ann vs Bob"), 1);
  EXPECT_EQ(fk->NumberOfRounds, 2);
}

TEST_F(FKRoundTest, AFighterStayingDownUsesUpARoundEachFrame) {
  fk->NumberOfRounds = 3;
  StartRound();
  player.stats->Alive = false;
  // This frame only ends the round and leaves the count at 3. The loop then sees 2, 1 and 0 with
  // the round still marked as started, and it takes one more frame at 0 to clear that.
  h.StepFrames(1);
  for (int left = 2; left >= 0; --left) {
    h.StepFrames(1);
    EXPECT_EQ(fk->NumberOfRounds, left);
    EXPECT_TRUE(fk->RoundStarted);
  }
  h.StepFrames(1);
  EXPECT_FALSE(fk->RoundStarted);
  EXPECT_FALSE(fk->playerwon);
}

TEST_F(FKRoundTest, AnOpponentWithoutStatsNeverEndsTheRound) {
  gp::GameObject* dummy = engine().CreateObject("Dummy");
  // The roster is changed before the round starts so that the match manager picks up the dummy as
  // its enemy. Without stats on that side even the player going down is not acted on.
  roster->enemy = {dummy};
  StartRound();
  player.stats->Alive = false;
  h.StepSeconds(1.0);
  EXPECT_FALSE(fk->RoundEnded);
  EXPECT_FALSE(screens.end->activeSelf());
  EXPECT_EQ(fk->Enemy.Get(), dummy);
}

TEST_F(FKRoundTest, FieldOfViewFollowsTheComboCameraWhileItsPivotIsActive) {
  gp::GameObject* pivot = engine().CreateObject("CameraPivot");
  combos->cameraPivot = pivot;
  combos->cameraViewValue = 52.f;
  StartRound();
  EXPECT_FLOAT_EQ(cam.lens->fieldOfView, 52.f);
  pivot->SetActive(false);
  // 60 differs from the combo value of 52, so its lasting two frames shows that the lens is left
  // alone once the pivot is inactive.
  cam.lens->fieldOfView = 60.f;
  h.StepFrames(2);
  EXPECT_FLOAT_EQ(cam.lens->fieldOfView, 60.f);
}

// Each frame closes a hundredth of the remaining gap, so from the origin the first frame lands on
// 0.01 of the start-up position. The gap shrinks by a factor of 0.99 and about 37 percent is left
// after 100 frames, which is why the later checks use tolerances.
TEST_F(FKRoundTest, CameraHolderEasesOnePercentAFrameTowardsThePose) {
  cam.store->transform().SetLocalPosition({0.f, 0.f, 0.f});
  h.StepFrames(1);
  ExpectNear(cam.store->transform().localPosition(), fk->StartUp * 0.01f);
  h.StepSeconds(5.0);
  ExpectNear(cam.store->transform().localPosition(), fk->StartUp, 0.35f);
  EXPECT_LT(gp::Angle(cam.store->transform().localRotation(),
                      cam.startUpRot->transform().localRotation()),
            5.f);
  // Starting the round changes the pose being approached from the start-up one to the in-game one,
  // and the holder eases on from wherever it has got to.
  StartRound();
  h.StepSeconds(8.0);
  ExpectNear(cam.store->transform().localPosition(), fk->GamePos, 0.05f);
  EXPECT_LT(
      gp::Angle(cam.store->transform().localRotation(), cam.gameRot->transform().localRotation()),
      2.f);
}

}  // namespace
}  // namespace grapplore::test
