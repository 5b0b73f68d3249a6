/*
 * Drives PointerDevices with finger and mouse events and checks what reaches the engine's Input.
 * The fixture's observer turns each pointer entry of the feed into text such as "drag:0@110", so
 * comparing lists checks phase, pointer number, position and order together. Take() hands over the
 * record and empties it, so an expectation covers just what was fed since the previous call.
 */
#include "platform/input/pointer_devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace gp {
namespace {

// What the engine was fed, as "phase:id@x".
class PointerDevicesTest : public ::testing::Test {
 protected:
  PointerDevicesTest() {
    input_ = &h_.engine().GetSystem<Input>();
    // The x position is cut to an int, so the tests feed whole numbers.
    input_->SetFeedObserver([this](const InputFeed& f) {
      if (f.kind == InputFeed::Kind::Pointer)
        fed_.push_back(std::string(PointerPhaseName(f.pointer.phase)) + ":" +
                       std::to_string(f.pointer.id) + "@" +
                       std::to_string(static_cast<int>(f.pointer.position.x)));
    });
  }
  std::vector<std::string> Take() { return std::exchange(fed_, {}); }

  test::Headless h_;
  Input* input_;
  std::vector<std::string> fed_;
};

// Device finger numbers as SDL and browsers hand them out: large, arbitrary, sometimes reused.
constexpr std::int64_t kThumb = 0x7f00'0000'0011, kIndex = 3, kRing = -42;

TEST_F(PointerDevicesTest, FingersTakeTheLowestFreePointer) {
  PointerDevices d(*input_);
  d.FingerDown(kThumb, Vec2{100, 0});
  d.FingerDown(kIndex, Vec2{200, 0});
  d.FingerMove(kThumb, {110, 0});
  d.FingerUp(kThumb, {120, 0});
  d.FingerDown(kRing, Vec2{300, 0});  // reuses the thumb's pointer
  d.FingerMove(kIndex, {210, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"down:0@100", "down:1@200", "drag:0@110", "up:0@120",
                                              "down:0@300", "drag:1@210"}));
  EXPECT_EQ(d.PointerOf(kRing), 0);
  EXPECT_EQ(d.PointerOf(kIndex), 1);
  // Pointer 0 is a valid answer, so a lifted finger has to give an empty result, not zero.
  EXPECT_FALSE(d.PointerOf(kThumb));
}

TEST_F(PointerDevicesTest, WhatTheEngineNeverTookIsIgnored) {
  PointerDevices d(*input_);
  d.FingerMove(kThumb, {10, 0});
  d.FingerUp(kThumb, {10, 0});
  d.FingerDown(kThumb, std::nullopt);  // on the letterbox's bars
  d.FingerMove(kThumb, {10, 0});
  d.MouseMove({10, 0});
  d.MouseUp({10, 0});
  d.MouseDown(std::nullopt);
  EXPECT_TRUE(Take().empty());

  d.FingerDown(kThumb, Vec2{10, 0});
  d.FingerDown(kThumb, Vec2{20, 0});  // a repeated down is no second finger
  EXPECT_EQ(Take(), (std::vector<std::string>{"down:0@10"}));

  // The thumb already holds one pointer, leaving kMaxPointers - 1 for these kMaxPointers + 2
  // fingers. Were the limit 10, fingers 1 to 9 would press and 10 to 12 would not.
  for (int f = 1; f < Input::kMaxPointers + 3; ++f) d.FingerDown(f, Vec2{30, 0});
  EXPECT_EQ(Take().size(), static_cast<std::size_t>(Input::kMaxPointers - 1))
      << "fingers beyond the engine's pointers are not pressed";
  d.FingerUp(Input::kMaxPointers + 1, {30, 0});
  EXPECT_TRUE(Take().empty()) << "and their lifting is not a release";
}

TEST_F(PointerDevicesTest, TheMouseIsOnePointerAmongTheFingers) {
  PointerDevices d(*input_);
  d.MouseDown(Vec2{50, 0});
  // A second press while the mouse is held feeds nothing, not even a move to 60.
  d.MouseDown(Vec2{60, 0});
  d.FingerDown(0, Vec2{70, 0});  // the device's finger 0 is not the mouse
  d.MouseMove({55, 0});
  d.MouseUp({56, 0});
  d.FingerMove(0, {75, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"down:0@50", "down:1@70", "drag:0@55", "up:0@56",
                                              "drag:1@75"}));
  EXPECT_FALSE(d.mouseHeld());
}

TEST_F(PointerDevicesTest, CancellingLiftsEveryFingerWhereItWasButNotTheMouse) {
  PointerDevices d(*input_);
  d.MouseDown(Vec2{5, 0});
  d.FingerDown(kThumb, Vec2{100, 0});
  d.FingerMove(kThumb, {140, 0});
  d.FingerDown(kIndex, Vec2{200, 0});
  Take();
  d.CancelFingers();
  // The mouse holds pointer 0. The thumb lifts at 140, its last move, and the index finger at 200,
  // where it went down.
  EXPECT_EQ(Take(), (std::vector<std::string>{"up:1@140", "up:2@200"}));
  EXPECT_TRUE(d.mouseHeld());
  // The device may still report the lift after a cancel; it must not become a second release.
  d.FingerUp(kThumb, {150, 0});
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace gp
