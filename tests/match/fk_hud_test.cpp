// The match manager's HUD: bars, health fills with their trailing images, name plates.
#include <cmath>

#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

using FKHudTest = MatchTest;

// Checks what the match manager writes to the screen by stepping whole frames and then reading the
// images, sliders and texts back. Inputs such as health, the name pool or the online flag are
// mostly set before the first step, so that start-up and the first update both see them. Tests on
// the fixture use one ready-made match; the table tests build a new TestRing for each case,
// because start-up runs once per match. Later steps then show what changes with time: the trailing
// images and the name timer.
TEST_F(FKHudTest, StartFillsTheHealthImagesAndWritesTheBanners) {
  for (gp::Image* i :
       {screens.playerHealth, screens.playerTrail, screens.enemyHealth, screens.enemyTrail})
    i->SetFillAmount(0.3f);
  fk->RandomPlayerName = {"Rex"};
  player.stats->Health = 100.f;
  enemy.stats->Health = 100.f;
  // The scene builds the press highlights off; on here, so the start's reset shows.
  for (gp::GameObject* b : {controls.punch, controls.kick})
    b->GetComponent<gp::Animator>()->SetEnabled(true);
  h.StepFrames(1);
  for (gp::Image* i :
       {screens.playerHealth, screens.playerTrail, screens.enemyHealth, screens.enemyTrail})
    EXPECT_FLOAT_EQ(i->fillAmount(), 1.f);
  EXPECT_EQ(screens.banner1->text, "Player Name Offline");
  EXPECT_EQ(screens.banner2->text, "Rex");
  EXPECT_FALSE(controls.punch->GetComponent<gp::Animator>()->enabled());
  EXPECT_FALSE(controls.kick->GetComponent<gp::Animator>()->enabled());
}

// The two sides answer to different parameters, Intro2 for the player and Intro for the enemy. The
// last check holds for both flag values: the player must not be given the enemy's parameter.
TEST(FKHudCases, IntroTriggersFireOnlyWhenAsked) {
  for (bool intro : {false, true}) {
    SCOPED_TRACE(intro);
    TestRing rig(ManagerMatch());
    rig.fk->IntroAct = intro;
    rig.h.StepFrames(1);
    EXPECT_EQ(rig.player.animator->GetBool("Intro2"), intro);
    EXPECT_EQ(rig.enemy.animator->GetBool("Intro"), intro);
    EXPECT_FALSE(rig.player.animator->GetBool("Intro"));
  }
}

TEST_F(FKHudTest, BarsShowStatsOnAHundredPointScale) {
  // Four different numbers, so a bar wired to the wrong fighter or the wrong stat shows up as a
  // wrong value.
  player.stats->Health = 64.f;
  player.stats->Stamina = 30.f;
  enemy.stats->Health = 12.f;
  enemy.stats->Stamina = 90.f;
  // The scene builds the bars on the hundred-point scale already; the manager must set it.
  for (gp::Slider* bar :
       {screens.healthBar, screens.staminaBar, screens.enemyHealthBar, screens.enemyStaminaBar})
    bar->SetRange(0.f, 1.f);
  h.StepFrames(1);
  struct Case {
    gp::Slider* bar;
    float want;
  };
  for (const Case& c : std::vector<Case>{{screens.healthBar, 64.f},
                                         {screens.staminaBar, 30.f},
                                         {screens.enemyHealthBar, 12.f},
                                         {screens.enemyStaminaBar, 90.f}}) {
    EXPECT_FLOAT_EQ(c.bar->minValue, 0.f);
    EXPECT_FLOAT_EQ(c.bar->maxValue, 100.f);
    EXPECT_FLOAT_EQ(c.bar->value, c.want);
  }
  // The images take a fraction where the bars take points: 64 of 100 fills 0.64.
  EXPECT_FLOAT_EQ(screens.playerHealth->fillAmount(), 0.64f);
  EXPECT_FLOAT_EQ(screens.enemyHealth->fillAmount(), 0.12f);
}

// Each frame takes half the gap times the frame time off the trail. From health 40 and a trail at
// 1 the gap is 0.6; two seconds later about 0.6 * 0.37 = 0.22 is left, so the trail stands near
// 0.62 while the fill shows 0.4.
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
    TestRing rig(ManagerMatch());
    rig.player.stats->Health = c.health;
    rig.enemy.stats->Health = c.health;
    // The first frame runs the start-up reset, which puts the trails at 1. A trail placed before
    // it would be overwritten, so the case's own position is set afterwards.
    rig.h.StepFrames(1);
    const float fill = c.health / 100.f;
    for (gp::Image* trail : {rig.screens.playerTrail, rig.screens.enemyTrail})
      trail->SetFillAmount(c.trailFrom);

    rig.h.StepFrames(1);
    const float gap = c.trailFrom - fill;
    for (gp::Image* trail : {rig.screens.playerTrail, rig.screens.enemyTrail})
      EXPECT_NEAR(trail->fillAmount(), fill + gap * (1.f - 0.5f * rig.dt()), 1e-6f);

    // Over two seconds the gap decays to about e^-1 of itself, never crossing the fill.
    rig.h.StepSeconds(2.0);
    for (gp::Image* trail : {rig.screens.playerTrail, rig.screens.enemyTrail}) {
      const float left = trail->fillAmount() - fill;
      // The frame-by-frame product falls slightly below the true exponential, and one frame has
      // already run, hence one percent of the gap as tolerance. The added constant keeps the bound
      // above zero in the case without a gap.
      EXPECT_NEAR(left, gap * std::exp(-1.f), std::abs(gap) * 0.01f + 1e-6f);
      // A product of zero or more means that the remaining gap has the sign it started with, so
      // one check covers trails above and below the fill.
      EXPECT_GE(left * gap, 0.f);
    }
  }
}

TEST_F(FKHudTest, TrailingImageRisesAgainAfterAReviveRefill) {
  player.stats->Health = 10.f;
  // Twelve seconds shrink the gap of 0.9 by about e^-6, to roughly 0.002, well inside the
  // tolerance below.
  h.StepSeconds(12.0);
  EXPECT_NEAR(screens.playerTrail->fillAmount(), 0.1f, 0.01f);
  player.stats->Health = 100.f;
  float last = screens.playerTrail->fillAmount();
  for (int i = 0; i < 120; ++i) {
    h.StepFrames(1);
    // The rise must be strict in each frame. The limit on the next line is read after the same
    // step, when the fill already shows the refilled health.
    EXPECT_GT(screens.playerTrail->fillAmount(), last);
    EXPECT_LE(screens.playerTrail->fillAmount(), screens.playerHealth->fillAmount());
    last = screens.playerTrail->fillAmount();
  }
}

TEST_F(FKHudTest, OpponentWithoutStatsLeavesItsHudAlone) {
  // Swapped in before the first frame, so the manager meets an opponent that has no stats from the
  // start.
  roster->enemy = {engine().CreateObject("Dummy")};
  // Off the scale the scene builds, so any write by the manager shows.
  screens.healthBar->SetValue(0.f);
  screens.enemyHealthBar->SetRange(0.f, 1.f);
  screens.enemyHealthBar->SetValue(0.7f);
  screens.enemyHealth->SetFillAmount(0.5f);
  h.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(screens.enemyHealthBar->maxValue, 1.f);
  EXPECT_FLOAT_EQ(screens.enemyHealthBar->value, 0.7f);
  EXPECT_FLOAT_EQ(screens.enemyHealth->fillAmount(), 1.f);  // only the start-up reset touched it
  // The player's bar moving from 0 to 100 proves that the manager was running, so the untouched
  // enemy bar is not just the result of an idle second.
  EXPECT_FLOAT_EQ(screens.healthBar->value, 100.f);
}

// In the spaced form a space follows each letter, so "Ann" gives "A N N " with a trailing space,
// and the AI mark comes right after that space. A space inside a name gets one too, which puts
// three between words. The two bytes of ë stay together and are not upper-cased.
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
    TestRing rig(ManagerMatch());
    rig.fk->OnlineReward = c.online;
    rig.fk->RandomPlayerName = c.pool;
    rig.player.fighter->SetName(c.playerObject);
    rig.enemy.fighter->SetName(c.enemyObject);
    // The component is added switched off, yet the case expects the mark: having it is enough.
    if (c.playerHasAI) rig.player.fighter->AddComponent<AIControlInput>()->SetEnabled(false);
    // Long enough to pass the two-second name timer.
    rig.h.StepSeconds(2.5);
    EXPECT_TRUE(rig.fk->AppliedName);
    EXPECT_EQ(rig.screens.plate1->text, c.spaced1);
    EXPECT_EQ(rig.screens.plate2->text, c.spaced2);
    EXPECT_EQ(rig.screens.plain1->text, c.plain1);
    EXPECT_EQ(rig.screens.plain2->text, c.plain2);
  }
}

TEST_F(FKHudTest, NamePlatesWaitForTheirTimerAndTheMatchStart) {
  fk->OnlineReward = true;
  // 1.9 seconds fall just short of the two-second timer, and the 0.2 added below carry it past.
  h.StepSeconds(1.9);
  EXPECT_FALSE(fk->AppliedName);
  EXPECT_TRUE(screens.plate2->text.empty());
  h.StepSeconds(0.2);
  EXPECT_TRUE(fk->AppliedName);
  EXPECT_EQ(screens.plate2->text, "B O B (AI)");

  TestRing held(ManagerMatch());
  // Without a started match the timer does not even count: after five seconds it still holds its
  // full 2.
  held.fk->MatchStarted = false;
  held.h.StepSeconds(5.0);
  EXPECT_FALSE(held.fk->AppliedName);
  EXPECT_FLOAT_EQ(held.fk->nameTimer, 2.f);
}

}  // namespace
}  // namespace grapplore::test
