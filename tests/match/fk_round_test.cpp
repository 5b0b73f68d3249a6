// The match manager's round flow: the wait, the start, the bell, the clock and the match end.
#include "common/scene_names.h"
#include "tests/match/fk_fixture.h"

namespace grapplore::test {
namespace {

using FKRoundTest = MatchTest;

TEST_F(FKRoundTest, WaitsFiveSecondsThenStartsTheRoundAndEnablesTheAI) {
  enemyAI_->SetEnabled(true);  // the scene may leave it on; the wait must hold it off
  h_.StepSeconds(4.9);
  EXPECT_FALSE(fk_->RoundStarted);
  EXPECT_FALSE(enemyAI_->enabled());
  EXPECT_FALSE(player_.stats->SetInput);
  EXPECT_EQ(h_.log().Count("starts:"), 0);

  h_.StepSeconds(0.2);
  EXPECT_TRUE(fk_->RoundStarted);
  h_.StepFrames(1);
  EXPECT_TRUE(enemyAI_->enabled());
  EXPECT_EQ(h_.log().Count("Round 1 starts: Ann vs Bob", spdlog::level::info), 1);
  // The touch scheme never hands the keyboard to the fighter.
  EXPECT_FALSE(player_.stats->SetInput);
}

TEST_F(FKRoundTest, KeyboardSchemeReadsInputAtAllTimes) {
  fk_->ControlScheme = ControlSetUp::Keyboard;
  h_.StepFrames(2);
  EXPECT_TRUE(player_.stats->SetInput);
  EXPECT_TRUE(controlScheme_->activeSelf());
  EXPECT_FALSE(mobileControls_->activeSelf());
  StartRound();
  EXPECT_TRUE(player_.stats->SetInput);
}

TEST_F(FKRoundTest, NoRoundsLeftMeansTheRoundNeverStarts) {
  fk_->NumberOfRounds = 0;
  h_.StepSeconds(12.0);
  EXPECT_FALSE(fk_->RoundStarted);
  EXPECT_FALSE(enemyAI_->enabled());
  EXPECT_FLOAT_EQ(fk_->minutes, 3.f);
  EXPECT_FLOAT_EQ(fk_->seconds, 0.f);
  EXPECT_EQ(timer_->text, "3:0");
  EXPECT_EQ(audio().Count("bell"), 0);
}

TEST_F(FKRoundTest, BellRingsOnceAndTheAnnouncerFollows) {
  StartRound();
  EXPECT_TRUE(fk_->bellplayed);
  ASSERT_EQ(audio().Count("bell"), 1);
  const auto bell = audio().Plays("bell").front();
  EXPECT_FLOAT_EQ(bell.volume, 1.f);
  EXPECT_EQ(audio().Count("fight"), 0);
  EXPECT_EQ(h_.log().Count("Bell rings", spdlog::level::info), 1);

  h_.StepSeconds(1.7);
  EXPECT_EQ(audio().Count("fight"), 0);
  h_.StepSeconds(0.2);
  EXPECT_EQ(audio().Count("fight"), 1);
  h_.StepSeconds(10.0);
  EXPECT_EQ(audio().Count("bell"), 1);
  EXPECT_EQ(audio().Count("fight"), 1);
}

TEST_F(FKRoundTest, SilencedSoundStillMarksTheBellHandled) {
  keys::Sound.Set(engine().Prefs(), "Off");
  StartRound();
  h_.StepSeconds(3.0);
  EXPECT_TRUE(fk_->bellplayed);
  EXPECT_EQ(audio().Count("bell"), 0);
  EXPECT_EQ(audio().Count("fight"), 0);
}

TEST_F(FKRoundTest, ClockReadsFromWaitingToRunOut) {
  h_.StepFrames(1);
  EXPECT_EQ(timer_->text, "3:0");
  ASSERT_TRUE(h_.StepUntil([&] { return fk_->RoundStarted; }, 6.0));
  EXPECT_EQ(timer_->text, "3:0");
  h_.StepFrames(1);  // the clock's first running frame
  EXPECT_EQ(timer_->text, "2:59");
  EXPECT_FLOAT_EQ(fk_->minutes, 2.f);

  h_.StepSeconds(3 * 60.0);
  EXPECT_FLOAT_EQ(fk_->minutes, 0.f);
  EXPECT_EQ(timer_->text, "0:59");
  h_.StepSeconds(30.0);
  EXPECT_EQ(timer_->text, "0:59");
  // Running out of time decides nothing.
  EXPECT_TRUE(fk_->RoundStarted);
  EXPECT_FALSE(fk_->RoundEnded);
  EXPECT_FALSE(endScreen_->activeSelf());
}

TEST_F(FKRoundTest, ClockTextRoundsHalvesToEvenWithoutPadding) {
  struct Case {
    float minutes, seconds;
    const char* want;
  };
  const std::vector<Case> cases = {
      {3.f, 0.f, "3:0"},   {2.f, 59.f, "2:59"}, {2.f, 5.f, "2:5"},     {2.f, 4.5f, "2:4"},
      {2.f, 5.5f, "2:6"},  {1.f, 0.49f, "1:0"}, {0.f, 58.51f, "0:59"}, {2.5f, 3.f, "2:3"},
      {0.f, -0.3f, "0:0"}, {10.f, 0.f, "10:0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FKManage::ClockText(c.minutes, c.seconds), c.want)
        << c.minutes << " min " << c.seconds << " s";
}

TEST_F(FKRoundTest, ClockPausesWithGameTime) {
  StartRound();
  const float before = fk_->seconds;
  clock().SetTimeScale(0.f);
  h_.StepSeconds(5.0);
  EXPECT_FLOAT_EQ(fk_->seconds, before);
}

// The knock-out itself belongs to the hit code; here a fighter is simply marked down.
struct DownCase {
  const char* name;
  bool playerDown;
  bool enemyDown;
  bool playerWon;
};

class FKRoundEndTest : public MatchTest, public ::testing::WithParamInterface<DownCase> {};

TEST_P(FKRoundEndTest, AFighterDownEndsTheRoundAndThenTheMatch) {
  const DownCase& c = GetParam();
  engine().RegisterScene(std::string(scene_names::Splash), BuildIndexOf(scene_names::Splash),
                         [](gp::Engine& e) { e.CreateObject("SplashMarker"); });
  StartRound();
  EXPECT_TRUE(hud_->activeSelf());
  EXPECT_FALSE(endScreen_->activeSelf());
  const int bellsBefore = audio().Count("bell");

  if (c.playerDown) player_.stats->Alive = false;
  if (c.enemyDown) enemy_.stats->Alive = false;
  h_.StepFrames(1);
  EXPECT_TRUE(fk_->RoundEnded);
  EXPECT_TRUE(endScreen_->activeSelf());
  EXPECT_FALSE(hud_->activeSelf());
  EXPECT_FLOAT_EQ(mainCamera_->fieldOfView, 40.f);
  EXPECT_EQ(fk_->playerwon, c.playerWon);
  gp::GameObject* tracker = c.enemyDown ? player_.cineTracker : enemy_.cineTracker;
  ExpectNear(camera_->transform().position(), tracker->transform().position());
  ExpectSameRotation(camera_->transform().rotation(), tracker->transform().rotation());

  // The one remaining round is used up at once while the fighter stays down.
  h_.StepFrames(1);
  EXPECT_EQ(fk_->NumberOfRounds, 0);
  h_.StepFrames(1);
  EXPECT_FALSE(fk_->RoundStarted);
  EXPECT_EQ(fk_->AddedReward, c.playerWon);
  EXPECT_EQ(audio().Count("bell") - bellsBefore, c.playerWon ? 1 : 0);

  h_.StepSeconds(4.8);
  EXPECT_NE(engine().activeSceneName(), scene_names::Splash);
  h_.StepSeconds(0.4);
  EXPECT_EQ(engine().activeSceneName(), scene_names::Splash);
}

INSTANTIATE_TEST_SUITE_P(Downs, FKRoundEndTest,
                         ::testing::Values(DownCase{"PlayerDown", true, false, false},
                                           DownCase{"EnemyDown", false, true, true},
                                           DownCase{"BothDown", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FKRoundTest, OnlineMatchEndStaysInTheScene) {
  engine().RegisterScene(std::string(scene_names::Splash), BuildIndexOf(scene_names::Splash),
                         [](gp::Engine& e) { e.CreateObject("SplashMarker"); });
  fk_->OnlineReward = true;
  fk_->OfflineReward = true;
  StartRound();
  const int bellsBefore = audio().Count("bell");
  enemy_.stats->Alive = false;
  h_.StepSeconds(8.0);
  EXPECT_TRUE(fk_->AddedReward);
  // Both reward flags ring, each once, and only in the frame the reward is handled.
  EXPECT_EQ(audio().Count("bell") - bellsBefore, 2);
  EXPECT_FLOAT_EQ(fk_->waitTimer2, 0.f);
  EXPECT_TRUE(engine().activeSceneName().empty());
}

TEST_F(FKRoundTest, ARoundLeftStartsTheNextWaitWhenTheFighterRises) {
  fk_->NumberOfRounds = 3;
  StartRound();
  enemy_.stats->Alive = false;
  h_.StepFrames(1);
  EXPECT_TRUE(fk_->RoundEnded);
  enemy_.stats->Alive = true;
  h_.StepFrames(1);
  EXPECT_EQ(fk_->NumberOfRounds, 2);
  EXPECT_FALSE(fk_->RoundEnded);
  EXPECT_TRUE(fk_->RoundStarted);
  EXPECT_FLOAT_EQ(fk_->WaitTimer, 5.f);
  h_.StepSeconds(5.2);
  EXPECT_FLOAT_EQ(fk_->WaitTimer, 0.f);
  EXPECT_EQ(h_.log().Count("Round 2 starts: Ann vs Bob"), 1);
  EXPECT_EQ(fk_->NumberOfRounds, 2);
}

TEST_F(FKRoundTest, AFighterStayingDownUsesUpARoundEachFrame) {
  fk_->NumberOfRounds = 3;
  StartRound();
  player_.stats->Alive = false;
  h_.StepFrames(1);
  for (int left = 2; left >= 0; --left) {
    h_.StepFrames(1);
    EXPECT_EQ(fk_->NumberOfRounds, left);
    EXPECT_TRUE(fk_->RoundStarted);
  }
  h_.StepFrames(1);
  EXPECT_FALSE(fk_->RoundStarted);
  EXPECT_FALSE(fk_->playerwon);
}

TEST_F(FKRoundTest, AnOpponentWithoutStatsNeverEndsTheRound) {
  gp::GameObject* dummy = engine().CreateObject("Dummy");
  roster_->enemy = {dummy};
  StartRound();
  player_.stats->Alive = false;
  h_.StepSeconds(1.0);
  EXPECT_FALSE(fk_->RoundEnded);
  EXPECT_FALSE(endScreen_->activeSelf());
  EXPECT_EQ(fk_->Enemy.Get(), dummy);
}

TEST_F(FKRoundTest, FieldOfViewFollowsTheComboCameraWhileItsPivotIsActive) {
  gp::GameObject* pivot = engine().CreateObject("CameraPivot");
  combo_->cameraPivot = pivot;
  combo_->cameraViewValue = 52.f;
  StartRound();
  EXPECT_FLOAT_EQ(mainCamera_->fieldOfView, 52.f);
  pivot->SetActive(false);
  mainCamera_->fieldOfView = 60.f;
  h_.StepFrames(2);
  EXPECT_FLOAT_EQ(mainCamera_->fieldOfView, 60.f);
}

TEST_F(FKRoundTest, CameraHolderEasesOnePercentAFrameTowardsThePose) {
  camStore_->transform().SetLocalPosition({0.f, 0.f, 0.f});
  h_.StepFrames(1);
  ExpectNear(camStore_->transform().localPosition(), fk_->StartUp * 0.01f);
  h_.StepSeconds(5.0);
  ExpectNear(camStore_->transform().localPosition(), fk_->StartUp, 0.35f);
  EXPECT_LT(
      gp::Angle(camStore_->transform().localRotation(), startUpRot_->transform().localRotation()),
      5.f);
  StartRound();
  h_.StepSeconds(8.0);
  ExpectNear(camStore_->transform().localPosition(), fk_->GamePos, 0.05f);
  EXPECT_LT(
      gp::Angle(camStore_->transform().localRotation(), gameRot_->transform().localRotation()),
      2.f);
}

}  // namespace
}  // namespace grapplore::test
