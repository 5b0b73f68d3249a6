// A touch screen at the window: SDL's finger events, several at once, reach the match controls
// each as its own pointer, and SDL's mouse copies of them change nothing.
#include <SDL.h>

#include <gtest/gtest.h>

#include "app/dump.h"
#include "moves/level_manager.h"
#include "platform/animation/animator.h"
#include "platform/ui/rect_transform.h"
#include "render/front_end.h"
#include "render/letterbox.h"
#include "tests/render/window_fixture.h"

namespace grapplore::test {
namespace {

constexpr std::string_view kStickArea = "Gameplay/HUD/Controls/JoystickArea";
constexpr std::string_view kPunchButton = "Gameplay/HUD/Controls/Punch";

class TouchWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!run_.ok()) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
    ASSERT_EQ(run_.Run(std::string(kLevelOneSetup) + kReachTheRing), "");
    win_ = run_.window()->frontEnd().windowSize();
  }

  gp::Engine& engine() { return run_.runner().engine(); }
  /// Where the centre of the object at `path` shows in the window, in SDL's 0..1 touch units.
  gp::Vec2 TouchAt(std::string_view path, gp::Vec2 offset = {0.f, 0.f}) {
    gp::GameObject* o = engine().Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {0.5f, 0.5f};
    const gp::Vec2 w =
        render::CanvasToWindow(gp::CanvasRectOf(*o)->Center() + offset, win_.width, win_.height);
    return {w.x / static_cast<float>(win_.width), w.y / static_cast<float>(win_.height)};
  }
  static void PushFinger(Uint32 type, SDL_FingerID finger, gp::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x;
    e.tfinger.y = at.y;
    e.tfinger.pressure = 1.f;
    SDL_PushEvent(&e);
  }
  // SDL's copy of a touch as a mouse click, which the window must not take as a second pointer.
  void PushTouchMouse(Uint32 type, gp::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.x = static_cast<Sint32>(at.x * static_cast<float>(win_.width));
    e.button.y = static_cast<Sint32>(at.y * static_cast<float>(win_.height));
    SDL_PushEvent(&e);
  }
  // The stick's pull as the player's fighter reads it.
  float Pull() {
    gp::GameObject* fighter = LevelManager::level_Manager->PlayerFighter();
    return fighter ? fighter->GetComponent<gp::Animator>()->GetFloat("Y") : 0.f;
  }
  bool SwingsWithin(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (Snapshot(engine()).dump().find("\"state\":\"Punch") != std::string::npos) return true;
      run_.runner().StepFrame();
    }
    return false;
  }

  GameRun run_{true, 640, 360};
  gp::FrameSize win_{};
};

TEST_F(TouchWindow, AThumbOnTheStickAndAFingerOnPunch) {
  // Finger numbers as a touch screen driver hands them out: large and arbitrary.
  constexpr SDL_FingerID kThumb = 90017, kFinger = 90018;
  const gp::Vec2 stick = TouchAt(kStickArea);
  const gp::Vec2 pushed = TouchAt(kStickArea, {150.f, 0.f});
  const gp::Vec2 punch = TouchAt(kPunchButton);

  PushFinger(SDL_FINGERDOWN, kThumb, stick);
  PushTouchMouse(SDL_MOUSEBUTTONDOWN, stick);
  run_.runner().StepFrame();
  PushFinger(SDL_FINGERMOTION, kThumb, pushed);
  run_.runner().StepFrames(2);
  EXPECT_NE(Pull(), 0.f) << "the thumb did not move the stick";

  PushFinger(SDL_FINGERDOWN, kFinger, punch);
  run_.runner().StepFrame();
  EXPECT_TRUE(SwingsWithin(30)) << "the second finger's punch did not land";
  EXPECT_NE(Pull(), 0.f) << "the punch took the stick away";
  PushFinger(SDL_FINGERUP, kFinger, punch);
  run_.runner().StepFrames(3);
  EXPECT_NE(Pull(), 0.f) << "lifting the finger let go of the stick";

  PushTouchMouse(SDL_MOUSEBUTTONUP, pushed);
  run_.runner().StepFrames(2);
  EXPECT_NE(Pull(), 0.f) << "SDL's mouse copy released the thumb";
  PushFinger(SDL_FINGERUP, kThumb, pushed);
  run_.runner().StepFrames(2);
  EXPECT_EQ(Pull(), 0.f);
  EXPECT_FALSE(engine().GetSystem<gp::Input>().pointerHeld());
}

}  // namespace
}  // namespace grapplore::test
