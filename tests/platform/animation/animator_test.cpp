/*
 * Exercises the Animator component end to end: controllers written as JSON are loaded, parameters
 * are set by the test, whole frames are stepped, and the resulting state, time, clip weights,
 * warnings and field dump are compared with worked values. Most tests put kMoves, a small fighting
 * move set, on an AnimRig, which holds the headless engine, the object and its animator. Steps
 * last 1/64 s, so frame counts turn into exact binary fractions. Parameter setters move the state
 * machine when the next frame is stepped, whereas Play, CrossFade, SetController and Rebind show
 * their result at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "tests/platform/animation/animation_rig.h"

namespace gp::test {
namespace {

// The order of the lists matters: Idle tries Jab, Hook, Kick, Guard and Run in that order, and
// any-state transitions are tried after the current state's own. Speed defaults to 0.25, under the
// 0.5 threshold, so an untouched animator stays in Idle. Only the way into Reel has a duration;
// the others cut straight to their target. Fall has no way out of its own, so a test can stay in
// it as long as it likes. Changing a clip length, a default or the order shifts the frame counts
// expected below.
constexpr const char* kMoves = R"({
  "name": "moves",
  "parameters": [
    {"name": "Punch", "kind": "trigger"}, {"name": "Kick", "kind": "trigger"},
    {"name": "Hit", "kind": "trigger"}, {"name": "Block", "kind": "bool"},
    {"name": "Down", "kind": "bool"}, {"name": "Dizzy", "kind": "bool"},
    {"name": "Style", "kind": "int"},
    {"name": "Speed", "kind": "float", "default": 0.25}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"name": "idle_breathe", "length": 1, "frameRate": 30, "loop": true},
     "transitions": [
       {"to": "Jab", "conditions": [{"parameter": "Punch", "op": "if"},
                                    {"parameter": "Style", "op": "equals", "value": 0}]},
       {"to": "Hook", "conditions": [{"parameter": "Punch", "op": "if"},
                                     {"parameter": "Style", "op": "equals", "value": 1}]},
       {"to": "Kick", "conditions": [{"parameter": "Kick", "op": "if"}]},
       {"to": "Guard", "conditions": [{"parameter": "Block", "op": "if"}]},
       {"to": "Run", "conditions": [{"parameter": "Speed", "op": "greater", "value": 0.5}]}]},
    {"name": "Jab", "clip": {"length": 0.5}, "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Hook", "clip": {"length": 0.5}, "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Kick", "clip": {"length": 0.5}, "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Guard", "clip": {"length": 1, "loop": true},
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Block", "op": "ifNot"}]}]},
    {"name": "Run", "clip": {"length": 0.5, "loop": true},
     "speed": 1.5, "speedMultiplierParameter": "Speed",
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "op": "less", "value": 0.5}]}]},
    {"name": "Stagger", "clip": {"length": 0.5}, "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Fall", "clip": {"length": 1}},
    {"name": "Reel", "clip": {"length": 1, "loop": true}}
  ],
  "anyStateTransitions": [
    {"to": "Fall", "conditions": [{"parameter": "Down", "op": "if"}]},
    {"to": "Reel", "conditions": [{"parameter": "Dizzy", "op": "if"}], "duration": 0.25},
    {"to": "Stagger", "conditions": [{"parameter": "Hit", "op": "if"}]}
  ]
})";

// Shares no state or parameter name with kMoves, so anything left over from a swap would show up.
// Zoom's default of 2 differs from a plain zero, which proves that defaults are read from the new
// controller.
constexpr const char* kCamera = R"({
  "name": "camera",
  "parameters": [{"name": "Zoom", "kind": "int", "default": 2}],
  "defaultState": "Wide",
  "states": [{"name": "Wide", "clip": {"length": 2, "loop": true}},
             {"name": "Close", "clip": {"length": 2, "loop": true}}]
})";

// Reads layer 0. During a blend this is still the outgoing state, and without a controller the
// name is empty.
std::string StateOf(const Animator& a) {
  return a.GetCurrentAnimatorStateInfo(0).shortName;
}

// One table row: setUp runs before the first frame, then that many frames are stepped, and the
// current state, the listed triggers and, on request, the time are compared.
struct Scenario {
  std::string label;
  std::function<void(Animator&)> setUp;
  int frames;
  std::string state;
  std::vector<std::pair<std::string, bool>> triggers;  // expected afterwards
  float normalizedTime = -1.f;                         // checked when not negative
};

// Triggers are latched: they stay set until a transition that tests them is taken, and a frame
// takes at most one transition.
TEST(AnimatorTransitions, TriggersAreConsumedOnlyByTheTransitionThatFires) {
  auto moves = MakeController(kMoves);
  // The frame that takes a cut also advances the new state, so a state entered on frame 1 has
  // played n/64 s after n frames. The Down row uses this: 80 frames of the 1 s Fall clip give
  // 80/64 = 1.25, whereas re-entering Fall on every frame would leave 1/64. The Dizzy row stops
  // halfway through a 16-frame blend, so Idle is still current and its clip has run 8/64.
  const std::vector<Scenario> cases = {
      {"a trigger whose transition holds plays the move and is used up",
       [](Animator& a) { a.SetTrigger("Punch"); },
       1,
       "Jab",
       {{"Punch", false}}},
      {"the int condition picks between transitions on one trigger",
       [](Animator& a) {
         // Jab is tried first but wants Style 0; its failed test must leave Punch set for Hook,
         // the next in the list.
         a.SetTrigger("Punch");
         a.SetInteger("Style", 1);
       },
       1,
       "Hook",
       {{"Punch", false}}},
      {"a trigger whose transition cannot fire stays set",
       [](Animator& a) {
         // Style 7 matches neither Jab's 0 nor Hook's 1, so Punch cannot leave Idle, and ten
         // frames of failed tries must not clear it.
         a.SetTrigger("Punch");
         a.SetInteger("Style", 7);
       },
       10,
       "Idle",
       {{"Punch", true}}},
      {"the first transition that holds wins; the other trigger waits",
       [](Animator& a) {
         // Kick is set first and still loses: the order of Idle's transitions decides, not the
         // order of the calls, and Jab is listed before Kick.
         a.SetTrigger("Kick");
         a.SetTrigger("Punch");
       },
       1,
       "Jab",
       {{"Punch", false}, {"Kick", true}}},
      {"back in the state that uses it, the waiting trigger is still set",
       [](Animator& a) {
         // Jab enters on frame 1 and reaches its end after 32 frames (0.5 s x 64). Frame 33 takes
         // the exit to Idle, and that uses up the frame's one transition, so Kick has to wait.
         a.SetTrigger("Kick");
         a.SetTrigger("Punch");
       },
       33,
       "Idle",
       {{"Kick", true}}},
      {"and it fires on the next frame",
       [](Animator& a) {
         // Frame 34 is the first on which Idle's transitions are tried again, one frame later than
         // in the row above.
         a.SetTrigger("Kick");
         a.SetTrigger("Punch");
       },
       34,
       "Kick",
       {{"Kick", false}}},
      {"a reset trigger fires nothing",
       [](Animator& a) {
         // Both calls come before a frame is stepped, so the state machine sees no trigger at all.
         a.SetTrigger("Punch");
         a.ResetTrigger("Punch");
       },
       5,
       "Idle",
       {{"Punch", false}}},
      {"a bool holds its state", [](Animator& a) { a.SetBool("Block", true); }, 20, "Guard", {}},
      {"a float above its threshold",
       [](Animator& a) { a.SetFloat("Speed", 0.75f); },
       1,
       "Run",
       {}},
      {"a float at its threshold is not above it",
       [](Animator& a) { a.SetFloat("Speed", 0.5f); },
       5,
       "Idle",
       {}},
      {"an any-state trigger",
       [](Animator& a) { a.SetTrigger("Hit"); },
       1,
       "Stagger",
       {{"Hit", false}}},
      {"a state's own transitions are tried before any-state ones",
       [](Animator& a) {
         // Setting Hit first gives it no priority: Idle's own list, with Jab in it, is searched
         // before the any-state list.
         a.SetTrigger("Hit");
         a.SetTrigger("Punch");
       },
       1,
       "Jab",
       {{"Punch", false}, {"Hit", true}}},
      {"then the any-state one takes the next frame",
       [](Animator& a) {
         // On frame 2 Jab's own exit needs normalized time 1, but just 1/64 s of its 0.5 s has
         // played, so the search falls through to the any-state list and finds Hit.
         a.SetTrigger("Hit");
         a.SetTrigger("Punch");
       },
       2,
       "Stagger",
       {{"Hit", false}}},
      {"an any-state bool does not restart the state it leads to",
       [](Animator& a) { a.SetBool("Down", true); },
       80,
       "Fall",
       {},
       80.f / 64.f},
      {"nor the state it is blending into: the blend runs its course",
       [](Animator& a) { a.SetBool("Dizzy", true); },
       8,
       "Idle",
       {},
       8.f / 64.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new rig per row keeps parameters and time from carrying over; the rows share the
    // controller.
    AnimRig rig(moves);
    c.setUp(*rig.animator);
    rig.h.StepFrames(c.frames);
    EXPECT_EQ(StateOf(*rig.animator), c.state);
    // GetBool also reads triggers and is true while one is still pending.
    for (const auto& [name, set] : c.triggers) EXPECT_EQ(rig.animator->GetBool(name), set) << name;
    if (c.normalizedTime >= 0.f) {
      EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime,
                      c.normalizedTime);
    }
  }
}

// The exit is tested before a frame's time is added, against what earlier frames have reached. Jab
// gets to 1 at the end of frame 32 and is left on frame 33, which also gives Idle its first 1/64
// s.
TEST(AnimatorTransitions, ExitTimeWaitsForTheNormalizedTime) {
  AnimRig rig(MakeController(kMoves));
  rig.animator->SetTrigger("Punch");
  rig.h.StepFrames(32);  // the 0.5 s jab has played in full
  EXPECT_EQ(StateOf(*rig.animator), "Jab");
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f);
  rig.h.StepFrames(1);
  EXPECT_EQ(StateOf(*rig.animator), "Idle");
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f / 64.f);
}

TEST(AnimatorTransitions, ABoolConditionHoldsTheStateAndReleasesIt) {
  AnimRig rig(MakeController(kMoves));
  rig.animator->SetBool("Block", true);
  rig.h.StepFrames(3);
  EXPECT_EQ(StateOf(*rig.animator), "Guard");
  // Clearing the bool makes Guard's ifNot condition hold, and the next frame takes it back to
  // Idle.
  rig.animator->SetBool("Block", false);
  rig.h.StepFrames(1);
  EXPECT_EQ(StateOf(*rig.animator), "Idle");
}

TEST(AnimatorTransitions, EachConditionOperatorFiresOnlyWhenItHolds) {
  struct Case {
    std::string condition;
    std::function<void(Animator&)> set;
    bool fires;
  };
  // Values at the threshold tell strict comparisons from inclusive ones: 0.6 passes greater than
  // 0.5, while 0.5 itself passes neither greater nor less. Rows with an empty setter depend on
  // bools and triggers starting out false when the JSON gives no default.
  const std::vector<Case> cases = {
      {R"({"parameter": "f", "op": "greater", "value": 0.5})",
       [](Animator& a) { a.SetFloat("f", 0.6f); }, true},
      {R"({"parameter": "f", "op": "greater", "value": 0.5})",
       [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {R"({"parameter": "f", "op": "less", "value": 0.5})",
       [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
      {R"({"parameter": "f", "op": "less", "value": 0.5})",
       [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {R"({"parameter": "i", "op": "greater", "value": 2})",
       [](Animator& a) { a.SetInteger("i", 3); }, true},
      {R"({"parameter": "i", "op": "less", "value": 2})", [](Animator& a) { a.SetInteger("i", 2); },
       false},
      {R"({"parameter": "i", "op": "equals", "value": 2})",
       [](Animator& a) { a.SetInteger("i", 2); }, true},
      {R"({"parameter": "i", "op": "equals", "value": 2})",
       [](Animator& a) { a.SetInteger("i", 3); }, false},
      {R"({"parameter": "i", "op": "notEquals", "value": 2})",
       [](Animator& a) { a.SetInteger("i", 3); }, true},
      {R"({"parameter": "i", "op": "notEquals", "value": 2})",
       [](Animator& a) { a.SetInteger("i", 2); }, false},
      {R"({"parameter": "b", "op": "if"})", [](Animator& a) { a.SetBool("b", true); }, true},
      {R"({"parameter": "b", "op": "if"})", [](Animator&) {}, false},
      {R"({"parameter": "b", "op": "ifNot"})", [](Animator&) {}, true},
      {R"({"parameter": "b", "op": "ifNot"})", [](Animator& a) { a.SetBool("b", true); }, false},
      {R"({"parameter": "t", "op": "if"})", [](Animator& a) { a.SetTrigger("t"); }, true},
      {R"({"parameter": "t", "op": "if"})", [](Animator&) {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // Builds a two-state controller around the row's one condition. B has no way out, so finding B
    // after one frame means that the condition held, and A means that it did not.
    const std::string json = R"({"name": "ops", "parameters": [
        {"name": "f", "kind": "float"}, {"name": "i", "kind": "int"},
        {"name": "b", "kind": "bool"}, {"name": "t", "kind": "trigger"}],
      "defaultState": "A",
      "states": [{"name": "A", "clip": {"length": 1, "loop": true},
                  "transitions": [{"to": "B", "conditions": [)" +
                             c.condition + R"(]}]},
                 {"name": "B", "clip": {"length": 1, "loop": true}}]})";
    AnimRig rig(MakeController(json));
    c.set(*rig.animator);
    rig.h.StepFrames(1);
    EXPECT_EQ(StateOf(*rig.animator), c.fires ? "B" : "A");
  }
}

// The incoming weight is elapsed time over duration: 0.25 s is 16 frames, so frame 1 gives 1/16 =
// 0.0625 and frame 12 gives 12/16 = 0.75. Frame 16 completes the blend, and B becomes the current
// state within that same frame.
TEST(AnimatorBlend, ClipWeightsRampOverTheTransitionAndSumToOne) {
  auto blend = MakeController(R"({"name": "blend",
    "parameters": [{"name": "Go", "kind": "trigger"}],
    "defaultState": "A",
    "states": [
      {"name": "A", "clip": {"name": "a_clip", "length": 1, "frameRate": 30, "loop": true},
       "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "op": "if"}], "duration": 0.25}]},
      {"name": "B", "clip": {"name": "b_clip", "length": 2, "frameRate": 24, "loop": true}}]})");
  struct Row {
    int frames;
    float nextWeight;  // negative: the transition is over
  };
  for (const Row& row :
       std::vector<Row>{{1, 0.0625f}, {8, 0.5f}, {12, 0.75f}, {15, 0.9375f}, {16, -1.f}}) {
    SCOPED_TRACE(row.frames);
    AnimRig rig(blend);
    rig.animator->SetTrigger("Go");
    rig.h.StepFrames(row.frames);
    // During the blend the list holds the outgoing clip first and the incoming one second; once it
    // is over, B's clip is left alone in it.
    const auto clips = rig.animator->GetCurrentAnimatorClipInfo(0);
    if (row.nextWeight < 0.f) {
      EXPECT_FALSE(rig.animator->IsInTransition(0));
      EXPECT_EQ(StateOf(*rig.animator), "B");
      // With no blend running, the next state is reported as an empty info rather than as a repeat
      // of the current one.
      EXPECT_TRUE(rig.animator->GetNextAnimatorStateInfo(0).shortName.empty());
      ASSERT_EQ(clips.size(), 1u);
      EXPECT_EQ(clips[0].clipName, "b_clip");
      EXPECT_FLOAT_EQ(clips[0].weight, 1.f);
      continue;
    }
    EXPECT_TRUE(rig.animator->IsInTransition(0));
    EXPECT_EQ(StateOf(*rig.animator), "A");
    const AnimatorStateInfo next = rig.animator->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(next.IsName("B"));
    // B's clip lasts 2 s, so 8 frames give 8/64/2 = 0.0625: it plays from the start of the blend,
    // measured against its own length.
    EXPECT_FLOAT_EQ(next.normalizedTime, row.frames / 64.f / 2.f);
    // ASSERT rather than EXPECT, because the checks that follow index into the list.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].clipName, "a_clip");
    EXPECT_EQ(clips[1].clipName, "b_clip");
    EXPECT_FLOAT_EQ(clips[1].frameRate, 24.f);
    EXPECT_FLOAT_EQ(clips[1].length, 2.f);
    EXPECT_FLOAT_EQ(clips[1].weight, row.nextWeight);
    EXPECT_FLOAT_EQ(clips[0].weight + clips[1].weight, 1.f);
  }
}

TEST(AnimatorBlend, CrossFadeBlendsAndAnInterruptionCarriesOnFromTheIncomingState) {
  AnimRig rig(MakeController(kMoves));
  Animator& a = *rig.animator;
  a.CrossFade("Guard", 0.25f);
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Guard"));
  rig.h.StepFrames(4);
  // Guard had reached a weight of 4/16 here. The interruption makes it the current state at once,
  // drops Idle, and starts Run at weight 0.
  a.CrossFade("Run", 0.5f);
  EXPECT_EQ(StateOf(a), "Guard");
  EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorClipInfo(0)[1].weight, 0.f);
  // These 32 frames are the whole 0.5 s. Block is false throughout, so Guard's own way back to
  // Idle would hold, yet it must not cut the running blend short. One more frame would leave Run
  // as well, because Speed is 0.25 and Run exits below 0.5.
  rig.h.StepFrames(32);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_EQ(StateOf(a), "Run");
}

TEST(AnimatorPlayback, PlayJumpsAtOnceAndUnknownStatesChangeNothing) {
  AnimRig rig(MakeController(kMoves));
  Animator& a = *rig.animator;
  // Leaves a blend running for Play to cancel.
  a.CrossFade("Guard", 0.25f);
  // The second argument is the normalized start time: half of the 1 s clip, to which the 16 frames
  // below add 0.25 to reach 0.75.
  a.Play("Fall", 0.5f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_EQ(StateOf(a), "Fall");
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  rig.h.StepFrames(16);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);

  // Three calls, one warning: asking for a missing state again and again must not flood the log,
  // nor disturb the state that is playing.
  for (int i = 0; i < 3; ++i) a.Play("Backflip");
  EXPECT_EQ(StateOf(a), "Fall");
  EXPECT_EQ(rig.h.log().Count("has no state 'Backflip'", spdlog::level::warn), 1);
}

// Normalized time counts passes: the whole part is the number of finished loops and the fraction
// is the place in the current one, so 150/64 = 2.34 is about a third of the way into the third
// pass. Code that wants the place in the clip has to take the fraction itself.
TEST(AnimatorPlayback, NormalizedTimeKeepsGrowingPastOne) {
  AnimRig rig(MakeController(kMoves));
  rig.h.StepFrames(150);  // the 1 s idle loop, on its third pass
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 150.f / 64.f);
  rig.animator->Play("Fall");  // a 1 s one-shot holds its end but its time runs on
  rig.h.StepFrames(96);
  const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f);
  EXPECT_FLOAT_EQ(info.length, 1.f);
  // A clip whose JSON has no loop entry is a one-shot.
  EXPECT_FALSE(info.loop);
}

// A speed below zero or not a number is stored as 0 rather than refused, so it freezes the
// animator.
TEST(AnimatorPlayback, SpeedScalesPlaybackAndZeroFreezesEverything) {
  struct Row {
    float speed;
    float expectedSpeed;
    float normalized;  // of the 1 s idle loop after 32 frames
  };
  // The 32 frames are 0.5 s of play, so speed 2 takes the idle loop to 1 and speed 0.5 takes it to
  // 0.25.
  for (const Row& row : std::vector<Row>{{1.f, 1.f, 0.5f},
                                         {2.f, 2.f, 1.f},
                                         {0.5f, 0.5f, 0.25f},
                                         {0.f, 0.f, 0.f},
                                         {-1.f, 0.f, 0.f},
                                         {NAN, 0.f, 0.f}}) {
    SCOPED_TRACE(row.speed);
    AnimRig rig(MakeController(kMoves));
    rig.animator->SetSpeed(row.speed);
    EXPECT_FLOAT_EQ(rig.animator->speed(), row.expectedSpeed);
    rig.h.StepFrames(32);
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, row.normalized);
  }
  // Frozen, the state machine holds too: a pending trigger waits for the thaw.
  AnimRig rig(MakeController(kMoves));
  rig.animator->SetSpeed(0.f);
  rig.animator->SetTrigger("Punch");
  rig.h.StepFrames(5);
  EXPECT_EQ(StateOf(*rig.animator), "Idle");
  EXPECT_TRUE(rig.animator->GetBool("Punch"));
  rig.animator->SetSpeed(1.f);
  rig.h.StepFrames(1);
  EXPECT_EQ(StateOf(*rig.animator), "Jab");
}

// The factors multiply: 16 frames are 0.25 s, and 0.25 x 1.5 (state) x 2 (Speed) x 0.5 (animator)
// / 0.5 s of clip = 0.75. The reported state speed takes in the state's own 1.5 and the
// multiplier, but not the animator's speed.
TEST(AnimatorPlayback, AStateSpeedAndItsMultiplierParameterScaleItsClip) {
  struct Row {
    float multiplier;
    float animatorSpeed;
    float normalized;  // of the 0.5 s run loop after 16 frames
  };
  for (const Row& row : std::vector<Row>{{1.f, 1.f, 0.75f}, {2.f, 1.f, 1.5f}, {2.f, 0.5f, 0.75f}}) {
    SCOPED_TRACE(testing::Message() << row.multiplier << " x " << row.animatorSpeed);
    AnimRig rig(MakeController(kMoves));
    rig.animator->Play("Run");
    // Has to be set before the first frame: the default of 0.25 is below 0.5 and would send Run
    // back to Idle.
    rig.animator->SetFloat("Speed", row.multiplier);
    rig.animator->SetSpeed(row.animatorSpeed);
    rig.h.StepFrames(16);
    const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo(0);
    ASSERT_TRUE(info.IsName("Run"));
    EXPECT_FLOAT_EQ(info.normalizedTime, row.normalized);
    EXPECT_FLOAT_EQ(info.speed, 1.5f * row.multiplier);
  }
}

// A time scale of 0.5 turns the 0.5 s of real time into 0.25 s in Normal mode, while UnscaledTime
// reaches 0.5 even at scale 0.
TEST(AnimatorPlayback, NormalModeFollowsTheTimeScaleAndUnscaledModeIgnoresIt) {
  struct Row {
    AnimatorUpdateMode mode;
    float timeScale;
    float normalized;  // after 32 frames of 1/64 s real time
  };
  for (const Row& row : std::vector<Row>{{AnimatorUpdateMode::Normal, 1.f, 0.5f},
                                         {AnimatorUpdateMode::Normal, 0.5f, 0.25f},
                                         {AnimatorUpdateMode::Normal, 0.f, 0.f},
                                         {AnimatorUpdateMode::UnscaledTime, 0.f, 0.5f},
                                         {AnimatorUpdateMode::UnscaledTime, 0.5f, 0.5f}}) {
    SCOPED_TRACE(row.timeScale);
    AnimRig rig(MakeController(kMoves));
    rig.animator->SetUpdateMode(row.mode);
    rig.h.engine().Time().SetTimeScale(row.timeScale);
    rig.h.StepFrames(32);
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, row.normalized);
  }
}

TEST(AnimatorPlayback, ADisabledAnimatorOrInactiveObjectHoldsAndResumes) {
  // Two switches with one contract: time stands still, the state is kept, and parameters set
  // meanwhile are stored. A restart like Rebind's on re-enabling would lose the pending Punch, and
  // Jab would not play.
  const std::vector<std::pair<std::string, std::function<void(AnimRig&, bool)>>> ways = {
      {"component", [](AnimRig& r, bool on) { r.animator->SetEnabled(on); }},
      {"object", [](AnimRig& r, bool on) { r.object->SetActive(on); }},
  };
  for (const auto& [label, enable] : ways) {
    SCOPED_TRACE(label);
    AnimRig rig(MakeController(kMoves));
    rig.h.StepFrames(16);
    enable(rig, false);
    rig.animator->SetTrigger("Punch");
    rig.h.StepFrames(32);
    EXPECT_EQ(StateOf(*rig.animator), "Idle");
    // This is the 16/64 from before the switch; the 32 frames spent off add nothing.
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    enable(rig, true);
    rig.h.StepFrames(1);
    EXPECT_EQ(StateOf(*rig.animator), "Jab");
  }
}

TEST(AnimatorController, SwapRestartsFromTheNewDefaultStateWithItsDefaults) {
  auto moves = MakeController(kMoves);
  AnimRig rig(moves);
  Animator& a = *rig.animator;
  a.SetInteger("Style", 1);
  a.SetBool("Block", true);
  a.SetTrigger("Kick");
  // Kick is listed before Guard, so it wins over Block, and 10 frames are well inside its 32. The
  // swap below therefore has a state in mid-play to throw away.
  rig.h.StepFrames(10);
  ASSERT_EQ(StateOf(a), "Kick");

  // No frame is stepped between the swap and the checks: the new default state and values must be
  // readable at once.
  a.SetController(MakeController(kCamera));
  EXPECT_EQ(a.controllerName(), "camera");
  EXPECT_EQ(StateOf(a), "Wide");
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
  EXPECT_EQ(a.GetInteger("Zoom"), 2);
  EXPECT_FALSE(a.HasParameter("Style"));

  // Values are not remembered per controller. Style was 1 and Block was true when this controller
  // was taken off, and both come back as defaults.
  a.SetController(moves);
  EXPECT_EQ(StateOf(a), "Idle");
  EXPECT_EQ(a.GetInteger("Style"), 0);
  EXPECT_FALSE(a.GetBool("Block"));
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);

  // The same controller again still restarts: the combo slots may hand it over twice.
  rig.h.StepFrames(16);
  // The 16 frames moved Idle to 0.25, so a time of 0 shows that the call was not skipped as a
  // no-op.
  a.SetController(moves);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);

  // Without a controller the queries return empty results rather than failing.
  a.SetController(nullptr);
  EXPECT_TRUE(StateOf(a).empty());
  EXPECT_TRUE(a.GetCurrentAnimatorClipInfo(0).empty());
  rig.h.StepFrames(2);  // no controller, nothing to play, nothing breaks
}

TEST(AnimatorController, RebindGoesBackToTheDefaultStateAndValues) {
  AnimRig rig(MakeController(kMoves));
  Animator& a = *rig.animator;
  a.SetInteger("Style", 1);
  a.SetTrigger("Punch");
  rig.h.StepFrames(3);
  // Style 1 routes Punch to Hook, so the state, the int and the time have all left their defaults
  // before Rebind.
  ASSERT_EQ(StateOf(a), "Hook");
  // No frame runs before the Rebind, so this trigger is still pending and must be cleared with the
  // rest.
  a.SetTrigger("Hit");
  a.Rebind();
  EXPECT_EQ(StateOf(a), "Idle");
  EXPECT_EQ(a.GetInteger("Style"), 0);
  EXPECT_FALSE(a.GetBool("Hit"));
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
}

TEST(AnimatorParameters, MisusedNamesWarnOnceAndChangeNothing) {
  struct Case {
    std::string label;
    std::function<void(Animator&)> call;
    std::string warning;
    // Reads back a value that the misuse could have damaged.
    std::function<bool(const Animator&)> unchanged;
  };
  // Float and int setters do not convert for each other, even where 3.f would fit an int. NaN is
  // refused here and the old value kept, unlike SetSpeed, which turns it into 0.
  const std::vector<Case> cases = {
      {"unknown name", [](Animator& a) { a.SetFloat("Sped", 1.f); },
       "controller 'moves' has no parameter 'Sped'",
       [](const Animator& a) { return a.GetFloat("Speed") == 0.25f; }},
      {"float setter on an int", [](Animator& a) { a.SetFloat("Style", 3.f); },
       "parameter 'Style' is an int, not a float",
       [](const Animator& a) { return a.GetInteger("Style") == 0; }},
      {"int setter on a float", [](Animator& a) { a.SetInteger("Speed", 3); },
       "parameter 'Speed' is a float, not an int",
       [](const Animator& a) { return a.GetFloat("Speed") == 0.25f; }},
      {"trigger setter on a bool", [](Animator& a) { a.SetTrigger("Block"); },
       "parameter 'Block' is a bool, not a trigger",
       [](const Animator& a) { return !a.GetBool("Block"); }},
      {"a value that is not a number", [](Animator& a) { a.SetFloat("Speed", NAN); },
       "parameter 'Speed' refused a value that is not a finite number",
       [](const Animator& a) { return a.GetFloat("Speed") == 0.25f; }},
      {"a layer that does not exist",
       [](Animator& a) { EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).shortName.empty()); },
       "layer 1 does not exist", [](const Animator& a) { return !a.IsInTransition(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AnimRig rig(MakeController(kMoves));
    for (int i = 0; i < 3; ++i) c.call(*rig.animator);
    rig.h.StepFrames(1);
    EXPECT_EQ(rig.h.log().Count(c.warning, spdlog::level::warn), 1);
    EXPECT_TRUE(c.unchanged(*rig.animator));
  }
}

// SetBool with false clears a pending trigger as ResetTrigger does, and neither that nor reading a
// trigger with GetBool counts as misuse. The reverse, SetTrigger on a bool, does warn in the table
// above.
TEST(AnimatorParameters, TriggersReadAsBoolsAndBoolsMayBeSetOnTriggers) {
  AnimRig rig(MakeController(kMoves));
  rig.animator->SetTrigger("Hit");
  EXPECT_TRUE(rig.animator->GetBool("Hit"));
  rig.animator->SetBool("Hit", false);
  EXPECT_FALSE(rig.animator->GetBool("Hit"));
  EXPECT_EQ(rig.h.log().Count("Animator", spdlog::level::warn), 0);
}

// Speed 2 over 8 frames gives 2 x 8/64 = 0.25. The whole JSON object is compared, so a dumped
// field that is added or renamed has to be matched here. Exact equality works because 0.25 and 2
// have exact binary forms.
TEST(AnimatorComponent, DumpShowsControllerStateTimeAndSpeed) {
  AnimRig rig(MakeController(kMoves));
  rig.animator->SetSpeed(2.f);
  rig.h.StepFrames(8);
  nlohmann::json out;
  rig.animator->DumpFields(out);
  EXPECT_EQ(out, nlohmann::json::parse(
                     R"({"controller": "moves", "state": "Idle", "normalizedTime": 0.25,
                         "speed": 2.0})"));
}

// Setup is copied, run state is not: the twin shares the controller pointer and takes over speed
// 0.5, but begins in Idle with default parameters.
TEST(AnimatorComponent, AnInstantiatedCopyPlaysTheSameControllerFromTheStart) {
  AnimRig rig(MakeController(kMoves));
  rig.animator->SetBool("Block", true);
  rig.animator->SetSpeed(0.5f);
  rig.h.StepFrames(8);
  ASSERT_EQ(StateOf(*rig.animator), "Guard");
  GameObject* copy = rig.h.engine().Instantiate(*rig.object);
  Animator* twin = copy->GetComponent<Animator>();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->controller(), rig.animator->controller());
  EXPECT_EQ(StateOf(*twin), "Idle");
  EXPECT_FALSE(twin->GetBool("Block"));
  EXPECT_FLOAT_EQ(twin->speed(), 0.5f);
  rig.h.StepFrames(32);
  // The 32/64 s at the copied speed of 0.5 make 0.25, counted from the twin's own start. The
  // original stays in Guard, so the two keep separate parameters.
  EXPECT_FLOAT_EQ(twin->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  EXPECT_EQ(StateOf(*rig.animator), "Guard");
}

}  // namespace
}  // namespace gp::test
