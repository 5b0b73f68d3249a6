// How a hit feels, on the game's clock: the struck body's flash and its fade, the stop of a
// heavy impact counted in frames, the knock-out's slow motion and its title, and how each gives
// way to the pauses and offers that own the time scale.
#include <gtest/gtest.h>

#include "platform/render/drawing.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

gp::Drawing& DrawingOf(gp::GameObject* o) {
  return *o->GetComponent<gp::Drawing>();
}

float FlashOf(gp::GameObject* o) {
  return o->GetComponent<HitFlash>()->intensity;
}

TEST(HitFlashFeel, TheStruckBodyWhitensByTheHitAndFadesOverGameTime) {
  struct Case {
    const char* attacker;
    float damage;
    float strength;  // the victim's flash just after the hit
  };
  // The opponent loses twice the damage and the player the damage less one.
  const Case cases[] = {
      {"Player", 6.f, 1.f},     // 12 lost
      {"Player", 3.f, 0.75f},   // 6 lost
      {"Enemy", 6.f, 0.7f},     // 5 lost
      {"Enemy", 1.5f, 0.475f},  // a graze still shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attacker << " hits for " << c.damage);
    TestRing ring(FighterMatch());
    const bool byPlayer = std::string(c.attacker) == "Player";
    kit::Wrestler& attacker = byPlayer ? ring.player : ring.enemy;
    kit::Wrestler& victim = byPlayer ? ring.enemy : ring.player;
    attacker.hits->Damage = c.damage;
    attacker.hits->HitReact(1);
    EXPECT_FLOAT_EQ(FlashOf(victim.fighter), c.strength);
    EXPECT_FLOAT_EQ(DrawingOf(victim.fighter).flash, c.strength);
    EXPECT_FLOAT_EQ(FlashOf(attacker.fighter), 0.f);

    // A heavy hit holds the flash through its stop; then it fades by 1/0.3 a game second.
    const int held = HitStop::FramesFor(c.damage);
    ring.Step(held);
    EXPECT_NEAR(FlashOf(victim.fighter), c.strength, 1e-3f);
    float before = FlashOf(victim.fighter);
    for (int frame = 1; frame <= 5; ++frame) {
      ring.Step();
      const float now = FlashOf(victim.fighter);
      EXPECT_NEAR(before - now, TestRing::kStepFrame / 0.3f, 1e-4f) << "frame " << frame;
      EXPECT_FLOAT_EQ(DrawingOf(victim.fighter).flash, now);
      before = now;
    }
    ring.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(FlashOf(victim.fighter), 0.f);
    EXPECT_FLOAT_EQ(DrawingOf(victim.fighter).flash, 0.f);
  }
}

TEST(HitFlashFeel, NoFlashWithoutHealthLost) {
  struct Case {
    const char* what;
    bool block, defending;
  };
  for (const Case c : {Case{"blocked", true, false}, Case{"defending", false, true}}) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch());
    ring.enemy.stats->Block = c.block;
    Defends::isDefend = c.defending;
    ring.player.hits->Damage = 6.f;
    ring.player.hits->HitReact(1);
    EXPECT_FLOAT_EQ(FlashOf(ring.enemy.fighter), 0.f);
    EXPECT_FLOAT_EQ(DrawingOf(ring.enemy.fighter).flash, 0.f);
    Defends::isDefend = false;
  }
}

// While a combo holds the fighters the combo actor is the body on screen: it takes the flash.
TEST(HitFlashFeel, ComboDamageFlashesTheActorOnScreen) {
  TestRing ring(FighterMatch());
  ring.enemy.fighter->SetActive(false);
  ring.enemy.actor->SetActive(true);
  ring.enemy.hits->TakeDamage(4.f);
  EXPECT_FLOAT_EQ(FlashOf(ring.enemy.actor), HitFlash::StrengthFor(8.f));
  EXPECT_FLOAT_EQ(DrawingOf(ring.enemy.actor).flash, HitFlash::StrengthFor(8.f));
}

TEST(HitStopFeel, FramesGrowWithTheImpactAndOnlyHeavyHitsStop) {
  struct Case {
    float damage;
    int frames;
  };
  const Case cases[] = {{2.f, 0}, {5.f, 0}, {5.4f, 2}, {6.f, 3}, {6.5f, 4}, {7.5f, 5}, {30.f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "damage " << c.damage);
    EXPECT_EQ(HitStop::FramesFor(c.damage), c.frames);
    TestRing ring(FighterMatch());
    ring.player.hits->Damage = c.damage;
    ring.player.hits->HitReact(1);
    const double t0 = ring.Now();
    // Each stopped frame moves the game's time by a thousandth of a frame at most.
    ring.Step(c.frames);
    EXPECT_LT(ring.Now() - t0, 0.001 * TestRing::kStepFrame * (c.frames + 0.5));
    EXPECT_FLOAT_EQ(ring.clock().timeScale(), 1.f);
    ring.Step();
    EXPECT_NEAR(ring.Now() - t0, TestRing::kStepFrame, 1e-3);
  }
}

// The stop never lifts a time scale it did not set, and sets none over another's.
TEST(HitStopFeel, PausesSlowMotionAndOffersKeepTheirTimeScale) {
  struct Case {
    const char* what;
    float before;  // the time scale when the hit lands (-1: the hit lands at the normal pace)
    float during;  // set while the stop runs (-1: nothing)
    float after;
  };
  const Case cases[] = {
      {"a pause opened during the stop", -1.f, 0.f, 0.f},
      {"the revive offer opened during it", -1.f, 0.000001f, 0.000001f},
      {"a hit in a thrown item's slow motion", 0.5f, -1.f, 0.5f},
      {"a hit while paused", 0.f, -1.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch());
    if (c.before >= 0.f) ring.clock().SetTimeScale(c.before);
    ring.player.hits->Damage = 7.5f;
    ring.player.hits->HitReact(1);
    ring.Step();
    if (c.during >= 0.f) ring.clock().SetTimeScale(c.during);
    ring.Step(6);
    EXPECT_FLOAT_EQ(ring.clock().timeScale(), c.after);
  }
}

TEST(HitStopFeel, ALoadedSceneNeverInheritsAStop) {
  TestRing ring(FighterMatch());
  ring.player.hits->Damage = 7.5f;
  ring.player.hits->HitReact(1);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), HitStop::kHeldScale);
  ring.engine().LoadScene("GamePlay");
  ring.Step(2);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 1.f);
}

RingOptions KnockOutRing() {
  RingOptions o = FighterMatch();
  o.build = [](TestRing& r) {
    kit::Kit b(r.engine());
    gp::GameObject* hud = b.Obj("HUD");
    hud->AddComponent<gp::Canvas>();
    gp::Text* title = b.Label("KnockOut", hud, {kit::kCentre, {0, 120}, {1200, 260}}, "K.O.!", 170);
    auto* banner = hud->AddComponent<KnockOutBanner>();
    banner->banner = &title->gameObject();
  };
  o.comboManager = true;
  return o;
}

// The knock-out lands: its blow stops the game for its frames, the slow motion follows for 1.7
// s of game time, and the title slams in and leaves before the panel.
TEST(KnockOutFeel, TheBlowsStopThenSlowMotionAndTheTitle) {
  TestRing ring(KnockOutRing());
  auto* banner = ring.engine().FindObjectOfType<KnockOutBanner>();
  ASSERT_NE(banner, nullptr);
  gp::GameObject* title = banner->banner.Get();
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->activeSelf());

  ring.enemy.stats->Health = 12.f;
  ring.player.hits->Damage = 7.5f;  // 15 lost: down to -3
  ring.player.hits->HitReact(1);
  const int held = HitStop::FramesFor(7.5f);
  ring.Step();  // the knock-out is seen; the stop goes on
  EXPECT_EQ(ring.combos->winnerPerson, "Player");
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), HitStop::kHeldScale);
  ring.Step(held - 1);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 0.5f);
  ring.Step();
  EXPECT_TRUE(title->activeSelf());
  auto* text = title->GetComponent<gp::Text>();
  EXPECT_GT(text->fontSize, 170);  // slamming in
  const double slowFrom = ring.Now();
  while (ring.Now() < slowFrom + 0.5) ring.Step();
  EXPECT_EQ(text->fontSize, 170);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 0.5f);
  while (ring.Now() < slowFrom + 1.65) ring.Step();
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 0.5f);
  ring.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 1.f);
  EXPECT_TRUE(ring.enemy.hits->appliedSlowmo);
  ring.StepSeconds(1.5);
  EXPECT_FALSE(title->activeSelf());
  EXPECT_GE(banner->sinceKnockOut(), banner->showSeconds);
}

// A knock-out seen while a pause or the revive offer holds the game plays no slow motion: the
// hold stands, and nothing lifts it later.
TEST(KnockOutFeel, AHoldKeepsItsTimeScale) {
  for (const float hold : {0.f, 0.000001f}) {
    SCOPED_TRACE(testing::Message() << "held at " << hold);
    TestRing ring(KnockOutRing());
    ring.clock().SetTimeScale(hold);
    ring.enemy.stats->Health = 3.f;
    ring.Step();
    EXPECT_EQ(ring.combos->winnerPerson, "Player");
    ring.StepSeconds(4.0);
    EXPECT_FLOAT_EQ(ring.clock().timeScale(), hold);
  }
}

}  // namespace
}  // namespace grapplore::test
