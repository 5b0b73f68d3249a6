// The match manager's HUD: bars, health fills with their trailing images, name plates.
#include <cmath>

#include "tests/match/fk_fixture.h"

namespace grapplore::test {
namespace {

using FKHudTest = MatchTest;

TEST_F(FKHudTest, StartFillsTheHealthImagesAndWritesTheBanners) {
  for (gp::Image* i : {playerHealth_, playerTrail_, enemyHealth_, enemyTrail_})
    i->SetFillAmount(0.3f);
  fk_->RandomPlayerName = {"Rex"};
  player_.stats->Health = 100.f;
  enemy_.stats->Health = 100.f;
  h_.StepFrames(1);
  for (gp::Image* i : {playerHealth_, playerTrail_, enemyHealth_, enemyTrail_})
    EXPECT_FLOAT_EQ(i->fillAmount(), 1.f);
  EXPECT_EQ(banner1_->text, "Player Name Offline");
  EXPECT_EQ(banner2_->text, "Rex");
  EXPECT_FALSE(punchButton_->GetComponent<gp::Animator>()->enabled());
  EXPECT_FALSE(kickButton_->GetComponent<gp::Animator>()->enabled());
}

TEST(FKHudCases, IntroTriggersFireOnlyWhenAsked) {
  for (bool intro : {false, true}) {
    SCOPED_TRACE(intro);
    MatchRig rig;
    rig.fk_->IntroAct = intro;
    rig.h_.StepFrames(1);
    EXPECT_EQ(rig.player_.animator->GetBool("Intro2"), intro);
    EXPECT_EQ(rig.enemy_.animator->GetBool("Intro"), intro);
    EXPECT_FALSE(rig.player_.animator->GetBool("Intro"));
  }
}

TEST_F(FKHudTest, BarsShowStatsOnAHundredPointScale) {
  player_.stats->Health = 64.f;
  player_.stats->Stamina = 30.f;
  enemy_.stats->Health = 12.f;
  enemy_.stats->Stamina = 90.f;
  h_.StepFrames(1);
  struct Case {
    gp::Slider* bar;
    float want;
  };
  for (const Case& c : std::vector<Case>{{healthBar_, 64.f},
                                         {staminaBar_, 30.f},
                                         {enemyHealthBar_, 12.f},
                                         {enemyStaminaBar_, 90.f}}) {
    EXPECT_FLOAT_EQ(c.bar->minValue, 0.f);
    EXPECT_FLOAT_EQ(c.bar->maxValue, 100.f);
    EXPECT_FLOAT_EQ(c.bar->value, c.want);
  }
  EXPECT_FLOAT_EQ(playerHealth_->fillAmount(), 0.64f);
  EXPECT_FLOAT_EQ(enemyHealth_->fillAmount(), 0.12f);
}

TEST(FKHudCases, TrailingImageClosesHalfItsGapPerSecondFromEitherSide) {
  struct Case {
    const char* name;
    float health;     // what the fill shows
    float trailFrom;  // where the trailing image stands
  };
  const std::vector<Case> cases = {
      {"damage: the trail shrinks after the fill", 40.f, 1.f},
      {"refill: the trail grows after the fill", 90.f, 0.2f},
      {"no gap: the trail stays", 70.f, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchRig rig;
    rig.player_.stats->Health = c.health;
    rig.enemy_.stats->Health = c.health;
    rig.h_.StepFrames(1);
    const float fill = c.health / 100.f;
    for (gp::Image* trail : {rig.playerTrail_, rig.enemyTrail_}) trail->SetFillAmount(c.trailFrom);

    rig.h_.StepFrames(1);
    const float gap = c.trailFrom - fill;
    for (gp::Image* trail : {rig.playerTrail_, rig.enemyTrail_})
      EXPECT_NEAR(trail->fillAmount(), fill + gap * (1.f - 0.5f * rig.dt()), 1e-6f);

    // Over two seconds the gap decays to about e^-1 of itself, never crossing the fill.
    rig.h_.StepSeconds(2.0);
    for (gp::Image* trail : {rig.playerTrail_, rig.enemyTrail_}) {
      const float left = trail->fillAmount() - fill;
      EXPECT_NEAR(left, gap * std::exp(-1.f), std::abs(gap) * 0.01f + 1e-6f);
      EXPECT_GE(left * gap, 0.f);
    }
  }
}

TEST_F(FKHudTest, TrailingImageRisesAgainAfterAReviveRefill) {
  player_.stats->Health = 10.f;
  h_.StepSeconds(12.0);
  EXPECT_NEAR(playerTrail_->fillAmount(), 0.1f, 0.01f);
  player_.stats->Health = 100.f;
  float last = playerTrail_->fillAmount();
  for (int i = 0; i < 120; ++i) {
    h_.StepFrames(1);
    EXPECT_GT(playerTrail_->fillAmount(), last);
    EXPECT_LE(playerTrail_->fillAmount(), playerHealth_->fillAmount());
    last = playerTrail_->fillAmount();
  }
}

TEST_F(FKHudTest, OpponentWithoutStatsLeavesItsHudAlone) {
  roster_->enemy = {engine().CreateObject("Dummy")};
  enemyHealthBar_->SetValue(0.7f);
  enemyHealth_->SetFillAmount(0.5f);
  h_.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(enemyHealthBar_->maxValue, 1.f);
  EXPECT_FLOAT_EQ(enemyHealthBar_->value, 0.7f);
  EXPECT_FLOAT_EQ(enemyHealth_->fillAmount(), 1.f);  // only the start-up reset touched it
  EXPECT_FLOAT_EQ(healthBar_->value, 100.f);
}

TEST(FKHudCases, NamePlatesAreSpacedUpperCasedAndMarkTheAI) {
  struct Case {
    const char* name;
    bool online;
    const char* playerObject;
    const char* enemyObject;
    bool playerHasAI;
    std::vector<std::string> pool;
    const char *spaced1, *spaced2, *plain1, *plain2;
  };
  const std::vector<Case> cases = {
      {"online names come from the fighters",
       true,
       "Ann",
       "Bob",
       false,
       {},  //
       "A N N ",
       "B O B (AI)",
       "ANN",
       "BOB"},
      {"offline names: the fixed player name and the pool",
       false,
       "Ann",
       "Bob",
       false,
       {"zed"},  //
       "P L A Y E R   N A M E   O F F L I N E ",
       "Z E D (AI)",
       "PLAYER NAME OFFLINE",
       "ZED"},
      {"an AI on the player's side is marked too",
       true,
       "Cy",
       "Di",
       true,
       {},  //
       "C Y (AI)",
       "D I (AI)",
       "CY",
       "DI"},
      {"letters outside ASCII stay whole",
       true,
       "Zoë",
       "Bob",
       false,
       {},  //
       "Z O ë ",
       "B O B (AI)",
       "ZOë",
       "BOB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchRig rig;
    rig.fk_->OnlineReward = c.online;
    rig.fk_->RandomPlayerName = c.pool;
    rig.player_.object->SetName(c.playerObject);
    rig.enemy_.object->SetName(c.enemyObject);
    if (c.playerHasAI) rig.player_.object->AddComponent<AIControlInput>()->SetEnabled(false);
    rig.h_.StepSeconds(2.5);
    EXPECT_TRUE(rig.fk_->AppliedName);
    EXPECT_EQ(rig.plate1_->text, c.spaced1);
    EXPECT_EQ(rig.plate2_->text, c.spaced2);
    EXPECT_EQ(rig.plain1_->text, c.plain1);
    EXPECT_EQ(rig.plain2_->text, c.plain2);
  }
}

TEST_F(FKHudTest, NamePlatesWaitForTheirTimerAndTheMatchStart) {
  fk_->OnlineReward = true;
  h_.StepSeconds(1.9);
  EXPECT_FALSE(fk_->AppliedName);
  EXPECT_TRUE(plate2_->text.empty());
  h_.StepSeconds(0.2);
  EXPECT_TRUE(fk_->AppliedName);
  EXPECT_EQ(plate2_->text, "B O B (AI)");

  MatchRig held;
  held.fk_->MatchStarted = false;
  held.h_.StepSeconds(5.0);
  EXPECT_FALSE(held.fk_->AppliedName);
  EXPECT_FLOAT_EQ(held.fk_->nameTimer, 2.f);
}

}  // namespace
}  // namespace grapplore::test
