// The floating joystick, driven through the touch area's event trigger like a finger would.
#include <gtest/gtest.h>

#include <vector>

#include "match/left_android_controller.h"
#include "moves/level_manager.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"
#include "tests/support/headless.h"

namespace grapplore::test {
namespace {

// A touch is queued in the input system, the next frame delivers it to the touch area's event
// trigger, and the trigger calls the stick's handlers. Tests then read the stick's direction and
// the canvas positions of its parts. The roster exists because the distance between the two
// fighters decides whether a drag is obeyed.
class JoystickTest : public ::testing::Test {
 protected:
  static constexpr float kMax = 120.f;
  static constexpr gp::Vec2 kBaseRest{300.f, 250.f};

  JoystickTest() {
    BuildRoster();
    gp::GameObject* canvas = engine().CreateObject("Controls");
    canvas->AddComponent<gp::Canvas>();
    area_ = engine().CreateObject("TouchArea", canvas);
    // The touches in these tests must start left of x 960, or they would miss the area and the
    // trigger would not fire.
    area_->AddComponent<gp::RectTransform>()->Stretch(0.f, 0.f, 960.f, 0.f);  // left half
    area_->AddComponent<gp::Image>();
    base_ = Part("JoyStickBackground", area_, kBaseRest, 200.f);
    // The knob is a child of the base, so moving the base carries it along. The two markers hang
    // under the area instead and keep the rest positions while the base follows a finger.
    knob_ = Part("JoyStick", base_, kBaseRest, 80.f);
    baseMarker_ = Part("JoyStickB", area_, {0.f, 0.f}, 10.f);
    knobMarker_ = Part("joys", area_, {0.f, 0.f}, 10.f);

    stick_ = area_->AddComponent<LeftAndroidController>();
    stick_->JoyStickBackground = base_;
    stick_->JoyStick = knob_;
    stick_->JoyStickB = baseMarker_;
    stick_->joys = knobMarker_;
    stick_->MaxStickDistance = kMax;
    stick_->JoyStickBackgroundScaleFactor = 1.25f;
    stick_->JoyStickScaleFactor = 0.75f;
    // The binding has to exist before the first frame, because a stick that finds no EventTrigger
    // on its object at start-up disables itself.
    BindTrigger(area_, stick_);
  }

  gp::Engine& engine() { return h_.engine(); }

  void BuildRoster() {
    player_ = engine().CreateObject("Ann");
    enemy_ = engine().CreateObject("Bob");
    player_->transform().SetPosition({0.f, 0.f, -1.5f});
    enemy_->transform().SetPosition({0.f, 0.f, 1.5f});
    auto* roster = engine().CreateObject("Roster")->AddComponent<LevelManager>();
    // The component is switched off and published by hand through the static pointer below, so it
    // supplies the two fighters without running a level.
    roster->SetEnabled(false);
    roster->players = {player_};
    roster->enemy = {enemy_};
    LevelManager::level_Manager = roster;
  }

  gp::GameObject* Part(const char* name, gp::GameObject* parent, gp::Vec2 at, float size) {
    gp::GameObject* o = engine().CreateObject(name, parent);
    o->AddComponent<gp::RectTransform>()->sizeDelta = {size, size};
    o->GetComponent<gp::RectTransform>()->SetCanvasPosition(at);
    // The parts lie on top of the touch area. If they took raycasts, a finger landing on the knob
    // would hit it and not the area that holds the trigger.
    o->AddComponent<gp::Image>()->raycastTarget = false;
    return o;
  }

  // The scene's binding of the touch area to the stick.
  static void BindTrigger(gp::GameObject* area, LeftAndroidController* stick) {
    auto* trigger = area->AddComponent<gp::EventTrigger>();
    // The handlers capture a Ref by value, so an event that arrives after the stick is destroyed
    // is skipped instead of calling through a dangling pointer.
    gp::Ref<LeftAndroidController> ref = stick;
    trigger->Add(gp::EventTriggerType::PointerDown, [ref](const gp::PointerEventData& d) {
      if (ref) ref->OnPointerDown(d);
    });
    trigger->Add(gp::EventTriggerType::Drag, [ref](const gp::PointerEventData& d) {
      if (ref) ref->OnDrag(d);
    });
    trigger->Add(gp::EventTriggerType::PointerUp, [ref](const gp::PointerEventData& d) {
      if (ref) ref->OnPointerUp(d);
    });
  }

  // Each event gets its own frame, so its handler has run by the time this returns and the caller
  // can check the result at once.
  void Feed(gp::PointerPhase phase, gp::Vec2 at) {
    engine().GetSystem<gp::Input>().PushPointer(phase, at);
    h_.StepFrames(1);
  }
  void Down(gp::Vec2 at) { Feed(gp::PointerPhase::Down, at); }
  void Drag(gp::Vec2 at) { Feed(gp::PointerPhase::Drag, at); }
  void Up(gp::Vec2 at) { Feed(gp::PointerPhase::Up, at); }

  static gp::Vec2 Where(gp::GameObject* o) {
    return o->GetComponent<gp::RectTransform>()->canvasPosition().value();
  }
  static void ExpectAt(gp::GameObject* o, gp::Vec2 want) {
    const gp::Vec2 got = Where(o);
    EXPECT_NEAR(got.x, want.x, 1e-3f) << o->name();
    EXPECT_NEAR(got.y, want.y, 1e-3f) << o->name();
  }
  // x and y are compared with a tolerance because they come from a division and a normalisation,
  // but z must be exactly 0.
  static void ExpectDirection(gp::Vec3 got, gp::Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_EQ(got.z, 0.f);
  }

  gp::test::Headless h_;
  gp::GameObject *player_ = nullptr, *enemy_ = nullptr;
  gp::GameObject *area_ = nullptr, *base_ = nullptr, *knob_ = nullptr;
  gp::GameObject *baseMarker_ = nullptr, *knobMarker_ = nullptr;
  LeftAndroidController* stick_ = nullptr;
};

// The static LeftController is already set before any frame runs. The markers start at the canvas
// origin, so finding them at the rest position shows that the first frame moved them there.
TEST_F(JoystickTest, FirstFrameRemembersTheRestPositionsAndScalesTheParts) {
  EXPECT_EQ(LeftAndroidController::LeftController.Get(), stick_);
  h_.StepFrames(1);
  EXPECT_TRUE(stick_->enabled());
  ExpectAt(baseMarker_, kBaseRest);
  ExpectAt(knobMarker_, kBaseRest);
  EXPECT_EQ(base_->transform().localScale(), gp::Vec3{1.25f});
  EXPECT_EQ(knob_->transform().localScale(), gp::Vec3{0.75f});
  EXPECT_TRUE(LeftAndroidController::Idle());
}

// The direction is the drag offset divided by the radius of 120, cut to length 1. A drag of 60 to
// the right gives 0.5. The drag to (200, 0) is an offset of (-300, -400), 500 long, so the
// direction is (-0.6, -0.8) and the knob stops at (500 - 72, 400 - 96), which is (428, 304).
TEST_F(JoystickTest, KnobFollowsTheFingerInsideTheRadiusAndClampsToTheRim) {
  const gp::Vec2 down{500.f, 400.f};
  struct Case {
    const char* name;
    gp::Vec2 drag;
    gp::Vec2 knob;
    gp::Vec3 direction;
  };
  const std::vector<Case> cases = {
      {"inside: follows", {560.f, 400.f}, {560.f, 400.f}, {0.5f, 0.f, 0.f}},
      {"inside, diagonal", {536.f, 448.f}, {536.f, 448.f}, {0.3f, 0.4f, 0.f}},
      {"exactly the radius: on the rim", {500.f, 280.f}, {500.f, 280.f}, {0.f, -1.f, 0.f}},
      {"beyond, straight", {900.f, 400.f}, {620.f, 400.f}, {1.f, 0.f, 0.f}},
      {"beyond, diagonal", {200.f, 0.f}, {428.f, 304.f}, {-0.6f, -0.8f, 0.f}},
      {"back to the touch point", {500.f, 400.f}, {500.f, 400.f}, {0.f, 0.f, 0.f}},
  };
  h_.StepFrames(1);
  Down(down);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drag(c.drag);
    ExpectAt(knob_, c.knob);
    ExpectDirection(stick_->FinalDirection, c.direction);
    EXPECT_LE(glm::length(stick_->FinalDirection), 1.f);
    // The stored drag position is the finger's own, not the clamped knob's, even beyond the rim.
    EXPECT_EQ(stick_->PointerDragPosition, (gp::Vec3{c.drag.x, c.drag.y, 0.f}));
  }
  ExpectDirection(LeftAndroidController::Direction(), {0.f, 0.f, 0.f});
}

// Normalising can round to a length slightly above 1, so 52 angles are tried, 7 degrees apart. The
// upper limit has no tolerance, while the closeness to 1 has.
TEST_F(JoystickTest, DeflectionNeverExceedsOneAtAnyAngle) {
  h_.StepFrames(1);
  const gp::Vec2 down{480.f, 520.f};
  Down(down);
  for (int deg = 0; deg < 360; deg += 7) {
    const float a = glm::radians(static_cast<float>(deg));
    // The distance is well past the radius of 120, yet around this centre x stays between about 43
    // and 917, inside the left half.
    Drag(down + gp::Vec2{std::cos(a), std::sin(a)} * 437.3f);
    EXPECT_LE(glm::length(stick_->FinalDirection), 1.f) << deg;
    EXPECT_NEAR(glm::length(stick_->FinalDirection), 1.f, 1e-5f) << deg;
    EXPECT_EQ(stick_->FinalDirection.z, 0.f);
  }
}

// The parts are hidden first, so the touch has to show them again as well as move them. Touching
// alone gives no deflection, since the finger is still at its starting point.
TEST_F(JoystickTest, TouchPlacesTheStickUnderTheFingerAndReleaseSendsItHome) {
  h_.StepFrames(1);
  stick_->JoyStickEnabler(false);
  const gp::Vec2 down{700.f, 300.f};
  Down(down);
  EXPECT_TRUE(base_->activeSelf());
  EXPECT_TRUE(knob_->activeSelf());
  ExpectAt(base_, down);
  ExpectAt(knob_, down);
  EXPECT_EQ(stick_->PointerDownPosition, (gp::Vec3{700.f, 300.f, 0.f}));
  EXPECT_EQ(stick_->FinalDirection, gp::Vec3{0.f});

  Drag({760.f, 300.f});
  EXPECT_FALSE(LeftAndroidController::Idle());
  // A second touch starts over from zero.
  Down({100.f, 100.f});
  EXPECT_EQ(stick_->FinalDirection, gp::Vec3{0.f});
  Drag({100.f, 160.f});
  Up({100.f, 160.f});
  EXPECT_EQ(stick_->FinalDirection, gp::Vec3{0.f});
  EXPECT_TRUE(LeftAndroidController::Idle());
  ExpectAt(base_, kBaseRest);
  ExpectAt(knob_, kBaseRest);
  EXPECT_TRUE(base_->activeSelf());
  EXPECT_TRUE(knob_->activeSelf());
}

// The player stands at z -1.5 and the opponent is moved to -1.5 plus the case's distance. A
// distance of 0.4 still counts as a clinch and 0.41 does not.
TEST_F(JoystickTest, FightersInAClinchFreezeTheStickUntilRelease) {
  struct Case {
    const char* name;
    float apart;
    bool frozen;
  };
  const std::vector<Case> cases = {
      {"well apart", 2.f, false},
      {"just beyond the clinch", 0.41f, false},
      {"exactly the clinch distance", 0.4f, true},
      {"in a clinch", 0.2f, true},
      {"on top of each other", 0.f, true},
  };
  h_.StepFrames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // At z 3 the fighters are 4.5 apart, so the first drag is accepted and leaves a known
    // deflection of (0, 0.5). It also undoes the closeness left by the previous case.
    enemy_->transform().SetPosition({0.f, 0.f, 3.f});
    Down({500.f, 400.f});
    Drag({500.f, 460.f});
    ExpectDirection(stick_->FinalDirection, {0.f, 0.5f, 0.f});
    enemy_->transform().SetPosition({0.f, 0.f, -1.5f + c.apart});
    Drag({440.f, 400.f});
    // Frozen means held, not zeroed: direction and knob keep the values of the last accepted drag,
    // although this one would give (-0.5, 0).
    if (c.frozen) {
      ExpectDirection(stick_->FinalDirection, {0.f, 0.5f, 0.f});
      ExpectAt(knob_, {500.f, 460.f});
    } else {
      ExpectDirection(stick_->FinalDirection, {-0.5f, 0.f, 0.f});
    }
    // A release must work even in a clinch, or the stick would stay deflected after the finger has
    // gone.
    Up({440.f, 400.f});
    EXPECT_EQ(stick_->FinalDirection, gp::Vec3{0.f});
  }
}

// The direction is a share of the radius, so a radius of 0 could turn into a division by zero. The
// expected result is no deflection and a knob that stays at the touch point.
TEST_F(JoystickTest, ZeroRadiusKeepsTheStickIdle) {
  stick_->MaxStickDistance = 0.f;
  h_.StepFrames(1);
  Down({500.f, 400.f});
  Drag({600.f, 400.f});
  EXPECT_EQ(stick_->FinalDirection, gp::Vec3{0.f});
  ExpectAt(knob_, {500.f, 400.f});
}

// The object has neither a trigger nor a roster. With no trigger to deliver touches, the handlers
// are called directly, and a drag of 100 units must still leave the stick idle.
TEST(JoystickSetup, WithoutAnEventTriggerTheStickDisablesItselfWithAWarning) {
  gp::test::Headless h;
  gp::GameObject* o = h.engine().CreateObject("LooseStick");
  auto* stick = o->AddComponent<LeftAndroidController>();
  stick->FinalDirection = {0.f, 0.f, 0.f};
  h.StepFrames(1);
  EXPECT_FALSE(stick->enabled());
  EXPECT_EQ(h.log().Count("'LooseStick' has no EventTrigger attached", spdlog::level::warn), 1);
  gp::PointerEventData touch;
  touch.position = {100.f, 100.f};
  stick->OnPointerDown(touch);
  touch.position = {200.f, 100.f};
  stick->OnDrag(touch);
  EXPECT_TRUE(LeftAndroidController::Idle());
}

// The direction is set by hand and no frame has run, so the first check shows that the static
// functions already read this stick. After its destruction they must fall back to idle and zero,
// not keep the last direction.
TEST(JoystickSetup, NoJoystickReadsAsIdle) {
  gp::test::Headless h;
  {
    gp::GameObject* o = h.engine().CreateObject("Gone");
    o->AddComponent<LeftAndroidController>()->FinalDirection = {1.f, 0.f, 0.f};
    EXPECT_FALSE(LeftAndroidController::Idle());
    h.engine().Destroy(o);
    h.StepFrames(1);
  }
  EXPECT_TRUE(LeftAndroidController::Idle());
  EXPECT_EQ(LeftAndroidController::Direction(), gp::Vec3{0.f});
}

}  // namespace
}  // namespace grapplore::test
