/*
 * Checks when fed input becomes visible to game code. Keys, axis overrides and pointer events wait
 * until the next frame begins and then hold still for the whole of it. Key presses are kept by two
 * clocks, one advancing per frame for Update and one per physics step for FixedUpdate, so each
 * reports a press once even if a frame runs no step or several. KeyProbe samples a key from both
 * callbacks, and the fixture starts each test with a running probe and empty samples. The tests
 * feed first, then step, then read.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace gp {
namespace {

// Writes what it reads in Update and FixedUpdate, with the frame number, so a test can say
// exactly which frame or step saw a press.
class KeyProbe : public Component {
  GP_COMPONENT(KeyProbe)

  struct Seen {
    std::int64_t frame;
    bool down, held, up;
  };
  std::string key = "space";
  // One entry is added per Update to frames and per FixedUpdate to steps, so the sizes also tell
  // how many of each have run.
  std::vector<Seen> frames, steps;
  // Runs after the sample has been stored, so a feed made here cannot appear in that same entry.
  std::function<void(KeyProbe&)> onUpdate;

  void Update() override {
    frames.push_back(Read());
    if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override { steps.push_back(Read()); }

  // Both callbacks make identical calls; the answers can differ because Input goes by the step
  // clock inside FixedUpdate and by the frame clock otherwise.
  Seen Read() const {
    const Input& in = engine().GetSystem<Input>();
    return {Time().frameCount(), in.GetKeyDown(key), in.GetKey(key), in.GetKeyUp(key)};
  }
};

class InputTest : public ::testing::Test {
 protected:
  explicit InputTest(double frameSeconds = 1.0 / 60.0) : h_(1, frameSeconds) {
    input_ = &h_.engine().GetSystem<Input>();
    probe_ = h_.engine().CreateObject("Probe")->AddComponent<KeyProbe>();
    h_.StepFrames(1);  // the probe starts; nothing has been fed yet
    // Removes the samples of the starting frame, so the tests can count their own entries from 0.
    probe_->frames.clear();
    probe_->steps.clear();
  }

  test::Headless h_;
  // Both pointers lead into the engine owned by h_ and are valid only while it lives.
  Input* input_;
  KeyProbe* probe_;
};

// ---------------------------------------------------------------- the frame clock

struct FrameCase {
  const char* name;
  // Per frame: the feeds made just before it, then what Update must see in it.
  struct Frame {
    // Applied in this order with no frame between them, so one frame can be given several presses
    // and releases.
    std::vector<std::pair<const char*, bool>> feeds;
    // down and up say whether a press or a release happened since the last frame, while held is
    // the state after the last feed. A quick tap therefore reads down and up together with held
    // false.
    bool down, held, up;
  };
  std::vector<Frame> frames;
};

TEST_F(InputTest, PressesAreSeenByExactlyTheNextFrame) {
  const std::vector<FrameCase> cases = {
      {"press, hold, release",
       {{{{"space", true}}, true, true, false},
        {{}, false, true, false},
        {{{"space", false}}, false, false, true},
        {{}, false, false, false}}},
      {"press and release between two frames count once each",
       {{{{"space", true}, {"space", false}}, true, false, true}, {{}, false, false, false}}},
      {"two taps between two frames are still one down",
       {{{{"space", true}, {"space", false}, {"space", true}, {"space", false}}, true, false, true},
        {{}, false, false, false}}},
      {"repeating the held state is no new press",
       {{{{"space", true}}, true, true, false},
        {{{"space", true}}, false, true, false},
        {{{"space", true}}, false, true, false}}},
      {"a release with nothing held is nothing", {{{{"space", false}}, false, false, false}}},
      {"upper case names reach the same key",
       {{{{"SPACE", true}}, true, true, false}, {{{"Space", false}}, false, false, true}}},
      {"other keys do not leak", {{{{"a", true}, {"return", true}}, false, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may end with space still held. Releasing it and running two frames lets the up edge
    // pass before the next case starts counting.
    input_->SetKey("space", false);
    h_.StepFrames(2);
    probe_->frames.clear();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      for (auto [key, down] : c.frames[i].feeds) input_->SetKey(key, down);
      h_.StepFrames(1);
      // Each stepped frame must add exactly one sample, or back() would belong to another frame
      // than the one being checked.
      ASSERT_EQ(probe_->frames.size(), i + 1);
      const auto& seen = probe_->frames.back();
      EXPECT_EQ(seen.down, c.frames[i].down);
      EXPECT_EQ(seen.held, c.frames[i].held);
      EXPECT_EQ(seen.up, c.frames[i].up);
    }
    // The reset at the top of the loop covers only space, so the other keys used by the cases are
    // released here.
    input_->SetKey("a", false);
    input_->SetKey("return", false);
  }
}

TEST_F(InputTest, AFeedMadeDuringAFrameWaitsForTheNextOne) {
  int pressesLeft = 1;
  // The counter limits the feed to the first of the two frames; a second one would blur which
  // frame the press came from.
  probe_->onUpdate = [&](KeyProbe& p) {
    if (pressesLeft-- > 0) p.engine().GetSystem<Input>().SetKey("space", true);
  };
  h_.StepFrames(2);
  ASSERT_EQ(probe_->frames.size(), 2u);
  EXPECT_FALSE(probe_->frames[0].down);
  EXPECT_FALSE(probe_->frames[0].held);
  // The key was fed after the first sample, during that frame, so this is the earliest frame that
  // may report it, and it reports a fresh press.
  EXPECT_TRUE(probe_->frames[1].down);
  EXPECT_TRUE(probe_->frames[1].held);
}

// ---------------------------------------------------------------- the physics-step clock

// 1/60 s frames against 0.02 s steps: frames 2 to 6 run one step each, frame 7 none.
TEST_F(InputTest, APressIsSeenByTheFirstPhysicsStepAfterIt) {
  // The fixture has already run frame 1, so five more end at frame 6 and the press falls just
  // before frame 7, the one without a step.
  h_.StepFrames(5);
  probe_->steps.clear();
  input_->SetKey("space", true);
  h_.StepFrames(1);
  ASSERT_TRUE(probe_->steps.empty()) << "this frame should run no physics step";
  EXPECT_TRUE(probe_->frames.back().down);
  h_.StepFrames(1);
  EXPECT_FALSE(probe_->frames.back().down) << "the frame clock has moved on";
  ASSERT_EQ(probe_->steps.size(), 1u);
  EXPECT_TRUE(probe_->steps[0].down) << "the step clock has not";
  h_.StepFrames(3);
  // The first step used up the press, so no later step may report it again.
  for (std::size_t i = 1; i < probe_->steps.size(); ++i) EXPECT_FALSE(probe_->steps[i].down);
}

TEST_F(InputTest, AtTimeScaleZeroThePressWaitsForTheNextStep) {
  // At scale zero game time stands still: frames go on but no physics step runs, so the step clock
  // has to keep the press and the release.
  h_.engine().Time().SetTimeScale(0.f);
  input_->SetKey("space", true);
  input_->SetKey("space", false);
  h_.StepFrames(10);
  EXPECT_TRUE(probe_->steps.empty());
  h_.engine().Time().SetTimeScale(1.f);
  // Three frames of 1/60 s make 0.05 s of game time, enough for at least one step of 0.02 s.
  h_.StepFrames(3);
  ASSERT_GE(probe_->steps.size(), 1u);
  EXPECT_TRUE(probe_->steps[0].down);
  EXPECT_TRUE(probe_->steps[0].up);
  // Both edges were kept across the ten frames without a step, but held is the current state, and
  // the key is already up.
  EXPECT_FALSE(probe_->steps[0].held);
  for (std::size_t i = 1; i < probe_->steps.size(); ++i) {
    EXPECT_FALSE(probe_->steps[i].down);
    EXPECT_FALSE(probe_->steps[i].up);
  }
}

// A frame of 0.05 s holds two and a half steps of 0.02 s, so several steps share one press.
class InputLongFrameTest : public InputTest {
 protected:
  InputLongFrameTest() : InputTest(0.05) {}  // two or three steps a frame
};

TEST_F(InputLongFrameTest, OnlyTheFirstOfSeveralStepsInAFrameSeesThePress) {
  input_->SetKey("space", true);
  h_.StepFrames(1);
  // With a single step the loop below would pass without checking anything.
  ASSERT_GE(probe_->steps.size(), 2u);
  EXPECT_TRUE(probe_->steps[0].down);
  for (std::size_t i = 1; i < probe_->steps.size(); ++i) {
    EXPECT_FALSE(probe_->steps[i].down);
    EXPECT_TRUE(probe_->steps[i].held);
  }
}

// ---------------------------------------------------------------- axes and buttons

TEST_F(InputTest, AxesFollowTheKeysUnlessOverridden) {
  struct Case {
    const char* name;
    std::vector<const char*> held;
    std::vector<std::pair<const char*, float>> overrides;
    float horizontal, vertical;
  };
  // A direction counts once however many of its keys are held, so w and up give 1, while a and d
  // add up to 0. An override replaces the keys, even when it is zero, and is limited to the range
  // -1 to 1.
  const std::vector<Case> cases = {
      {"nothing", {}, {}, 0.f, 0.f},
      {"d", {"d"}, {}, 1.f, 0.f},
      {"right arrow", {"right"}, {}, 1.f, 0.f},
      {"a", {"a"}, {}, -1.f, 0.f},
      {"left arrow", {"left"}, {}, -1.f, 0.f},
      {"w", {"w"}, {}, 0.f, 1.f},
      {"up arrow", {"up"}, {}, 0.f, 1.f},
      {"s", {"s"}, {}, 0.f, -1.f},
      {"down arrow", {"down"}, {}, 0.f, -1.f},
      {"opposite keys cancel", {"a", "d"}, {}, 0.f, 0.f},
      {"both keys of one direction stay at one", {"w", "up"}, {}, 0.f, 1.f},
      {"diagonal", {"d", "s"}, {}, 1.f, -1.f},
      {"override wins over keys", {"d"}, {{"Horizontal", -0.25f}}, -0.25f, 0.f},
      {"override is clamped high", {}, {{"Vertical", 3.f}}, 0.f, 1.f},
      {"override is clamped low", {}, {{"Horizontal", -7.f}}, -1.f, 0.f},
      {"an override of zero holds the axis still", {"w"}, {{"Vertical", 0.f}}, 0.f, 0.f},
  };
  const std::vector<const char*> all = {"a", "d", "w", "s", "left", "right", "up", "down"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys and overrides both outlast a frame, so each case first clears what the one before it
    // left. The feeds that follow in the same gap win, because the last one counts.
    for (const char* k : all) input_->SetKey(k, false);
    input_->ClearAxis("Horizontal");
    input_->ClearAxis("Vertical");
    for (const char* k : c.held) input_->SetKey(k, true);
    for (auto [axis, v] : c.overrides) input_->SetAxis(axis, v);
    h_.StepFrames(1);
    EXPECT_FLOAT_EQ(input_->GetAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(input_->GetAxis("Vertical"), c.vertical);
  }
}

TEST_F(InputTest, AnOverrideIsLatchedStaysAndCanBeHandedBack) {
  input_->SetKey("d", true);
  h_.StepFrames(1);
  input_->SetAxis("Horizontal", 0.5f);
  EXPECT_FLOAT_EQ(input_->GetAxis("Horizontal"), 1.f) << "not before the next frame";
  h_.StepFrames(1);
  EXPECT_FLOAT_EQ(input_->GetAxis("Horizontal"), 0.5f);
  h_.StepFrames(5);
  EXPECT_FLOAT_EQ(input_->GetAxis("Horizontal"), 0.5f) << "it stays until set again";
  input_->ClearAxis("Horizontal");
  h_.StepFrames(1);
  // d has been held since the start, so the axis returns to its value once the override is gone.
  EXPECT_FLOAT_EQ(input_->GetAxis("Horizontal"), 1.f);
}

TEST_F(InputTest, BadAxisFeedsAreRefusedAndLoseNothing) {
  input_->SetAxis("Vertical", 0.75f);
  h_.StepFrames(1);
  // A refused feed must leave the earlier override standing; it neither clears the axis nor lets
  // the bad value through.
  input_->SetAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
  input_->SetAxis("Sideways", 1.f);
  h_.StepFrames(1);
  EXPECT_FLOAT_EQ(input_->GetAxis("Vertical"), 0.75f);
  EXPECT_TRUE(h_.log().Contains("not a number"));
  EXPECT_TRUE(h_.log().Contains("unknown axis 'Sideways'"));
  // Reading an unknown axis gives 0 instead of failing.
  EXPECT_FLOAT_EQ(input_->GetAxis("Sideways"), 0.f);
}

TEST_F(InputTest, ButtonsReadTheirKeysByBothClocks) {
  struct Case {
    const char* button;
    const char* key;
  };
  for (const Case c : {Case{"Punch", "j"}, Case{"Kick", "k"}}) {
    SCOPED_TRACE(c.button);
    bool downInStep = false;
    // A probe watches a single key, so each button gets its own reader, which needs one frame to
    // start before the press is fed.
    auto* reader = h_.engine().CreateObject("Reader")->AddComponent<KeyProbe>();
    reader->key = c.key;
    h_.StepFrames(1);
    input_->SetKey(c.key, true);
    h_.StepFrames(1);
    // Asked between frames, the buttons answer for the frame that has just run.
    EXPECT_TRUE(input_->GetButton(c.button));
    EXPECT_TRUE(input_->GetButtonDown(c.button));
    EXPECT_FALSE(input_->GetButtonUp(c.button));
    h_.StepFrames(1);
    EXPECT_FALSE(input_->GetButtonDown(c.button));
    // Either of the two frames since the press may have run without a step, so the press is
    // searched for among all recorded steps.
    for (const auto& s : reader->steps) downInStep = downInStep || s.down;
    EXPECT_TRUE(downInStep);
    input_->SetKey(c.key, false);
    h_.StepFrames(1);
    EXPECT_FALSE(input_->GetButton(c.button));
    EXPECT_TRUE(input_->GetButtonUp(c.button));
    // Without this, the reader of each round would go on sampling beside the next one.
    h_.engine().Destroy(&reader->gameObject());
  }
}

TEST_F(InputTest, UnknownNamesAreRejectedWithAWarning) {
  EXPECT_FALSE(Input::IsKeyName("f13"));
  EXPECT_FALSE(Input::IsKeyName(""));
  EXPECT_FALSE(Input::IsKeyName("!"));
  EXPECT_TRUE(Input::IsKeyName("escape"));
  EXPECT_TRUE(Input::IsKeyName("z"));
  EXPECT_TRUE(Input::IsKeyName("7"));
  EXPECT_TRUE(Input::IsButtonName("Punch"));
  // Button names must match in case, unlike key names, where SPACE and space are the same key.
  EXPECT_FALSE(Input::IsButtonName("punch"));
  EXPECT_TRUE(Input::IsAxisName("Vertical"));

  input_->SetKey("f13", true);
  EXPECT_TRUE(h_.log().Contains("unknown key 'f13'"));
  // Feeds show only after a frame, so without this step the read below would be false even for an
  // accepted key.
  h_.StepFrames(1);
  EXPECT_FALSE(input_->GetKey("f13"));
  EXPECT_FALSE(input_->GetButtonDown("Jump"));
  EXPECT_FALSE(input_->GetButtonDown("Jump"));
  EXPECT_EQ(h_.log().Count("unknown button 'Jump'"), 1) << "read-side warnings come once";
}

// ---------------------------------------------------------------- pointer

TEST_F(InputTest, PointerEventsAreLatchedForOneFrame) {
  input_->PushPointer(PointerPhase::Down, {100.f, 200.f});
  input_->PushPointer(PointerPhase::Drag, {150.f, 210.f});
  EXPECT_TRUE(input_->PointerEventsThisFrame().empty());
  EXPECT_FALSE(input_->pointerHeld());
  h_.StepFrames(1);
  ASSERT_EQ(input_->PointerEventsThisFrame().size(), 2u);
  EXPECT_EQ(input_->PointerEventsThisFrame()[0].phase, PointerPhase::Down);
  EXPECT_EQ(input_->PointerEventsThisFrame()[1].position, Vec2(150.f, 210.f));
  // Position follows the last event of the frame, here the drag and not the press.
  EXPECT_EQ(input_->pointerPosition(), Vec2(150.f, 210.f));
  EXPECT_TRUE(input_->pointerHeld());
  EXPECT_TRUE(input_->GetPointerDown());
  h_.StepFrames(1);
  // The event list lasts for one frame only, while held and position are states that stay until
  // another event changes them.
  EXPECT_TRUE(input_->PointerEventsThisFrame().empty());
  EXPECT_TRUE(input_->pointerHeld());
  EXPECT_FALSE(input_->GetPointerDown());
  EXPECT_EQ(input_->pointerPosition(), Vec2(150.f, 210.f)) << "the pointer stays where it was";

  input_->PushPointer(PointerPhase::Up, {160.f, 220.f});
  // Both bad presses follow a valid release. Had either got through, the pointer would read as
  // held again at the end of the frame.
  input_->PushPointer(PointerPhase::Down, {std::nanf(""), 0.f});
  input_->PushPointer(PointerPhase::Down, {INFINITY, 0.f});
  h_.StepFrames(1);
  EXPECT_EQ(input_->PointerEventsThisFrame().size(), 1u) << "non-finite events are dropped";
  EXPECT_FALSE(input_->pointerHeld());
  EXPECT_TRUE(input_->GetPointerUp());
  EXPECT_TRUE(h_.log().Contains("non-finite"));
}

TEST_F(InputTest, ATapWithinOneFrameIsADownAndAnUp) {
  input_->PushPointer(PointerPhase::Down, {10.f, 10.f});
  input_->PushPointer(PointerPhase::Up, {10.f, 10.f});
  h_.StepFrames(1);
  EXPECT_TRUE(input_->GetPointerDown());
  EXPECT_TRUE(input_->GetPointerUp());
  // Both edges are reported, yet the finger ends the frame lifted, so held is false.
  EXPECT_FALSE(input_->pointerHeld());
}

TEST_F(InputTest, EachFingerIsHeldOnItsOwn) {
  input_->PushPointer(PointerPhase::Down, {100.f, 100.f}, 0);
  input_->PushPointer(PointerPhase::Down, {900.f, 100.f}, 4);
  h_.StepFrames(1);
  // With an id the question is about one finger; without one, as further down, it is whether any
  // finger is down.
  EXPECT_TRUE(input_->pointerHeld(0));
  EXPECT_TRUE(input_->pointerHeld(4));
  EXPECT_FALSE(input_->pointerHeld(1));
  ASSERT_EQ(input_->PointerEventsThisFrame().size(), 2u);
  EXPECT_EQ(input_->PointerEventsThisFrame()[1].id, 4);

  input_->PushPointer(PointerPhase::Up, {100.f, 100.f}, 0);
  h_.StepFrames(1);
  EXPECT_FALSE(input_->pointerHeld(0));
  EXPECT_TRUE(input_->pointerHeld()) << "finger 4 still holds";
  // The edge queries take no finger: lifting finger 0 counts as an up although finger 4 is still
  // down.
  EXPECT_TRUE(input_->GetPointerUp());
  EXPECT_FALSE(input_->GetPointerDown());

  // A second finger going down while one is held is a new press.
  input_->PushPointer(PointerPhase::Down, {500.f, 100.f}, 2);
  h_.StepFrames(1);
  EXPECT_TRUE(input_->GetPointerDown());

  // Valid ids run from 0 to kMaxPointers - 1, so these lie just below, just above and far beyond
  // the range.
  for (int bad : {-1, Input::kMaxPointers, 1 << 30}) {
    SCOPED_TRACE(bad);
    input_->PushPointer(PointerPhase::Down, {10.f, 10.f}, bad);
    h_.StepFrames(1);
    EXPECT_TRUE(input_->PointerEventsThisFrame().empty());
    // Asking about an id out of range must also be harmless and answer false.
    EXPECT_FALSE(input_->pointerHeld(bad));
  }
  // Each of the three refused events logs its own line.
  EXPECT_EQ(h_.log().Count("outside 0 to 9"), 3);
}

}  // namespace
}  // namespace gp
