/*
 * Checks how the animator writes parameters from clip curves, moves its object by root motion and
 * runs the inverse kinematics pass. Apart from one test that calls RootMotion::Velocity directly,
 * the tests build an AnimRig from a controller in inline JSON, set triggers or properties, step
 * whole frames and read the result back. A rig frame lasts 1/64 s, a value floats hold exactly, so
 * frame counts turn into clip times without rounding. The order matters: a trigger set before a
 * step is taken up in that step's first frame, which also advances the state it enters. Table
 * tests build a new rig for each row, so no state carries over; only the clamping test reuses one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/log.h"
#include "tests/platform/animation/animation_rig.h"

namespace gp::test {
namespace {

// Absolute tolerance per axis, well below what one frame of motion adds: at 2 m/s that is 2/64 =
// 0.03, so a frame too many or too few still fails.
constexpr float kTol = 1e-4f;

void ExpectNear(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, kTol);
  EXPECT_NEAR(got.y, want.y, kTol);
  EXPECT_NEAR(got.z, want.z, kTol);
}

// ---------------------------------------------------------------- curves

constexpr const char* kCurves = R"({
  "name": "curves",
  "parameters": [{"name": "Attacking", "kind": "float", "default": 3},
                 {"name": "Busy", "kind": "float"},
                 {"name": "Go", "kind": "trigger"}, {"name": "Next", "kind": "trigger"},
                 {"name": "Free", "kind": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true},
     "transitions": [{"to": "Attack", "conditions": [{"parameter": "Go", "op": "if"}]},
                     {"to": "Hold1", "conditions": [{"parameter": "Next", "op": "if"}]}]},
    {"name": "Attack", "clip": {"length": 1},
     "curves": [{"parameter": "Attacking", "keys": [[0, 0], [0.25, 1], [0.75, 1], [1, 0]]},
                {"parameter": "Busy", "keys": [[0.5, 2]]}]},
    {"name": "Hold1", "clip": {"length": 1, "loop": true},
     "curves": [{"parameter": "Attacking", "keys": [[0, 1], [1, 1]]},
                {"parameter": "Busy", "keys": [[0, 0.7]]}],
     "transitions": [{"to": "Hold2", "conditions": [{"parameter": "Next", "op": "if"}],
                      "duration": 0.25}]},
    {"name": "Hold2", "clip": {"length": 1, "loop": true},
     "curves": [{"parameter": "Attacking", "keys": [[0, 1]]},
                {"parameter": "Busy", "keys": [[0, 0.7], [1, 0.7]]}],
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Free", "op": "if"}],
                      "duration": 0.25}]}
  ]
})";

// Eight frames are 0.125 s, half way up the ramp from [0, 0] to [0.25, 1], hence 0.5; 56 frames
// are 0.875 s, half way down the last ramp. Busy has a single key at 0.5 yet reads 2 both before
// and after it, because a curve holds its first and last values outside its keys.
TEST(AnimationCurves, DriveTheirParameterOverTheClipAndHoldItsEnds) {
  struct Row {
    int frames;  // after entering the 1 s Attack clip
    float attacking;
    float busy;
  };
  for (const Row& row : std::vector<Row>{{8, 0.5f, 2.f},
                                         {16, 1.f, 2.f},
                                         {40, 1.f, 2.f},
                                         {56, 0.5f, 2.f},
                                         {64, 0.f, 2.f},
                                         {100, 0.f, 2.f}}) {
    SCOPED_TRACE(row.frames);
    AnimRig rig(MakeController(kCurves));
    rig.animator->SetTrigger("Go");
    rig.h.StepFrames(row.frames);
    // Attack has no transitions and does not loop, so it is still the current state at frame 100,
    // past its end, and the curve's last value must hold.
    ASSERT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Attacking"), row.attacking);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Busy"), row.busy);
  }
}

TEST(AnimationCurves, ACurvedParameterReadsZeroInAStateWithoutACurve) {
  AnimRig rig(MakeController(kCurves));
  // Its default of 3 never shows: the default state has no curve for it.
  EXPECT_FLOAT_EQ(rig.animator->GetFloat("Attacking"), 0.f);
  // A value set by hand does not survive the next frame, since Idle has no curve for the parameter
  // and it reads 0 again. The call leaves one warning in the log.
  rig.animator->SetFloat("Attacking", 5.f);
  rig.h.StepFrames(1);
  EXPECT_FLOAT_EQ(rig.animator->GetFloat("Attacking"), 0.f);
  EXPECT_EQ(rig.h.log().Count("'Attacking' is driven by curves", spdlog::level::warn), 1);
}

// Goes from Idle to Hold1, blends to Hold2, then blends back to Idle. The two Hold states give the
// same values through different key layouts (one key against two), so the blend between them has
// to return the shared value bit for bit.
TEST(AnimationCurves, BlendBetweenStatesAndHoldExactValuesTheyShare) {
  AnimRig rig(MakeController(kCurves));
  Animator& a = *rig.animator;
  a.SetTrigger("Next");
  // Idle's transition to Hold1 names no duration. Hold1 has to be current before Next is set
  // again, as the same trigger then starts the blend to Hold2.
  rig.h.StepFrames(2);
  a.SetTrigger("Next");
  rig.h.StepFrames(3);  // part way from Hold1 to Hold2, which hold the same values
  ASSERT_TRUE(a.IsInTransition(0));
  // Exactly: "Attacking == 1" gates attacks. A weighted sum would give 0.7 a rounding error here.
  EXPECT_EQ(a.GetFloat("Attacking"), 1.f);
  EXPECT_EQ(a.GetFloat("Busy"), 0.7f);
  // The blend lasts 0.25 s, which is 16 frames: the 3 already run and these 13. Hold2 is then the
  // only state playing when Free is set.
  rig.h.StepFrames(13);
  a.SetTrigger("Free");
  rig.h.StepFrames(4);  // a quarter of the way from Hold2 (1) to Idle (no curve)
  ASSERT_TRUE(a.IsInTransition(0));
  // Idle takes part in the blend as 0, not as the parameter's default of 3, which would give 0.75
  // * 1 + 0.25 * 3 = 1.5.
  EXPECT_FLOAT_EQ(a.GetFloat("Attacking"), 0.75f);
  EXPECT_FLOAT_EQ(a.GetFloat("Busy"), 0.7f * 0.75f);
}

// ---------------------------------------------------------------- root motion

TEST(RootMotion, BlendSamplesAreExactAndInBetweenIsInverseDistanceWeighted) {
  // Built by hand, without an animator, so only the blend arithmetic is under test. Each point
  // pairs a position in parameter space with the velocity wanted there.
  RootMotion rm;
  rm.kind = RootMotion::Kind::Blend2D;
  rm.points = {{{-1.f, 0.f}, {-1.f, 0.f, 0.f}},
               {{1.f, 0.f}, {1.f, 0.f, 0.f}},
               {{0.f, 1.f}, {0.f, 0.f, 2.f}}};
  struct Row {
    Vec2 at;
    Vec3 velocity;
  };
  // The first two rows sit exactly on a sample, where the distance is 0 and a weight of 1/d² would
  // divide by zero; the sample's own velocity has to come back.
  const std::vector<Row> rows = {
      {{-1.f, 0.f}, {-1.f, 0.f, 0.f}},
      {{0.f, 1.f}, {0.f, 0.f, 2.f}},
      // All three samples one unit away: an even mix.
      {{0.f, 0.f}, {0.f, 0.f, 2.f / 3.f}},
      // Weights 1/d²: 1/5 for the side samples, 1 for the forward one, at (0, 2).
      {{0.f, 2.f}, {0.f, 0.f, 2.f / 1.4f}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.at.x << "," << r.at.y);
    ExpectNear(rm.Velocity(r.at.x, r.at.y), r.velocity);
  }
  // Mirrored inputs give mirrored motion.
  const Vec3 left = rm.Velocity(-0.3f, 0.4f), right = rm.Velocity(0.3f, 0.4f);
  EXPECT_NEAR(left.x, -right.x, kTol);
  EXPECT_NEAR(left.z, right.z, kTol);
  // Just past a sample the nearest one dominates, and no input leaves the samples' range.
  const Vec3 past = rm.Velocity(1.2f, 0.f);
  // The squared distances from (1.2, 0) are 0.04, 4.84 and 2.44, so the weights are 25, about 0.21
  // and about 0.41, and x comes to about 24.79 / 25.62 = 0.97.
  EXPECT_GT(past.x, 0.95f);
  EXPECT_LE(past.x, 1.f);
  // The weights are positive and divided by their sum, so the result is a mean of the samples.
  // However far out the input lies, x stays within -1 to 1 and z within 0 to 2, where
  // extrapolation would run past them.
  for (const Vec2 at : {Vec2{1.2f, 0.f}, Vec2{50.f, 3.f}, Vec2{-7.f, -7.f}}) {
    const Vec3 v = rm.Velocity(at.x, at.y);
    EXPECT_GE(v.x, -1.f);
    EXPECT_LE(v.x, 1.f);
    EXPECT_GE(v.z, 0.f);
    EXPECT_LE(v.z, 2.f);
  }
}

// Slow has the only transition, so a test that plays another state stays in it for the whole run.
// Step is the only clip that does not loop, and Stand the only state without root motion. No state
// mentions the IK pass, which the IK tests rely on being on by default.
constexpr const char* kWalker = R"({
  "name": "walker",
  "parameters": [{"name": "X", "kind": "float"}, {"name": "Y", "kind": "float"},
                 {"name": "Go", "kind": "trigger"}],
  "defaultState": "Walk",
  "states": [
    {"name": "Walk", "clip": {"length": 1, "loop": true}, "rootMotion": {"velocity": [0, 0, 2]}},
    {"name": "Step", "clip": {"length": 0.5}, "rootMotion": {"velocity": [0, 0, 2]}},
    {"name": "Stand", "clip": {"length": 1, "loop": true}},
    {"name": "Strafe", "clip": {"length": 1, "loop": true},
     "rootMotion": {"parameters": ["X", "Y"],
                    "points": [{"x": -1, "y": 0, "velocity": [-1, 0, 0]},
                               {"x": 1, "y": 0, "velocity": [1, 0, 0]}]}},
    {"name": "Slow", "clip": {"length": 1, "loop": true}, "rootMotion": {"velocity": [0, 0, 1]},
     "transitions": [{"to": "Fast", "conditions": [{"parameter": "Go", "op": "if"}],
                      "duration": 0.25}]},
    {"name": "Fast", "clip": {"length": 1, "loop": true}, "rootMotion": {"velocity": [0, 0, 3]}}
  ]
})";

TEST(RootMotion, MovesTheObjectInWorldSpaceByTheStateVelocity) {
  struct Case {
    std::string label;
    std::function<void(AnimRig&)> setUp;
    Vec3 position;  // after one second
  };
  const std::vector<Case> cases = {
      {"fixed velocity", [](AnimRig&) {}, {0.f, 0.f, 2.f}},
      {"turned to face +x",
       [](AnimRig& r) { r.object->transform().SetRotation(Euler(0.f, 90.f, 0.f)); },
       {2.f, 0.f, 0.f}},
      {"under a turned, offset parent",
       [](AnimRig& r) {
         // The ring faces +x and the object keeps its local pose under it, so its local forward of
         // 2 m becomes world +x, starting from 10. The expected 12 also shows that position() is
         // read in world space.
         GameObject* ring = r.h.engine().CreateObject("Ring");
         ring->transform().SetPosition({10.f, 0.f, 0.f});
         ring->transform().SetRotation(Euler(0.f, 90.f, 0.f));
         r.object->transform().SetParent(&ring->transform(), false);
       },
       {12.f, 0.f, 0.f}},
      {"at half speed", [](AnimRig& r) { r.animator->SetSpeed(0.5f); }, {0.f, 0.f, 1.f}},
      {"with root motion off",
       [](AnimRig& r) { r.animator->SetApplyRootMotion(false); },
       {0.f, 0.f, 0.f}},
      {"a one-shot stops moving at its end",
       [](AnimRig& r) { r.animator->Play("Step"); },
       {0.f, 0.f, 1.f}},
      {"a state without root motion",
       [](AnimRig& r) { r.animator->Play("Stand"); },
       {0.f, 0.f, 0.f}},
      {"a 2D blend between its samples",
       [](AnimRig& r) {
         r.animator->Play("Strafe");
         r.animator->SetFloat("X", 0.5f);  // weights 1/2.25 and 1/0.25: 0.8 m/s
       },
       {0.8f, 0.f, 0.f}},
      {"a disabled animator", [](AnimRig& r) { r.animator->SetEnabled(false); }, {0.f, 0.f, 0.f}},
      {"through a 0.25 s blend from 1 to 3 m/s",
       [](AnimRig& r) {
         // The 16 blend frames must cover 0.5 m, the mean of 1 and 3 m/s over 0.25 s. Using the
         // weight at the end of each frame would give 33/64 = 0.516 m, outside the tolerance, so a
         // frame's motion has to reflect the weight across the frame.
         r.animator->Play("Slow");
         r.animator->SetTrigger("Go");
       },
       {0.f, 0.f, 0.25f * 2.f + 0.75f * 3.f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AnimRig rig(MakeController(kWalker));
    c.setUp(rig);
    // One second of frames. The 0.5 s Step clip ends half way through, so it covers 2 * 0.5 = 1 m
    // and then stands still.
    rig.h.StepFrames(64);
    ExpectNear(rig.object->transform().position(), c.position);
  }
}

// ---------------------------------------------------------------- inverse kinematics

/// Sets goals in the IK pass the way a hand-and-head IK helper would, and notes what it saw.
class IKProbe : public Component {
  GP_COMPONENT(IKProbe)
 public:
  int calls = 0;
  // Starts at -1, as does seenTime, so a pass that never ran cannot look like layer 0 at time 0.
  int lastLayer = -1;
  float seenTime = -1.f;
  void OnAnimatorIK(int layer) override {
    ++calls;
    lastLayer = layer;
    Animator* a = GetComponent<Animator>();
    // Read inside the pass to show the order within a frame: on the fourth frame this is 4/64 if
    // the animator has already advanced, and would be 3/64 if the pass came first.
    seenTime = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The three weights differ from one another, so a value stored under the wrong goal or kind
    // shows up in the test.
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.7f);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.4f);
    a->SetIKPosition(AvatarIKGoal::RightHand, {1.f, 2.f, 3.f});
    a->SetIKRotation(AvatarIKGoal::RightHand, Euler(0.f, 90.f, 0.f));
    a->SetLookAtWeight(0.3f);
    a->SetLookAtPosition({0.f, 1.6f, 2.f});
  }
};

TEST(AnimatorIK, ThePassRunsAfterTheAnimatorAdvancesAndRecordsTheGoals) {
  AnimRig rig(MakeController(kWalker));
  auto* probe = rig.object->AddComponent<IKProbe>();
  rig.h.StepFrames(4);
  EXPECT_EQ(probe->calls, 4);
  EXPECT_EQ(probe->lastLayer, 0);
  EXPECT_FLOAT_EQ(probe->seenTime, 4.f / 64.f);
  Animator& a = *rig.animator;
  EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.7f);
  EXPECT_FLOAT_EQ(a.GetIKRotationWeight(AvatarIKGoal::RightHand), 0.4f);
  ExpectNear(a.GetIKPosition(AvatarIKGoal::RightHand), {1.f, 2.f, 3.f});
  EXPECT_LT(Angle(a.GetIKRotation(AvatarIKGoal::RightHand), Euler(0.f, 90.f, 0.f)), 0.01f);
  // A goal the probe never touches keeps weight 0, so setting one hand does not leak into the
  // other.
  EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
  EXPECT_FLOAT_EQ(a.GetLookAtWeight(), 0.3f);
  ExpectNear(a.GetLookAtPosition(), {0.f, 1.6f, 2.f});
}

// Pairs each condition with the number of passes over four frames, so a case gives either 4 or 0.
// A speed of 0 still gets the pass while a disabled animator does not, so the pass depends on the
// animator being enabled, not on time moving.
TEST(AnimatorIK, WhoGetsThePass) {
  const std::string noIK = R"({"name": "crowd", "ikPass": false, "defaultState": "S",
                               "states": [{"name": "S", "clip": {"length": 1, "loop": true}}]})";
  struct Case {
    std::string label;
    std::string controller;  // empty: the walker
    std::function<void(AnimRig&, IKProbe&)> setUp;
    int calls;  // over four frames
  };
  const std::vector<Case> cases = {
      {"an enabled component each frame", "", [](AnimRig&, IKProbe&) {}, 4},
      {"none when the controller turns the pass off", noIK, [](AnimRig&, IKProbe&) {}, 0},
      {"not a disabled component", "", [](AnimRig&, IKProbe& p) { p.SetEnabled(false); }, 0},
      {"none from a disabled animator", "",
       [](AnimRig& r, IKProbe&) { r.animator->SetEnabled(false); }, 0},
      {"still from a frozen animator: its pose holds", "",
       [](AnimRig& r, IKProbe&) { r.animator->SetSpeed(0.f); }, 4},
      {"none without a controller", "",
       [](AnimRig& r, IKProbe&) { r.animator->SetController(nullptr); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AnimRig rig(MakeController(c.controller.empty() ? kWalker : c.controller));
    // Added before setUp, because some cases change the probe itself.
    auto* probe = rig.object->AddComponent<IKProbe>();
    c.setUp(rig, *probe);
    rig.h.StepFrames(4);
    EXPECT_EQ(probe->calls, c.calls);
  }
}

// NaN needs its own row: comparisons with it are false, so a plain clamp would let it through,
// while here it must become 0. The three setters are checked separately, on different goals.
TEST(AnimatorIK, WeightsAreClampedToZeroToOne) {
  AnimRig rig(MakeController(kWalker));
  Animator& a = *rig.animator;
  struct Row {
    float in, out;
  };
  for (const Row& r : std::vector<Row>{{1.5f, 1.f}, {-0.5f, 0.f}, {NAN, 0.f}, {0.25f, 0.25f}}) {
    SCOPED_TRACE(r.in);
    a.SetIKPositionWeight(AvatarIKGoal::LeftFoot, r.in);
    a.SetIKRotationWeight(AvatarIKGoal::RightFoot, r.in);
    a.SetLookAtWeight(r.in);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftFoot), r.out);
    EXPECT_FLOAT_EQ(a.GetIKRotationWeight(AvatarIKGoal::RightFoot), r.out);
    EXPECT_FLOAT_EQ(a.GetLookAtWeight(), r.out);
  }
}

}  // namespace
}  // namespace gp::test
