/*
 * Runs position, rotation, scale and field of view tweens in a headless engine and checks the
 * property after an exact number of frames. Most tests build a scene, step part of a run, change
 * something such as the enabled state, target or time scale, and step on. Values midway are
 * compared with a tolerance, while finished runs are often compared exactly, because a tween must
 * land on its target and not merely near it. The tests also pin down how tweens share an object:
 * one per property drives at a time, and starting another takes over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/tween/tween_field_of_view.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

// Frames of 1/60 s: 60 frames are one second of game time at time scale 1.
constexpr int kTweenSecond = 60;

// A property reduced to four numbers, so one table can cover every kind of tween. Rotations
// compare as quaternions.
using Signature = Vec4;

// Unused components are zero, so signatures are only comparable within one kind of property.
Signature Sig(const Vec3& v) {
  return {v.x, v.y, v.z, 0.f};
}
Signature Sig(float f) {
  return {f, 0.f, 0.f, 0.f};
}
// q and -q are the same rotation but lie 2 apart as signatures, so a test that compares these
// needs the sign to match too.
Signature Sig(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}

float Gap(const Signature& a, const Signature& b) {
  return glm::length(a - b);
}

// Scene "S" with one object, "Mover", placed at `at` and carrying the position tween that
// `setup` tunes as the scene is built.
TweenPosition* Mover(Headless& h, Vec3 at, const std::function<void(TweenPosition&)>& setup) {
  TweenPosition* t = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* o = e.CreateObject("Mover");
    // Placed before the tween is added, so a start value read from the object sees `at`.
    o->transform().SetLocalPosition(at);
    t = o->AddComponent<TweenPosition>();
    setup(*t);
  });
  // Borrowed from the scene inside `h`, which has to outlive the pointer.
  return t;
}
TweenPosition* Mover(Headless& h, const std::function<void(TweenPosition&)>& setup) {
  return Mover(h, Vec3{0.f}, setup);
}

// One row of the table: how to add a tween, how to read the property it drives, and the values
// expected at 0.5 s and at 1 s.
struct KindCase {
  const char* name;
  // Adds the tween (duration 1 s) to `o` and returns it.
  std::function<Tweener*(GameObject& o)> add;
  std::function<Signature(GameObject& o)> read;
  Signature half, end;
};

std::vector<KindCase> Kinds() {
  return {
      {"position",
       [](GameObject& o) -> Tweener* {
         auto* t = o.AddComponent<TweenPosition>();
         t->from = {0, 0, 0};
         t->to = {2, -4, 8};
         return t;
       },
       [](GameObject& o) { return Sig(o.transform().localPosition()); }, Sig(Vec3{1, -2, 4}),
       Sig(Vec3{2, -4, 8})},
      {"rotation spins 0 to 360 on one axis",
       [](GameObject& o) -> Tweener* {
         auto* t = o.AddComponent<TweenRotation>();
         // The ends are Euler angles blended number by number, so halfway is {10, 180, 10}.
         // Blending the two orientations instead would lose the full turn, since 0 and 360 on y
         // face the same way.
         t->from = {10, 0, 0};
         t->to = {10, 360, 20};
         return t;
       },
       [](GameObject& o) { return Sig(o.transform().localRotation()); }, Sig(Euler(10, 180, 10)),
       Sig(Euler(10, 360, 20))},
      {"scale",
       [](GameObject& o) -> Tweener* {
         auto* t = o.AddComponent<TweenScale>();
         t->from = {1, 1, 1};
         t->to = {3, 0.5f, 1};
         return t;
       },
       [](GameObject& o) { return Sig(o.transform().localScale()); }, Sig(Vec3{2, 0.75f, 1}),
       Sig(Vec3{3, 0.5f, 1})},
      {"field of view",
       [](GameObject& o) -> Tweener* {
         // The tween writes to the Camera on its own object; without one it has nothing to drive
         // and warns, as BadSettingsWarnAndNeverCrash shows.
         o.AddComponent<Camera>();
         auto* t = o.AddComponent<TweenFieldOfView>();
         t->from = 60;
         t->to = 35;
         return t;
       },
       [](GameObject& o) { return Sig(o.GetComponent<Camera>()->fieldOfView); }, Sig(47.5f),
       Sig(35.f)},
  };
}

TEST(Tween, EachKindPassesHalfwayAndEndsExactlyOnTargetAtItsDuration) {
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    Headless h;
    GameObject* o = nullptr;
    Tweener* t = nullptr;
    int finished = 0;
    h.LoadScene("S", [&](Engine& e) {
      o = e.CreateObject("Mover");
      // Differs from the position tween's `from` of zero, so a write made while the scene loads
      // would show.
      o->transform().SetLocalPosition({9, 9, 9});
      t = k.add(*o);
      t->duration = 1.f;
      t->onFinished.push_back([&] { ++finished; });
    });
    // Started as the scene woke, after that frame's tween phase.
    EXPECT_EQ(o->transform().localPosition(), Vec3(9, 9, 9));
    h.StepFrames(kTweenSecond / 2);
    EXPECT_LT(Gap(k.read(*o), k.half), 1e-4f);
    // 30 + 29 frames stop at 59/60 of the run. The smallest gap left then is that of scale, about
    // 2.06 / 60 = 0.034, well above the 1e-3 checked below.
    h.StepFrames(kTweenSecond / 2 - 1);
    EXPECT_TRUE(t->enabled());
    EXPECT_GT(Gap(k.read(*o), k.end), 1e-3f) << "one frame early";
    h.StepFrames(1);
    EXPECT_EQ(k.read(*o), k.end);  // exactly, not merely close
    EXPECT_FALSE(t->enabled());
    EXPECT_TRUE(t->finished());
    EXPECT_EQ(finished, 1);
    // A finished tween must neither write again nor report a second time.
    h.StepFrames(kTweenSecond);
    EXPECT_EQ(k.read(*o), k.end);
    EXPECT_EQ(finished, 1);
  }
}

struct TimeScaleCase {
  float timeScale;
  int frames;
  float expectedX;  // tween from 0 to 10 over 1 s
};

// Progress is scale times frames over 60, capped at 1: scale 2 for 15 frames gives 0.5, so x is 5.
// The cases rely on a default duration of 1 s and a default `from` of zero.
TEST(Tween, RunsOnGameTimeSoTimeScaleZeroFreezesAndAHalfStretches) {
  const std::vector<TimeScaleCase> cases = {
      {1.f, kTweenSecond / 2, 5.f}, {1.f, kTweenSecond, 10.f},      {0.f, 3 * kTweenSecond, 0.f},
      {0.5f, kTweenSecond, 5.f},    {0.5f, 2 * kTweenSecond, 10.f}, {2.f, kTweenSecond / 4, 5.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << ", frames " << c.frames);
    Headless h;
    TweenPosition* t = Mover(h, [](TweenPosition& tween) { tween.to = {10, 0, 0}; });
    h.engine().Time().SetTimeScale(c.timeScale);
    h.StepFrames(c.frames);
    EXPECT_NEAR(t->transform().localPosition().x, c.expectedX, 1e-4f);
  }
}

TEST(Tween, DelayLeavesThePropertyAloneThenRunsTheFullDuration) {
  Headless h;
  TweenPosition* t = Mover(h, {-1, 0, 0}, [](TweenPosition& tween) {
    tween.from = {0, 0, 0};
    tween.to = {10, 0, 0};
    tween.delay = 0.5f;
  });
  h.StepFrames(kTweenSecond / 4);
  // Still at -1 and not at `from`: nothing is written during the delay, not even the start value.
  EXPECT_EQ(t->transform().localPosition().x, -1.f);
  h.StepFrames(kTweenSecond / 4 + kTweenSecond / 2);  // 1 s in: half of the tween
  EXPECT_NEAR(t->transform().localPosition().x, 5.f, 1e-4f);
  // Delay and duration add up, so the end comes at 1.5 s, which is 90 frames.
  h.StepFrames(kTweenSecond / 2);
  EXPECT_EQ(t->transform().localPosition().x, 10.f);
  EXPECT_FALSE(t->enabled());
}

TEST(Tween, WorldSpacePositionIgnoresTheParent) {
  Headless h;
  GameObject* child = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* parent = e.CreateObject("Parent");
    parent->transform().SetPosition({100, 0, 0});
    child = e.CreateObject("Child", parent);
    auto* local = child->AddComponent<TweenPosition>();
    local->to = {1, 0, 0};
    // Only one position tween may drive an object, so the local one is switched off and leaves the
    // world-space one to run.
    local->SetEnabled(false);
    auto* world = child->AddComponent<TweenPosition>();
    world->worldSpace = true;
    world->from = {0, 0, 0};
    world->to = {4, 0, 0};
  });
  h.StepFrames(kTweenSecond);
  EXPECT_EQ(child->transform().position(), Vec3(4, 0, 0));
  // The parent stands at x = 100, so world 4 is local 4 - 100 = -96.
  EXPECT_NEAR(child->transform().localPosition().x, -96.f, 1e-4f);
}

TEST(Tween, EasingShapesProgressButKeepsTheEnds) {
  struct EaseCase {
    Ease ease;
    float at, expected;
  };
  // The midway values follow t squared for EaseIn, its mirror for EaseOut and 3t^2 - 2t^3 for
  // EaseInOut: at 0.25 that is 0.1875 - 0.03125 = 0.15625. The last two rows need clamping to 0..1
  // first; unclamped, EaseIn at -1 would give 1 and EaseOut at 2 would give 0.
  const std::vector<EaseCase> cases = {
      {Ease::Linear, 0.25f, 0.25f},       {Ease::EaseIn, 0.5f, 0.25f},
      {Ease::EaseOut, 0.5f, 0.75f},       {Ease::EaseInOut, 0.5f, 0.5f},
      {Ease::EaseInOut, 0.25f, 0.15625f}, {Ease::EaseIn, -1.f, 0.f},
      {Ease::EaseOut, 2.f, 1.f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(ApplyEase(c.ease, c.at), c.expected)
        << "ease " << static_cast<int>(c.ease) << " at " << c.at;
  // Exact equality matters here: an end value slightly off 1 would keep an eased tween from
  // landing on its target.
  for (Ease e : {Ease::Linear, Ease::EaseIn, Ease::EaseOut, Ease::EaseInOut}) {
    EXPECT_EQ(ApplyEase(e, 0.f), 0.f);
    EXPECT_EQ(ApplyEase(e, 1.f), 1.f);
  }

  Headless h;
  TweenScale* t = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    t = e.CreateObject("Pulse")->AddComponent<TweenScale>();
    t->from = Vec3{0.f};
    t->to = Vec3{4.f};
    t->ease = Ease::EaseIn;
  });
  // EaseIn turns 0.5 into 0.25, and 0.25 * 4 = 1; a linear run would read 2 here.
  h.StepFrames(kTweenSecond / 2);
  EXPECT_NEAR(t->transform().localScale().x, 1.f, 1e-4f);
}

TEST(Tween, RepeatingStylesKeepGoing) {
  struct StyleCase {
    TweenStyle style;
    int frames;
    float expectedX;  // 0 to 8 over 1 s
  };
  // Loop keeps the fraction of the elapsed time: 1.25 s gives 0.25 * 8 = 2. PingPong runs
  // backwards in each second pass: 1.25 s is 0.25 into the way back, so 0.75 * 8 = 6, while 2.25 s
  // is going forward again and gives 2.
  const std::vector<StyleCase> cases = {
      {TweenStyle::Loop, kTweenSecond + kTweenSecond / 4, 2.f},
      {TweenStyle::Loop, 3 * kTweenSecond + kTweenSecond / 2, 4.f},
      {TweenStyle::PingPong, kTweenSecond + kTweenSecond / 4, 6.f},
      {TweenStyle::PingPong, 2 * kTweenSecond + kTweenSecond / 4, 2.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "style " << static_cast<int>(c.style) << " frames " << c.frames);
    Headless h;
    int finished = 0;
    TweenPosition* t = Mover(h, [&](TweenPosition& tween) {
      tween.to = {8, 0, 0};
      tween.style = c.style;
      tween.onFinished.push_back([&] { ++finished; });
    });
    h.StepFrames(c.frames);
    EXPECT_NEAR(t->transform().localPosition().x, c.expectedX, 1e-3f);
    // Repeating styles have no last frame, so passing an end neither disables the tween nor
    // reports a finish.
    EXPECT_TRUE(t->enabled());
    EXPECT_EQ(finished, 0);
  }
}

TEST(Tween, DisabledOrInactiveTweensDoNotMove) {
  Headless h;
  TweenPosition* disabled = nullptr;
  TweenPosition* asleep = nullptr;
  GameObject* sleeper = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    disabled = e.CreateObject("Off")->AddComponent<TweenPosition>();
    disabled->to = {5, 0, 0};
    disabled->SetEnabled(false);
    // Here the tween itself is enabled and only its object is inactive, the second way a tween can
    // be held.
    sleeper = e.CreateObject("Sleeper", nullptr, /*active=*/false);
    asleep = sleeper->AddComponent<TweenPosition>();
    asleep->to = {5, 0, 0};
  });
  h.StepFrames(2 * kTweenSecond);
  EXPECT_EQ(disabled->transform().localPosition(), Vec3(0.f));
  EXPECT_EQ(asleep->transform().localPosition(), Vec3(0.f));

  // Activation starts it then, not as if it had been running all along.
  sleeper->SetActive(true);
  // Half a second after waking gives 2.5; had the two seconds asleep counted, x would already be
  // 5.
  h.StepFrames(kTweenSecond / 2);
  EXPECT_NEAR(asleep->transform().localPosition().x, 2.5f, 1e-4f);
}

TEST(Tween, EnablingRestartsFromFromUnlessToldToResume) {
  for (bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restartOnEnable" : "resume");
    Headless h;
    TweenPosition* t = Mover(h, [&](TweenPosition& tween) {
      tween.to = {10, 0, 0};
      tween.restartOnEnable = restart;
    });
    h.StepFrames(kTweenSecond / 2);
    t->SetEnabled(false);
    // The disabled second must not count. Resuming goes on from 0.5 s to 0.75 s and x = 7.5;
    // restarting is at 0.25 s and x = 2.5.
    h.StepFrames(kTweenSecond);
    EXPECT_NEAR(t->transform().localPosition().x, 5.f, 1e-4f);
    t->SetEnabled(true);
    h.StepFrames(kTweenSecond / 4);
    EXPECT_NEAR(t->transform().localPosition().x, restart ? 2.5f : 7.5f, 1e-4f);
  }
}

TEST(Tween, BeginTwiceTheNewestTargetDrivesAndTheObjectKeepsOneTween) {
  Headless h;
  GameObject* cam = nullptr;
  h.LoadScene("S", [&](Engine& e) { cam = e.CreateObject("Camera"); });
  // No tween exists yet, so this call adds one and starts it from where the object stands.
  TweenPosition* first = TweenPosition::Begin(*cam, 1.f, {10, 0, 0});
  int firstDone = 0;
  first->onFinished.push_back([&] { ++firstDone; });
  h.StepFrames(kTweenSecond / 2);
  EXPECT_NEAR(cam->transform().localPosition().x, 5.f, 1e-4f);

  TweenPosition* second = TweenPosition::Begin(*cam, 1.f, {5, 10, 0});
  EXPECT_EQ(second, first) << "the object's tween is reused";
  EXPECT_EQ(cam->GetComponents<TweenPosition>().size(), 1u);
  EXPECT_EQ(cam->GetComponent<TweenPosition>()->to, Vec3(5, 10, 0));
  EXPECT_EQ(firstDone, 0) << "a superseded move is not reported as finished";
  // From where the first move had got to, towards the new target.
  h.StepFrames(kTweenSecond / 2);
  EXPECT_NEAR(cam->transform().localPosition().x, 5.f, 1e-4f);
  EXPECT_NEAR(cam->transform().localPosition().y, 5.f, 1e-4f);
  h.StepFrames(kTweenSecond / 2);
  EXPECT_EQ(cam->transform().localPosition(), Vec3(5, 10, 0));
  // The reused tween keeps its callback list, so a callback added for the first move fires when
  // the second one ends.
  EXPECT_EQ(firstDone, 1);
}

TEST(Tween, BeginHonoursAFromSetRightAfterIt) {
  Headless h;
  GameObject* cam = nullptr;
  h.LoadScene("S", [&](Engine& e) { cam = e.CreateObject("Camera"); });
  cam->transform().SetLocalEulerAngles({0, 90, 0});
  TweenRotation* rot = TweenRotation::Begin(*cam, 2.f, {0, 180, 0});
  // Begin took 90 from the object; a `from` written before the next frame replaces it. One frame
  // of a 2 s turn is 1/120 of the way from 100 to 180, so y reads about 100.67 instead of 90.75.
  rot->from = {0, 100, 0};
  h.StepFrames(1);
  EXPECT_NEAR(cam->transform().localEulerAngles().y, 100.f + 80.f / 120.f, 1e-3f);
  h.StepFrames(2 * kTweenSecond);
  EXPECT_EQ(cam->transform().localRotation(), Euler(0, 180, 0));
}

TEST(Tween, StartingOneTweenOfAKindStopsTheOtherOnTheObject) {
  Headless h;
  TweenPosition* older = nullptr;
  TweenPosition* newer = nullptr;
  TweenScale* otherKind = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* o = e.CreateObject("Mover");
    older = o->AddComponent<TweenPosition>();
    older->to = {-10, 0, 0};
    older->duration = 4.f;
    newer = o->AddComponent<TweenPosition>();
    newer->to = {10, 0, 0};
    // Held back at build so that `older` is the one running when `newer` takes over.
    newer->SetEnabled(false);
    otherKind = o->AddComponent<TweenScale>();
    otherKind->to = Vec3{2.f};
  });
  h.StepFrames(kTweenSecond / 2);
  newer->SetEnabled(true);
  // Checked before any frame is stepped: enabling one tween disables the other at once.
  EXPECT_FALSE(older->enabled());
  EXPECT_TRUE(otherKind->enabled()) << "a tween of another property keeps running";
  h.StepFrames(kTweenSecond);
  EXPECT_EQ(newer->transform().localPosition(), Vec3(10, 0, 0));
  // Longer than the 4 s run of `older`, which would have pulled the object towards -10 if it were
  // still going.
  h.StepFrames(4 * kTweenSecond);
  EXPECT_EQ(newer->transform().localPosition(), Vec3(10, 0, 0));
}

TEST(Tween, SetTargetMidwayHeadsThereFromHereOverTheFullDuration) {
  Headless h;
  TweenPosition* t = Mover(h, [](TweenPosition& tween) {
    tween.to = {10, 0, 0};
    tween.duration = 2.f;
    tween.delay = 1.f;  // waited once, not again on a retarget
  });
  // One second of delay and one of movement, which is half of the 2 s duration.
  h.StepFrames(2 * kTweenSecond);
  ASSERT_NEAR(t->transform().localPosition().x, 5.f, 1e-4f);
  t->SetTarget({5, 10, 0});
  // Retargeting rewrites `from` with the current value, which avoids a jump back to the old start.
  EXPECT_EQ(t->from, Vec3(t->transform().localPosition()));
  // Half of a fresh 2 s run: y goes from 0 to 5. Waiting out the delay again would leave y at 0
  // here.
  h.StepFrames(kTweenSecond);
  EXPECT_NEAR(t->transform().localPosition().x, 5.f, 1e-4f);
  EXPECT_NEAR(t->transform().localPosition().y, 5.f, 1e-4f);
  h.StepFrames(kTweenSecond);
  EXPECT_EQ(t->transform().localPosition(), Vec3(5, 10, 0));
  EXPECT_FALSE(t->enabled());
}

TEST(Tween, SetTargetOnADisabledTweenWaitsForEnabling) {
  Headless h;
  TweenPosition* t = Mover(h, {1, 1, 1}, [](TweenPosition& tween) { tween.SetEnabled(false); });
  // Sets the target without enabling the tween, which is why the object has not moved a second
  // later.
  t->SetTarget({3, 1, 1});
  h.StepFrames(kTweenSecond);
  EXPECT_EQ(t->transform().localPosition(), Vec3(1, 1, 1));
  t->SetEnabled(true);
  h.StepFrames(kTweenSecond / 2);
  // Halfway from the object's own 1 to 3 is 2; starting from a `from` of zero would give 1.5.
  EXPECT_NEAR(t->transform().localPosition().x, 2.f, 1e-4f);
}

TEST(Tween, RotationTakenFromTheObjectTurnsTheShortWay) {
  Headless h;
  GameObject* cam = nullptr;
  h.LoadScene("S", [&](Engine& e) { cam = e.CreateObject("Camera"); });
  cam->transform().SetLocalEulerAngles({0, -10, 0});  // reads back as 350
  auto* t = cam->AddComponent<TweenRotation>();
  // The start is read from the object as 350, and blending 350 to 10 as plain numbers would pass
  // through 180. Going the short way, the halfway point is 0, which is the identity checked below.
  t->SetTarget({0, 10, 0});
  h.StepFrames(kTweenSecond / 2);
  EXPECT_LT(Angle(cam->transform().localRotation(), kIdentity), 0.01f);
  h.StepFrames(kTweenSecond / 2);
  EXPECT_EQ(cam->transform().localRotation(), Euler(0, 10, 0));

  TweenRotation::Begin(*cam, 1.f, {0, -20, 0});  // from 10 down to -20: 30 degrees, not 330
  // A third of the 30 degree turn is 10 degrees, which takes the object from 10 to 0.
  h.StepFrames(kTweenSecond / 3);
  EXPECT_NEAR(Angle(cam->transform().localRotation(), Euler(0, 0, 0)), 0.f, 0.01f);
}

TEST(Tween, FinishedCallbacksMayChainAndAFailingOneDoesNotStopTheRest) {
  Headless h;
  GameObject* o = nullptr;
  int after = 0;
  h.LoadScene("S", [&](Engine& e) {
    o = e.CreateObject("Mover");
    auto* t = o->AddComponent<TweenPosition>();
    t->to = {1, 0, 0};
    // Placed first so that its exception would cut off the callback below if it were not caught
    // per callback.
    t->onFinished.push_back([] { throw std::runtime_error("boom"); });
    t->onFinished.push_back([&, o] {
      ++after;
      TweenPosition::Begin(*o, 1.f, {1, 5, 0});  // the same tween again, from its own callback
    });
  });
  h.StepFrames(kTweenSecond);
  EXPECT_EQ(after, 1);
  // The same failure is looked up by the exception's text and by the tween and object it came
  // from, so the log line has to carry both.
  EXPECT_EQ(h.log().Count("boom", spdlog::level::err), 1);
  EXPECT_EQ(h.log().Count("TweenPosition.onFinished on 'Mover'", spdlog::level::err), 1);
  // The run begun inside the callback must survive the end of the one that called it; disabling
  // the tween after its callbacks would kill the chain.
  EXPECT_TRUE(o->GetComponent<TweenPosition>()->enabled());
  h.StepFrames(kTweenSecond);
  EXPECT_EQ(o->transform().localPosition(), Vec3(1, 5, 0));
  EXPECT_EQ(after, 2);  // the chained run finished through the same list
}

TEST(Tween, BadSettingsWarnAndNeverCrash) {
  Headless h;
  TweenFieldOfView* noCamera = nullptr;
  TweenPosition* negative = nullptr;
  TweenScale* zeroLoop = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    noCamera = e.CreateObject("NoCamera")->AddComponent<TweenFieldOfView>();
    // A tween with no Camera still counts its time and ends, so code waiting for it is not left
    // hanging.
    noCamera->to = 30.f;
    negative = e.CreateObject("Negative")->AddComponent<TweenPosition>();
    negative->to = {3, 0, 0};
    // Ends on the target despite the negative duration, with the value named in the warning.
    negative->duration = -1.f;
    zeroLoop = e.CreateObject("ZeroLoop")->AddComponent<TweenScale>();
    zeroLoop->to = Vec3{2.f};
    // Repeating with no duration leaves no fraction of a pass to work out; the scale rests at `to`
    // and the tween stays enabled, as a repeating one does.
    zeroLoop->duration = 0.f;
    zeroLoop->style = TweenStyle::PingPong;
  });
  h.StepFrames(kTweenSecond * 2);
  // Counted after 120 frames, so the warning is given once and not on each frame.
  EXPECT_EQ(h.log().Count("has no Camera", spdlog::level::warn), 1);
  EXPECT_FALSE(noCamera->enabled());  // it still runs its course
  EXPECT_EQ(negative->transform().localPosition(), Vec3(3, 0, 0));
  EXPECT_EQ(h.log().Count("duration -1", spdlog::level::warn), 1);
  EXPECT_EQ(zeroLoop->transform().localScale(), Vec3(2.f));
  EXPECT_TRUE(zeroLoop->enabled());
}

TEST(Tween, AnInstantiatedCopyRunsOnItsOwn) {
  Headless h;
  GameObject* original = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    original = e.CreateObject("Orig");
    auto* t = original->AddComponent<TweenPosition>();
    t->to = {10, 0, 0};
    t->duration = 2.f;
  });
  h.StepFrames(kTweenSecond);
  // Taken while the original is halfway, at x = 5, so a copy that carried on the same run would be
  // easy to tell from one that starts over.
  GameObject* copy = h.engine().Instantiate(*original);
  // Disabling the original must not reach the copy: the two share no running state.
  original->GetComponent<TweenPosition>()->SetEnabled(false);
  h.StepFrames(kTweenSecond / 2);
  EXPECT_NEAR(original->transform().localPosition().x, 5.f, 1e-4f);
  // The copy started over from `from` when it woke.
  EXPECT_NEAR(copy->transform().localPosition().x, 2.5f, 1e-4f);
  // The reverse check: destroying the copy leaves the original resting, still disabled, at 5.
  h.engine().Destroy(copy);
  h.StepFrames(kTweenSecond * 3);
  EXPECT_NEAR(original->transform().localPosition().x, 5.f, 1e-4f);
}

}  // namespace
}  // namespace gp::test
