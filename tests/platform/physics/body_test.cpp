/*
 * Checks how a Rigidbody moves under gravity, forces, drag, constraints, direct placement and bad
 * input, and what it dumps of its settings. Most tests build a lone crate with OneBody, set it up,
 * run a number of fixed steps with StepPhysics and compare the outcome with a value worked out by
 * hand. Forces that must act inside a step go through Pusher, whose FixedUpdate calls the test's
 * action. Expected positions follow the stepwise integration, velocity first and then position, so
 * they differ slightly from the continuous formulas.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "tests/platform/physics/physics_fixture.h"

namespace gp::test {
namespace {

// Seconds per physics step as the expected values assume it. It does not set the engine's step, so
// the two have to agree.
constexpr float kStep = 0.02f;

// Applies `action` to the body in its first FixedUpdate only, or in every one when `always`.
class Pusher : public Component {
  GP_COMPONENT(Pusher)

 public:
  std::function<void(Rigidbody&)> action;
  bool always = false;
  int pushes = 0;
  void FixedUpdate() override {
    // An unset action returns before the count goes up, so an action assigned after some steps
    // have run still gets its one push.
    if (!action || (!always && pushes > 0)) return;
    ++pushes;
    // The result is dereferenced unchecked, so the object needs a Rigidbody beside its Pusher.
    action(*GetComponent<Rigidbody>());
  }
};

// Borrowed pointers to objects of the loaded scene, usable only while the Headless that built it
// is alive.
struct BodyScene {
  GameObject* object = nullptr;
  Rigidbody* body = nullptr;
  Pusher* pusher = nullptr;
};

// Builds a dynamic 0.5 m crate with nothing beneath it, so no contact disturbs the motion being
// measured. The Pusher does nothing until a test gives it an action.
BodyScene OneBody(Headless& h, bool gravity, float mass = 1.f, Vec3 at = {0.f, 10.f, 0.f}) {
  BodyScene s;
  h.LoadScene("S", [&](Engine& e) {
    s.object = Spawn(e, "Crate", at);
    AddBox(s.object, Vec3(0.5f));
    s.body = AddBody(s.object, false, gravity, mass);
    s.pusher = s.object->AddComponent<Pusher>();
  });
  return s;
}

TEST(Body, FallsUnderGravity) {
  Headless h;
  BodyScene s = OneBody(h, /*gravity=*/true);
  StepPhysics(h, 50);
  const float t = 50 * kStep;
  // Each step adds g·dt to the velocity, then moves by it: the drop runs ahead of ½gt² by
  // ½g·t·dt.
  const float drop = 10.f - s.object->transform().position().y;
  // With t = 1 s, ½gt² is 4.905 m and the lead is 0.0981 m, giving a drop of about 5.003 m. The
  // tolerance is that lead plus 1 mm, so the exact stepwise result just fits.
  EXPECT_NEAR(drop, 0.5f * 9.81f * t * t, 0.5f * 9.81f * t * kStep + 1e-3f);
  EXPECT_NEAR(s.body->velocity().y, -9.81f * t, 1e-3f);
  EXPECT_NEAR(s.object->transform().position().x, 0.f, 1e-6f);
}

TEST(Body, WorldGravityCanChangeAndABodyCanOptOut) {
  Headless h;
  BodyScene s = OneBody(h, true);
  World(h).SetGravity({0.f, -1.f, 0.f});
  StepPhysics(h, 50);
  // 50 steps of 0.02 s at 1 m/s² add up to 1 m/s.
  EXPECT_NEAR(s.body->velocity().y, -1.f, 1e-4f);
  s.body->SetUseGravity(false);
  StepPhysics(h, 50);
  EXPECT_NEAR(s.body->velocity().y, -1.f, 1e-4f);  // no more pull, still coasting
}

TEST(Body, ConstantForceObeysNewtonsSecondLaw) {
  Headless h;
  BodyScene s = OneBody(h, false, /*mass=*/2.f);
  s.pusher->always = true;
  s.pusher->action = [](Rigidbody& rb) { rb.AddForce({10.f, 0.f, 0.f}); };
  StepPhysics(h, 50);  // one second
  EXPECT_NEAR(s.body->velocity().x, 10.f / 2.f * 1.f, 1e-3f);
  // The acceleration is 10 / 2 = 5 m/s². The continuous path is 2.5 m, and moving after each
  // velocity update adds 0.05 m, so 2.55 m is expected.
  EXPECT_NEAR(s.object->transform().position().x, 0.5f * 5.f * 1.f + 0.5f * 5.f * kStep, 1e-3f);
}

// The same push of 10 in each mode, once, on a 2 kg body.
TEST(Body, ForceModesScaleByMassAndTime) {
  struct Case {
    ForceMode mode;
    float expectedVelocity;
  };
  // Force and Impulse divide by the mass; Force and Acceleration multiply by the step. In order
  // the speeds are 0.1, 0.2, 5 and 10 m/s.
  const std::vector<Case> cases = {
      {ForceMode::Force, 10.f / 2.f * kStep},
      {ForceMode::Acceleration, 10.f * kStep},
      {ForceMode::Impulse, 10.f / 2.f},
      {ForceMode::VelocityChange, 10.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Headless h;
    BodyScene s = OneBody(h, false, 2.f);
    s.pusher->action = [&](Rigidbody& rb) { rb.AddForce({0.f, 0.f, 10.f}, c.mode); };
    // Running past the first step also shows that a push is not applied again and that the speed
    // then holds.
    StepPhysics(h, 5);
    EXPECT_NEAR(s.body->velocity().z, c.expectedVelocity, 1e-4f);
  }
}

TEST(Body, TorqueModesSpinTheBody) {
  struct Case {
    ForceMode mode;
    float expectedSpin;  // rad/s about y, for a 1 kg cube of 0.5 m (I = m·s²/6)
  };
  // This comes to about 0.0417 kg·m², so a torque impulse of 0.1 gives 2.4 rad/s, and a torque of
  // 0.1 held for one step gives 0.048 rad/s.
  const float inertia = 1.f * 0.5f * 0.5f / 6.f;
  const std::vector<Case> cases = {
      {ForceMode::Force, 0.1f / inertia * kStep},
      {ForceMode::Acceleration, 1.f * kStep},
      {ForceMode::Impulse, 0.1f / inertia},
      {ForceMode::VelocityChange, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Headless h;
    BodyScene s = OneBody(h, false, 1.f);
    // The expected spins have no damping term, so angular drag must be off during the three steps.
    s.body->SetAngularDrag(0.f);
    // The modes that divide by the small inertia get a smaller amount; an impulse of 1 would spin
    // the cube at 24 rad/s.
    const float amount = c.mode == ForceMode::Force || c.mode == ForceMode::Impulse ? 0.1f : 1.f;
    s.pusher->action = [&](Rigidbody& rb) { rb.AddTorque({0.f, amount, 0.f}, c.mode); };
    StepPhysics(h, 3);
    EXPECT_NEAR(s.body->angularVelocity().y, c.expectedSpin, 1e-3f * (1.f + c.expectedSpin));
  }
}

TEST(Body, DragSlowsEachStep) {
  Headless h;
  BodyScene s = OneBody(h, false);
  s.body->SetDrag(2.f);
  s.body->SetVelocity({3.f, 0.f, 0.f});
  StepPhysics(h, 10);
  // Each step divides the speed by 1 + 2 · 0.02 = 1.04, which leaves about 2.027 m/s after ten.
  // The exponential decay 3·e^-0.4 gives about 2.011, too far off for this tolerance.
  EXPECT_NEAR(s.body->velocity().x, 3.f / std::pow(1.f + 2.f * kStep, 10.f), 1e-4f);
}

TEST(Body, FrozenAxesHoldStill) {
  Headless h;
  BodyScene s = OneBody(h, true);
  // Gravity pulls on the frozen y axis and the pusher's torque on the frozen rotation, so both
  // locks are put to the test. The x axis stays free: 20 steps at 1 m/s cover about 0.4 m, well
  // past the 0.3 checked below.
  s.body->SetConstraints(kFreezePositionY | kFreezeRotation);
  s.pusher->action = [](Rigidbody& rb) {
    rb.AddForce({1.f, 0.f, 0.f}, ForceMode::VelocityChange);
    rb.AddTorque({0.f, 0.f, 5.f}, ForceMode::VelocityChange);
  };
  StepPhysics(h, 20);
  EXPECT_NEAR(s.object->transform().position().y, 10.f, 1e-5f);
  EXPECT_GT(s.object->transform().position().x, 0.3f);
  EXPECT_LT(Angle(s.object->transform().rotation(), kIdentity), 1e-3f);
}

TEST(Body, MovingTheTransformPlacesADynamicBody) {
  Headless h;
  BodyScene s = OneBody(h, false);
  s.body->SetVelocity({1.f, 0.f, 0.f});
  StepPhysics(h, 10);
  s.object->transform().SetPosition({-5.f, 0.f, 0.f});
  StepPhysics(h, 10);
  // Placed at -5, it kept its velocity: 10 more steps of 0.02 m.
  EXPECT_NEAR(s.object->transform().position().x, -5.f + 0.2f, 1e-4f);
  // The body is placed at 7 in the next step and still moves on by its own 1 m/s · 0.02 s, hence
  // 7.02.
  s.body->MovePosition({7.f, 0.f, 0.f});
  StepPhysics(h, 1);
  EXPECT_NEAR(s.object->transform().position().x, 7.02f, 1e-4f);
}

TEST(Body, KinematicBodyFollowsItsTransformAndIgnoresForces) {
  Headless h;
  BodyScene s;
  h.LoadScene("S", [&](Engine& e) {
    s.object = Spawn(e, "Lift", Vec3(0.f));
    AddBox(s.object, Vec3(1.f));
    s.body = AddBody(s.object, /*kinematic=*/true);
    s.object->AddComponent<Mover>()->velocity = {0.f, 1.f, 0.f};
  });
  // If this took effect, the lift would race off along z at 100 m/s; z has to stay at 0.
  s.body->AddForce({0.f, 0.f, 100.f}, ForceMode::VelocityChange);
  StepPhysics(h, 25);
  EXPECT_NEAR(s.object->transform().position().y, 0.5f, 1e-4f);
  EXPECT_NEAR(s.object->transform().position().z, 0.f, 1e-6f);
  // Nobody set this velocity on the body: it comes from the Mover shifting the transform by 0.02 m
  // a step.
  EXPECT_NEAR(s.body->velocity().y, 1.f, 1e-3f);
  // Let go, it falls from rest.
  s.object->GetComponent<Mover>()->velocity = Vec3(0.f);
  // The Mover is stopped first, because it would otherwise go on writing the position of a body
  // that now falls by itself.
  s.body->SetIsKinematic(false);
  StepPhysics(h, 10);
  // Ten steps of gravity give -1.962 m/s, so none of the 1 m/s upward motion is carried over.
  EXPECT_NEAR(s.body->velocity().y, -9.81f * 10 * kStep, 1e-3f);
}

TEST(Body, DynamicBodyPushesAnotherAndAKinematicWallStopsIt) {
  Headless h;
  GameObject* ball = nullptr;
  GameObject* wall = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    ball = Spawn(e, "Ball", {0.f, 0.f, 0.f});
    AddSphere(ball, 0.5f);
    AddBody(ball, false, false)->SetVelocity({5.f, 0.f, 0.f});
    wall = Spawn(e, "Wall", {3.f, 0.f, 0.f});
    AddBox(wall, {1.f, 4.f, 4.f});
    AddBody(wall, /*kinematic=*/true);
  });
  StepPhysics(h, 50);
  // The wall's near face is at 3 - 0.5 = 2.5, so a ball of radius 0.5 stops with its centre near
  // 2.0, with 0.05 m of slack. Unhindered it would have reached 5.
  EXPECT_LT(ball->transform().position().x, 2.5f - 0.5f + 0.05f);
  EXPECT_NEAR(wall->transform().position().x, 3.f, 1e-6f);
}

TEST(Body, DisablingAndReenablingKeepsTheMotion) {
  Headless h;
  BodyScene s = OneBody(h, false);
  s.body->SetVelocity({2.f, 0.f, 0.f});
  StepPhysics(h, 5);
  s.body->SetEnabled(false);
  const Vec3 held = s.object->transform().position();
  StepPhysics(h, 5);
  EXPECT_EQ(s.object->transform().position(), held);  // a collider alone does not move
  // The velocity stays readable while the body is disabled, and motion resumes from it afterwards.
  EXPECT_NEAR(s.body->velocity().x, 2.f, 1e-5f);
  s.body->SetEnabled(true);
  StepPhysics(h, 5);
  EXPECT_NEAR(s.object->transform().position().x, held.x + 5 * 2.f * kStep, 1e-4f);
  // Enabling again must not register the body a second time.
  EXPECT_EQ(World(h).bodyCount(), 1u);
}

TEST(Body, InstantiatedCopyStartsAtRestWithTheSameSettings) {
  Headless h;
  BodyScene s = OneBody(h, false, 3.f);
  s.body->SetVelocity({1.f, 0.f, 0.f});
  StepPhysics(h, 2);
  GameObject* copy = h.engine().Instantiate(*s.object, Vec3(0.f, 0.f, 5.f));
  auto* rb = copy->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass(), 3.f);
  EXPECT_FALSE(rb->useGravity());
  StepPhysics(h, 5);
  EXPECT_NEAR(copy->transform().position().z, 5.f, 1e-6f);
  // The original drifts along x at 1 m/s. A copy that had inherited this would be 0.1 m away after
  // five steps.
  EXPECT_NEAR(copy->transform().position().x, 0.f, 1e-6f);
  EXPECT_EQ(World(h).bodyCount(), 2u);
  EXPECT_EQ(World(h).colliderCount(), 2u);
}

// Bad values are refused with a warning and change nothing.
TEST(Body, BadSettingsAreRefusedAndKeepTheOldValue) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> apply;
    // Runs after two physics steps, so it also catches a bad value that takes effect only once the
    // world is simulated.
    std::function<bool(GameObject&)> unchanged;
    const char* warning;
  };
  // NaN never equals anything, so had one been stored, the equality checks below would fail.
  const float nan = std::nanf("");
  const std::vector<Case> cases = {
      {"zero mass", [](GameObject& o) { o.GetComponent<Rigidbody>()->SetMass(0.f); },
       [](GameObject& o) { return o.GetComponent<Rigidbody>()->mass() == 1.f; }, "mass"},
      {"negative drag", [](GameObject& o) { o.GetComponent<Rigidbody>()->SetDrag(-1.f); },
       [](GameObject& o) { return o.GetComponent<Rigidbody>()->drag() == 0.f; }, "drag"},
      {"nan force",
       [nan](GameObject& o) {
         o.GetComponent<Rigidbody>()->AddForce({nan, 0.f, 0.f});
       },
       [](GameObject& o) { return o.GetComponent<Rigidbody>()->velocity() == Vec3(0.f); }, "force"},
      {"nan velocity",
       [nan](GameObject& o) {
         o.GetComponent<Rigidbody>()->SetVelocity({0.f, nan, 0.f});
       },
       [](GameObject& o) { return o.GetComponent<Rigidbody>()->velocity() == Vec3(0.f); },
       "velocity"},
      {"nan box size",
       [nan](GameObject& o) {
         o.GetComponent<BoxCollider>()->SetSize({1.f, nan, 1.f});
       },
       [](GameObject& o) { return o.GetComponent<BoxCollider>()->size() == Vec3(0.5f); }, "size"},
      {"nan center",
       [nan](GameObject& o) {
         o.GetComponent<BoxCollider>()->SetCenter({nan, 0.f, 0.f});
       },
       [](GameObject& o) { return o.GetComponent<BoxCollider>()->center() == Vec3(0.f); },
       "center"},
      {"zero rotation target",
       [](GameObject& o) { o.GetComponent<Rigidbody>()->MoveRotation(Quat(0.f, 0.f, 0.f, 0.f)); },
       [](GameObject& o) { return o.transform().rotation() == kIdentity; }, "MoveRotation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    // Gravity is off because several cases expect a velocity of exactly zero after stepping.
    BodyScene s = OneBody(h, false);
    // Drops whatever building the scene logged, so the count below covers the bad call and the
    // steps after it.
    h.log().Clear();
    c.apply(*s.object);
    StepPhysics(h, 2);
    EXPECT_TRUE(c.unchanged(*s.object));
    EXPECT_EQ(h.log().Count(c.warning, spdlog::level::warn), 1);
  }
}

// A transform gone bad (not finite) must not reach the simulation or crash it.
TEST(Body, NonFiniteTransformIsHeldBack) {
  Headless h;
  BodyScene s = OneBody(h, true);
  GameObject* wall = Spawn(h.engine(), "Wall", {0.f, 0.f, 3.f});
  AddBox(wall, Vec3(1.f));
  StepPhysics(h, 2);
  wall->transform().SetPosition({std::nanf(""), 0.f, 0.f});
  StepPhysics(h, 3);
  // Three steps see the bad position, yet the warning must come once, not once a step.
  EXPECT_EQ(h.log().Count("not finite", spdlog::level::warn), 1);
  // The wall is still where it was last seen.
  RaycastHit hit;
  EXPECT_TRUE(World(h).Raycast({0.f, 0.f, 0.f}, kForward, 10.f, &hit));
  // The wall's centre is at z = 3 and its box is 1 m deep, so a ray from the origin meets the face
  // at 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_TRUE(std::isfinite(s.object->transform().position().y));
}

TEST(Body, DumpShowsTheSettings) {
  Headless h;
  GameObject* o = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    o = Spawn(e, "Stairs", Vec3(0.f));
    AddBox(o, {1.f, 2.f, 3.f}, /*trigger=*/true)->SetCenter({0.f, 1.f, 0.f});
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->SetHeight(3.f);
    capsule->SetDirection(2);
    AddBody(o, /*kinematic=*/true, /*gravity=*/false, 4.f);
  });
  // No step is run: the dump has to reflect the setters directly. The numbers are small and whole,
  // exact as floats, so plain equality works.
  nlohmann::json box, capsule, body;
  o->GetComponent<BoxCollider>()->DumpFields(box);
  o->GetComponent<CapsuleCollider>()->DumpFields(capsule);
  o->GetComponent<Rigidbody>()->DumpFields(body);
  EXPECT_EQ(box["isTrigger"], true);
  EXPECT_EQ(box["size"], nlohmann::json::parse("[1, 2, 3]"));
  EXPECT_EQ(box["center"], nlohmann::json::parse("[0, 1, 0]"));
  EXPECT_EQ(capsule["height"], 3.f);
  EXPECT_EQ(capsule["direction"], 2);
  EXPECT_EQ(body["mass"], 4.f);
  EXPECT_EQ(body["isKinematic"], true);
  EXPECT_EQ(body["useGravity"], false);
}

}  // namespace
}  // namespace gp::test
