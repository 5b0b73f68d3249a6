// The small components around the ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/countdown_script.h"
#include "match/crowd_state.h"
#include "match/disabler.h"
#include "match/distance_finder.h"
#include "match/inside_manager.h"
#include "match/self_destruct.h"
#include "match/simulate_deltat_time.h"
#include "match/vfx_manager.h"
#include "match/water_titlingeffect.h"
#include "moves/combo_manager.h"
#include "platform/animation/controller.h"
#include "platform/engine/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "tests/support/headless.h"

namespace grapplore::test {
namespace {

// Every test gets its own Headless, so the engine, clock, time scale and log start afresh and a
// scale of 0 set in one test does not reach the next.
class RingTest : public ::testing::Test {
 protected:
  gp::Engine& e() { return h_.engine(); }
  gp::Clock& clock() { return e().Time(); }
  gp::test::Headless h_;
};

// ---- DistanceFinder

TEST_F(RingTest, DistanceFinderEasesTowardsTheScaleOfItsBand) {
  const gp::Vec3 z1{1.f}, z2{2.f}, z3{3.f};
  struct Case {
    const char* name;
    float distance;
    gp::Vec3 startScale;
    gp::Vec3 target;
    bool steps;
  };
  // A limit belongs to the band it closes: 2.0 still aims at z1 and 2.01 already at z2. The steps
  // flag is false where one frame must leave the scale as it was, either because it is at its
  // target or because the object stands on the centre.
  const std::vector<Case> cases = {
      {"inside the first band", 1.f, gp::Vec3{0.5f}, z1, true},
      {"exactly the first limit", 2.f, gp::Vec3{0.5f}, z1, true},
      {"just past the first limit", 2.01f, gp::Vec3{0.5f}, z2, true},
      {"exactly the second limit", 4.f, gp::Vec3{0.5f}, z2, true},
      {"third band", 5.f, gp::Vec3{0.5f}, z3, true},
      {"exactly the last limit", 6.f, gp::Vec3{0.5f}, z3, true},
      {"beyond every band: shrinks", 9.f, gp::Vec3{0.5f}, gp::Vec3{0.f}, true},
      {"beyond every band, already gone", 9.f, gp::Vec3{0.f}, gp::Vec3{0.f}, false},
      {"at the centre: untouched", 0.f, gp::Vec3{0.5f}, gp::Vec3{0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine per row keeps the banners and centres of earlier rows out of this one; the
    // fixture's h_ stays idle here.
    gp::test::Headless h;
    gp::GameObject* centre = h.engine().CreateObject("Centre");
    centre->transform().SetPosition({1.f, 0.f, 1.f});
    gp::GameObject* o = h.engine().CreateObject("Banner");
    // The centre lies off the origin and the banner is moved from it along z alone, so the
    // distance must come out as c.distance. Measuring from the world origin would give another
    // number.
    o->transform().SetPosition(gp::Vec3{1.f, 0.f, 1.f} + gp::Vec3{0.f, 0.f, c.distance});
    o->transform().SetLocalScale(c.startScale);
    auto* finder = o->AddComponent<DistanceFinder>();
    finder->centre = centre;
    finder->max1 = 2.f;
    finder->max2 = 4.f;
    finder->max3 = 6.f;
    finder->zoomValue1 = z1;
    finder->zoomValue2 = z2;
    finder->zoomValue3 = z3;
    finder->speed = 6.f;  // a tenth of the way per 1/60 s frame
    h.StepFrames(1);
    EXPECT_NEAR(finder->distance, c.distance, 1e-5f);
    // One frame covers 6/60 of the gap: from 0.5 towards 1 gives 0.55, towards 3 gives 0.75, and
    // towards 0 gives 0.45.
    const gp::Vec3 want =
        c.steps ? c.startScale + (c.target - c.startScale) * (6.f / 60.f) : c.startScale;
    const gp::Vec3 got = o->transform().localScale();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], want[axis], 1e-5f);
    // Each frame leaves nine tenths of the gap, so after 180 frames even the widest one, 2.5, has
    // shrunk far below the 1e-3 tolerance.
    h.StepSeconds(3.0);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(o->transform().localScale()[axis], c.target[axis], 1e-3f);
  }
}

TEST_F(RingTest, DistanceFinderRestoresNormalTimeWhenEnabled) {
  clock().SetTimeScale(0.f);
  // Created inactive, so that adding the component does not enable it yet. The scale must still be
  // 0 after AddComponent and change on SetActive.
  gp::GameObject* o = e().CreateObject("Banner", nullptr, false);
  o->AddComponent<DistanceFinder>();
  EXPECT_FLOAT_EQ(clock().timeScale(), 0.f);
  o->SetActive(true);
  EXPECT_FLOAT_EQ(clock().timeScale(), 1.f);
}

// ---- SelfDestruct, Disabler

TEST_F(RingTest, SelfDestructWaitsItsDelayAndZeroMeansNever) {
  struct Case {
    float delay;
    double aliveAt;  // still there at this many seconds
    double goneAt;   // gone by this many (negative: never)
  };
  // The first two rows check a tenth of a second on both sides of the delay. The zero row just has
  // to outlive 30 s, and its negative goneAt skips the second half.
  const std::vector<Case> cases = {{4.f, 3.9, 4.1}, {0.5f, 0.4, 0.6}, {0.f, 30.0, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    gp::test::Headless h;
    gp::GameObject* o = h.engine().CreateObject("Spark");
    o->AddComponent<SelfDestruct>()->selfdestruct_in = c.delay;
    // The Ref turns false once the object is destroyed, which a raw pointer could not show.
    gp::Ref<gp::GameObject> ref = o;
    h.StepSeconds(c.aliveAt);
    EXPECT_TRUE(ref);
    if (c.goneAt > 0) {
      // Steps the difference, so that the total time reaches goneAt: 3.9 s and then 0.2 s make 4.1
      // s.
      h.StepSeconds(c.goneAt - c.aliveAt);
      EXPECT_FALSE(ref);
    }
  }
}

TEST_F(RingTest, DelaysDefaultToTheirSceneValues) {
  EXPECT_FLOAT_EQ(SelfDestruct().selfdestruct_in, 4.f);
  EXPECT_FLOAT_EQ(Disabler().time, 1.11f);
}

// Uses the default delay of 1.11 s. The object has 1.0 s of game time behind it when the clock is
// held, gains nothing in the 2 s pause, and passes the delay with the last 0.2 s.
TEST_F(RingTest, DisablerDeactivatesAfterItsGameTime) {
  gp::GameObject* o = e().CreateObject("Hint");
  o->AddComponent<Disabler>();
  h_.StepSeconds(1.0);
  EXPECT_TRUE(o->activeSelf());
  clock().SetTimeScale(0.f);
  h_.StepSeconds(2.0);
  EXPECT_TRUE(o->activeSelf()) << "game time, so a paused game holds it";
  clock().SetTimeScale(1.f);
  h_.StepSeconds(0.2);
  EXPECT_FALSE(o->activeSelf());

  gp::GameObject* other = e().CreateObject("Other");
  auto* d = other->AddComponent<Disabler>();
  // The method is found by its string name, so this spelling must match the one the component
  // registers. It acts at once, with no frame stepped in between.
  EXPECT_TRUE(d->CallMethod("Disabl"));
  EXPECT_FALSE(other->activeSelf());
}

// ---- waterTitlingeffect

class WaterTest : public RingTest {
 protected:
  // The effect scrolls the material at index 1, so the renderer needs two; the order of the
  // AddMaterial calls decides which one moves.
  WaterTest() {
    shared_ = std::make_shared<gp::Material>();
    second_ = std::make_shared<gp::Material>();
    gp::GameObject* o = e().CreateObject("Water");
    renderer_ = o->AddComponent<gp::Renderer>();
    renderer_->AddMaterial(shared_);
    renderer_->AddMaterial(second_);
    water_ = o->AddComponent<waterTitlingeffect>();
    // Just under half a second: 29 frames come to 0.483 s and fall short, the 30th reaches 0.5 s.
    // One StepSeconds(0.5) therefore holds exactly one scroll step.
    water_->time = 0.49f;  // thirty frames of 1/60 s
    water_->speed = 10.f;
  }
  // Reads the material through the renderer, not through second_. The two differ once the effect
  // has run, because the scroll must not write to the shared material.
  float Offset() { return renderer_->GetMaterial(1)->mainTextureOffset.x; }

  std::shared_ptr<gp::Material> shared_, second_;
  gp::Renderer* renderer_ = nullptr;
  waterTitlingeffect* water_ = nullptr;
};

TEST_F(WaterTest, OffsetStepsInRealTimeAndWrapsAtFifty) {
  clock().SetTimeScale(0.f);  // real time: the scroll runs on while the game is held
  // One frame first gets the component started, so each half second below spans one full wait.
  h_.StepFrames(1);
  // The step after 40 would reach 50 and shows 0 instead, then the count goes on at 10.
  const std::vector<float> want = {10.f, 20.f, 30.f, 40.f, 0.f, 10.f};
  for (float w : want) {
    h_.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Offset(), w);
    EXPECT_FLOAT_EQ(water_->temp, w);
    EXPECT_FLOAT_EQ(renderer_->GetMaterial(1)->mainTextureOffset.y, 0.f);
  }
  EXPECT_EQ(second_->mainTextureOffset, gp::Vec2{0.f}) << "a shared material stays untouched";
  EXPECT_EQ(shared_->mainTextureOffset, gp::Vec2{0.f});
}

TEST_F(WaterTest, StopsWithItsObjectAndSurvivesAMissingMaterial) {
  // 1.1 s holds two waits of thirty frames, hence 20; the third would end at about 1.5 s.
  h_.StepSeconds(1.1);
  EXPECT_FLOAT_EQ(water_->temp, 20.f);
  // The 2 s that follow would hold four more steps and carry temp through the wrap to 10, so an
  // unchanged 20 shows that the scroll has stopped.
  renderer_->gameObject().SetActive(false);
  h_.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(water_->temp, 20.f);

  // This renderer has no materials at all. The scroll must keep counting in temp and warn once,
  // not at each step. A wait of 0.19 s takes twelve frames, so 1.1 s holds five steps; speed is
  // left at its default, and a total of 1 means 0.2 a step.
  gp::GameObject* bare = e().CreateObject("Puddle");
  bare->AddComponent<gp::Renderer>();
  auto* w = bare->AddComponent<waterTitlingeffect>();
  w->time = 0.19f;
  h_.StepSeconds(1.1);
  EXPECT_EQ(h_.log().Count("'Puddle' has no second material", spdlog::level::warn), 1);
  EXPECT_NEAR(w->temp, 1.f, 1e-4f);
}

// ---- CountdownScript

TEST_F(RingTest, CountdownShowsFiveToZeroInRealSecondsWhileTheGameIsHeld) {
  clock().SetTimeScale(0.f);
  gp::GameObject* o = e().CreateObject("Countdown");
  auto* text = o->AddComponent<gp::Text>();
  o->AddComponent<CountdownScript>()->countdownText = text;
  std::vector<std::string> shown;
  std::vector<double> when;
  // Eight seconds of frames leave room for the six labels and for the coroutine to finish, which
  // the last check needs.
  for (int i = 0; i < 60 * 8; ++i) {
    h_.StepFrames(1);
    // Notes a label when it differs from the one before, with the real time of that frame. The
    // first frame is noted whatever it shows, so the text must read 5 by then.
    if (shown.empty() || shown.back() != text->text) {
      shown.push_back(text->text);
      when.push_back(clock().realtimeSinceStartup());
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  // The tolerance is a little over one frame of 1/60 s, so a change may slip by a single frame.
  for (std::size_t i = 1; i < when.size(); ++i) EXPECT_NEAR(when[i] - when[i - 1], 1.0, 0.02);
  EXPECT_EQ(e().coroutines().runningCount(), 0u);
}

// ---- InsideManager

class InsideTest : public RingTest {
 protected:
  // Builds the ring volume and the manager whose flags it sets. cm_Instance is static, so it is
  // pointed at this test's manager each time; the manager itself is disabled to keep its own
  // updates out of the way.
  InsideTest() {
    combo_ = e().CreateObject("ComboManager")->AddComponent<ComboManager>();
    combo_->SetEnabled(false);
    ComboManager::cm_Instance = combo_;
    gp::GameObject* ring = e().CreateObject("RingInside");
    auto* volume = ring->AddComponent<gp::BoxCollider>();
    // The volume reaches 3 units from its centre along x, so a walker half a unit wide overlaps it
    // while its x is within 3.25.
    volume->SetSize({6.f, 2.f, 6.f});
    volume->SetIsTrigger(true);
    ring->AddComponent<InsideManager>();
  }
  // Starts at x = 10, well outside the volume, so both flags begin false and the test decides when
  // the body enters.
  gp::GameObject* Walker(const char* tag) {
    gp::GameObject* o = e().CreateObject(std::string(tag) + "Walker");
    o->SetTag(tag);
    o->transform().SetPosition({10.f, 0.f, 0.f});
    o->AddComponent<gp::BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
    return o;
  }
  ComboManager* combo_ = nullptr;
};

TEST_F(InsideTest, TaggedFightersSetTheirInsideFlagWhileInTheVolume) {
  // Pointers to members let one walk check both sides: the flag that must follow the walker and
  // the one that must stay false.
  struct Case {
    const char* tag;
    bool ComboManager::*flag;
    bool ComboManager::*otherFlag;
  };
  const std::vector<Case> cases = {
      {"Player", &ComboManager::isPlayerInside, &ComboManager::isEnemyInside},
      {"Enemy", &ComboManager::isEnemyInside, &ComboManager::isPlayerInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    gp::GameObject* w = Walker(c.tag);
    h_.StepSeconds(0.1);
    EXPECT_FALSE(combo_->*c.flag);
    // Moves in half-unit steps with two frames at each place, so that physics sees the body cross
    // the edge. It first overlaps at x = 3 and, in the second loop, is clear on the far side at x
    // = -3.5.
    for (float x = 10.f; x >= 0.f; x -= 0.5f) {
      w->transform().SetPosition({x, 0.f, 0.f});
      h_.StepFrames(2);
    }
    EXPECT_TRUE(combo_->*c.flag);
    EXPECT_FALSE(combo_->*c.otherFlag);
    for (float x = 0.f; x >= -10.f; x -= 0.5f) {
      w->transform().SetPosition({x, 0.f, 0.f});
      h_.StepFrames(2);
    }
    EXPECT_FALSE(combo_->*c.flag);
    // Removed before the next row, so that one walker at a time is in the scene.
    e().Destroy(w);
    h_.StepFrames(1);
  }
}

TEST_F(InsideTest, ASideStaysInsideWhileAnyOfItsBodiesIs) {
  // The fighter and its combo actor swap places inside the ring.
  gp::GameObject* fighter = Walker("Player");
  gp::GameObject* actor = Walker("Player");
  fighter->transform().SetPosition({0.f, 0.f, 0.f});
  h_.StepSeconds(0.1);
  actor->transform().SetPosition({1.f, 0.f, 0.f});
  h_.StepSeconds(0.1);
  // Deactivating a body inside the volume has to count as leaving. The actor is still there, so
  // the side stays inside; clearing the flag on the first departure would fail here.
  fighter->SetActive(false);
  h_.StepSeconds(0.1);
  EXPECT_TRUE(combo_->isPlayerInside);
  actor->transform().SetPosition({10.f, 0.f, 0.f});
  h_.StepSeconds(0.1);
  EXPECT_FALSE(combo_->isPlayerInside);
  // Reactivated where it stood, the fighter counts as inside again without having moved.
  // Destroying it afterwards must count as leaving too.
  fighter->SetActive(true);
  h_.StepSeconds(0.1);
  EXPECT_TRUE(combo_->isPlayerInside);
  e().Destroy(fighter);
  h_.StepSeconds(0.1);
  EXPECT_FALSE(combo_->isPlayerInside);
}

TEST_F(InsideTest, UntaggedObjectsChangeNothing) {
  gp::GameObject* w = Walker("Untagged");
  w->transform().SetPosition({0.f, 0.f, 0.f});
  h_.StepSeconds(0.2);
  EXPECT_FALSE(combo_->isPlayerInside);
  EXPECT_FALSE(combo_->isEnemyInside);
}

// ---- VFXManager, CrowdState, SimulateDeltatTime

TEST_F(RingTest, FirstEffectRegistryStaysRegistered) {
  auto* first = e().CreateObject("VFX")->AddComponent<VFXManager>();
  h_.StepFrames(1);
  EXPECT_EQ(VFXManager::vfx_Instance.Get(), first);
  // A second registry must not take over the instance, nor inherit it when the first is destroyed:
  // the reference ends up empty although VFX2 still exists.
  e().CreateObject("VFX2")->AddComponent<VFXManager>();
  h_.StepFrames(1);
  EXPECT_EQ(VFXManager::vfx_Instance.Get(), first);
  e().Destroy(&first->gameObject());
  h_.StepFrames(1);
  EXPECT_FALSE(VFXManager::vfx_Instance);
}

TEST_F(RingTest, CrowdMemberPassesItsChoiceToItsAnimator) {
  std::vector<gp::AssetError> errors;
  auto controller = gp::ParseControllerText(R"({
    "name": "crowd",
    "parameters": [ { "name": "Clap", "kind": "bool" }, { "name": "animID", "kind": "float" },
                    { "name": "Celebrate", "kind": "bool" } ],
    "defaultState": "Idle",
    "states": [ { "name": "Idle", "clip": { "length": 1.0, "loop": true } } ]
  })",
                                            "crowd.json", errors);
  ASSERT_TRUE(controller);
  gp::GameObject* fan = e().CreateObject("Fan");
  auto* anim = fan->AddComponent<gp::Animator>();
  anim->SetController(controller);
  auto* crowd = fan->AddComponent<CrowdState>();
  // The integer ID arrives as the float parameter animID, and the field Celeberate feeds the
  // parameter Celebrate, so the two spellings must be kept apart.
  crowd->ID = 3;
  crowd->Clap = true;
  crowd->Celeberate = false;
  h_.StepFrames(1);
  // The test never sets Anim; the component has to find the animator on its own object.
  EXPECT_EQ(crowd->Anim.Get(), anim);
  EXPECT_TRUE(anim->GetBool("Clap"));
  EXPECT_FLOAT_EQ(anim->GetFloat("animID"), 3.f);
  EXPECT_FALSE(anim->GetBool("Celebrate"));

  e().CreateObject("Cardboard")->AddComponent<CrowdState>();
  h_.StepFrames(1);
  EXPECT_EQ(h_.log().Count("'Cardboard' has no animator", spdlog::level::warn), 1);
}

TEST_F(RingTest, RealTimeClockReadingFollowsRealTime) {
  auto* sim = e().CreateObject("Sim")->AddComponent<SimulateDeltatTime>();
  clock().SetTimeScale(0.f);
  h_.StepSeconds(2.0);
  EXPECT_NEAR(sim->lastTime, clock().realtimeSinceStartup(), 1e-4);
  // Shows that the reading has moved on, so the comparison above cannot pass with both values
  // still at zero.
  EXPECT_GT(sim->lastTime, 1.9f);
}

}  // namespace
}  // namespace grapplore::test
