// Figures posed from a live match: the combo actors on the game's controllers keep their grip
// on each other through a throw, and no body goes into the mat at any frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <generated/test_paths.h>

#include "media/figure_pose.h"
#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

using test::ComboMatch;
using test::RingOptions;
using test::TestRing;

const gp::PoseLibrary& Library() {
  static gp::PoseLibrary lib = [] {
    gp::PoseLibrary l;
    EXPECT_TRUE(l.LoadDirectory(std::filesystem::path(GRAPPLORE_ASSETS) / "poses"));
    return l;
  }();
  return lib;
}

const gp::PosedFigure* FigureOf(const std::vector<gp::PosedFigure>& all, gp::GameObject* o) {
  for (const auto& f : all)
    if (f.object == o) return &f;
  return nullptr;
}

struct Contact {
  float gap = 1e9f;  // the closest the gripping hand came to the victim's body
  int frames = 0;    // frames in which a hand gripped
  float sunk = 0.f;  // the deepest any body went below its mat
  bool lifted = false;
};

// Plays `combo` by the player and watches the pair from the grab to the end. With `apart`
// above 0 the actors start that close instead of walking in from the fighters' places.
Contact WatchThrow(const std::string& combo, float apart) {
  RingOptions o = ComboMatch();
  o.gameControllers = true;
  TestRing ring(o);
  ring.UseCombo(combo);
  Contact c;
  EXPECT_TRUE(ring.StartCombo("Player"));
  gp::GameObject* attacker = ring.PlayerActor();
  gp::GameObject* victim = ring.EnemyActor();
  if (apart > 0.f) ring.BringActorsTogether(apart);
  ring.StepUntil(
      [&] {
        const auto figures = gp::PoseScene(ring.engine(), Library());
        for (const auto& f : figures) c.sunk = std::max(c.sunk, f.ground - f.Lowest());
        const gp::PosedFigure* a = FigureOf(figures, attacker);
        const gp::PosedFigure* v = FigureOf(figures, victim);
        if (a && v && a->gripping) {
          ++c.frames;
          for (gp::BodyPart hand : {gp::BodyPart::HandL, gp::BodyPart::HandR})
            c.gap = std::min(c.gap, gp::SurfaceDistance(a->part(hand), *v));
          // Each gripping frame: the held body is within a hand of both palms' reach.
          const float worst = std::max(gp::SurfaceDistance(a->part(gp::BodyPart::HandL), *v),
                                       gp::SurfaceDistance(a->part(gp::BodyPart::HandR), *v));
          EXPECT_LT(worst, 0.03f) << combo << " at attacker clip " << a->clip();
        }
        if (v && v->Lowest() > v->ground + 0.8f) c.lifted = true;
        return ring.combos->isComboOver;
      },
      10.0);
  EXPECT_TRUE(ring.combos->isComboOver) << combo;
  return c;
}

TEST(ScenePose, EveryThrowKeepsTheGripOnTheVictimAndNobodyInTheMat) {
  for (const float apart : {0.f, 0.55f, 0.98f})
    for (const char* combo : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5"}) {
      SCOPED_TRACE(std::string(combo) + " from " + std::to_string(apart) + " m");
      const Contact c = WatchThrow(combo, apart);
      EXPECT_GT(c.frames, 20);
      EXPECT_LT(c.gap, 0.01f);
      EXPECT_TRUE(c.lifted);
      EXPECT_LT(c.sunk, 1e-3f);
    }
}

TEST(ScenePose, AFighterStandsOnTheMatAndPunchesOutOfItsGuard) {
  RingOptions o = ComboMatch();
  o.gameControllers = true;
  TestRing ring(o);
  gp::GameObject* fighter = ring.PlayerFighter();
  const auto before = gp::PoseScene(ring.engine(), Library());
  const gp::PosedFigure* f = FigureOf(before, fighter);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->clip(), "locomotion_blend");
  EXPECT_NEAR(f->Lowest(), TestRing::Pos(fighter).y, 0.01f);
  const float guardReach = f->part(gp::BodyPart::HandR).to.z;

  TestRing::Anim(fighter)->SetFloat("Style", 0.f);
  TestRing::Anim(fighter)->SetBool("Punch", true);
  ASSERT_TRUE(ring.StepUntil(
      [&] {
        return TestRing::Anim(fighter)->GetCurrentAnimatorStateInfo(0).normalizedTime > 0.95f &&
               TestRing::Anim(fighter)->GetCurrentAnimatorStateInfo(0).IsName("Punch0");
      },
      2.0));
  const auto during = gp::PoseScene(ring.engine(), Library());
  f = FigureOf(during, fighter);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->clip(), "punch_0_windup");
  // The fist goes out in front of the body, well past where the guard held it.
  const gp::Vec3 fwd = fighter->transform().forward();
  const gp::Vec3 fist = f->part(gp::BodyPart::HandR).to - TestRing::Pos(fighter);
  EXPECT_GT(glm::dot(fist, fwd), 0.55f);
  EXPECT_GT(glm::dot(fist, fwd), guardReach - TestRing::Pos(fighter).z + 0.2f);
}

}  // namespace
}  // namespace grapplore

namespace grapplore {
namespace {

// The tag-in: the wrestler leaving the ring walks to the tag spot and slaps the waiting
// partner's hand. Watched on the game's controllers from the call to the hand-over.
TEST(ScenePose, TheTagTouchReachesThePartnersHand) {
  RingOptions o = ComboMatch();
  o.gameControllers = true;
  TestRing ring(o);
  gp::GameObject* leaving = ring.players[0].actor;
  gp::GameObject* partner = ring.players[1].standby;
  ring.combos->SecondPlayerCall();

  float gap = 1e9f, sunk = 0.f;
  int touching = 0;
  const bool handedOver = ring.StepUntil(
      [&] {
        const auto figures = gp::PoseScene(ring.engine(), Library());
        for (const auto& f : figures) sunk = std::max(sunk, f.ground - f.Lowest());
        const gp::PosedFigure* l = FigureOf(figures, leaving);
        const gp::PosedFigure* p = FigureOf(figures, partner);
        if (l && p && l->clip() == "tag_touch" && l->gripping) {
          ++touching;
          const float d = gp::SurfaceDistance(l->part(gp::BodyPart::HandR), *p);
          gap = std::min(gap, d);
          // Every frame of the touch the palm is on the partner, not waving in the air.
          EXPECT_LT(d, 0.03f) << "at " << ring.Now() << " s";
        }
        return ring.combos->isPlayerEnter;
      },
      8.0);
  ASSERT_TRUE(handedOver) << "the tag-in never handed over";
  EXPECT_GT(touching, 5) << "the touch was never posed against the partner";
  EXPECT_LT(gap, 0.01f);
  EXPECT_LT(sunk, 1e-3f);
}

}  // namespace
}  // namespace grapplore
