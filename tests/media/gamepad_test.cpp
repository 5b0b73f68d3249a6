// The gamepad through SDL's virtual joystick: plugged in and out while the game runs, the stick
// steering the player's fighter through the touch stick, the buttons pressing punch and the
// pause, the touch controls hiding while the pad plays, and menu focus moving with the d-pad.
#include <gtest/gtest.h>

#include <SDL.h>

#include "media/gamepad.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "tests/support/test_ring.h"
#include "tests/support/virtual_pad.h"

namespace grapplore {
namespace {

using gp::Gamepad;
using test::VirtualPad;

// The match manager's ring with the in-match panels, so Start has a pause to open.
test::RingOptions WithPanels() {
  test::RingOptions o = test::ManagerMatch();
  o.panels = true;
  return o;
}

class GamepadTest : public ::testing::Test, public test::TestRing {
 protected:
  GamepadTest() : TestRing(WithPanels()) {}
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(pad.Init(error)) << error;
  }
  // One frame as the window runs it: events, the pad's update, the engine.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      SDL_Event e;
      SDL_PumpEvents();
      while (SDL_PollEvent(&e)) pad.HandleEvent(e);
      pad.Update();
      Step(1);
    }
  }
  Gamepad pad{engine()};
};

TEST_F(GamepadTest, AVirtualPadSteersThePlayerAndPunchesAndTheTouchControlsHideAndReturn) {
  StartRound();
  VirtualPad v;
  Frame();
  ASSERT_EQ(pad.connected(), 1);
  ASSERT_TRUE(controls.root->activeInHierarchy());
  EXPECT_FALSE(pad.HidesWidget(*controls.root));

  // Full up on the stick: the fighter's intent is to walk at the opponent, as a thumb pushing
  // the touch stick up makes it.
  v.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  Frame(3);
  EXPECT_NEAR(player.stats->Speed, -1.f, 0.01f);
  EXPECT_NEAR(player.stats->Dir, 0.f, 0.01f);
  EXPECT_TRUE(pad.lastInputWasGamepad());
  EXPECT_TRUE(pad.HidesWidget(*controls.root));
  // A small push inside the dead zone is no push.
  v.Axis(SDL_CONTROLLER_AXIS_LEFTY, -6000);
  v.Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
  Frame(2);
  EXPECT_FLOAT_EQ(player.stats->Speed, 0.f);
  EXPECT_FLOAT_EQ(player.stats->Dir, 0.f);
  // The d-pad steps to the side.
  v.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  v.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Frame(2);
  EXPECT_NEAR(player.stats->Dir, 1.f, 0.01f);
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Frame(2);
  EXPECT_FLOAT_EQ(player.stats->Dir, 0.f);

  // A punches through the punch button, exactly as a tap on it does.
  v.Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_TRUE(player.stats->Punch);
  EXPECT_TRUE(fk->onHitClick);
  v.Button(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_FALSE(player.stats->Punch);

  // X holds the block while held.
  v.Button(SDL_CONTROLLER_BUTTON_X, true);
  Frame();
  EXPECT_TRUE(player.stats->Block);
  v.Button(SDL_CONTROLLER_BUTTON_X, false);
  Frame();
  EXPECT_FALSE(player.stats->Block);

  // The mouse or a touch brings the touch controls back.
  pad.NotePointer();
  EXPECT_FALSE(pad.HidesWidget(*controls.root));
  EXPECT_TRUE(controls.root->activeInHierarchy())
      << "hiding is the window's; the game is untouched";
}

TEST_F(GamepadTest, StartPausesAndTheDPadMovesTheFocusThatAResumes) {
  StartRound();
  VirtualPad v;
  Frame();
  v.Button(SDL_CONTROLLER_BUTTON_START, true);
  Frame();
  v.Button(SDL_CONTROLLER_BUTTON_START, false);
  Frame();
  ASSERT_NE(panels, nullptr);
  ASSERT_TRUE(panels->pausePanel->activeInHierarchy());
  EXPECT_EQ(clock().timeScale(), 0.f);

  auto* events = engine().FindObjectOfType<gp::EventSystem>();
  ASSERT_NE(events, nullptr);
  events->SetSelectedGameObject(nullptr);
  // The first move selects the top-left button; down then reaches the row below.
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Frame();
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Frame();
  ASSERT_NE(events->currentSelectedGameObject(), nullptr);
  const std::string first = events->currentSelectedGameObject()->name();
  EXPECT_EQ(first, "Resume");
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Frame();
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Frame();
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "Home");
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Frame();
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  Frame();
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "Restart");
  // Holding a direction is one move, not one a frame.
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Frame(5);
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Frame();
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "Home");
  // Up, then A on "Resume" carries on with the fight.
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Frame();
  v.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  Frame();
  ASSERT_EQ(events->currentSelectedGameObject()->name(), "Resume");
  v.Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  v.Button(SDL_CONTROLLER_BUTTON_A, false);
  Frame(2);
  EXPECT_FALSE(panels->pausePanel->activeInHierarchy());
  EXPECT_EQ(clock().timeScale(), 1.f);
}

TEST_F(GamepadTest, UnpluggingMidMoveLetsGoOfTheStickAndPluggingInAgainWorks) {
  StartRound();
  {
    VirtualPad v;
    Frame();
    ASSERT_EQ(pad.connected(), 1);
    v.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    v.Button(SDL_CONTROLLER_BUTTON_X, true);
    Frame(2);
    EXPECT_NEAR(player.stats->Dir, 1.f, 0.01f);
    EXPECT_TRUE(player.stats->Block);
    v.Unplug();
    Frame(2);
    EXPECT_EQ(pad.connected(), 0);
    EXPECT_FLOAT_EQ(player.stats->Dir, 0.f);
    EXPECT_FALSE(player.stats->Block);
    EXPECT_FALSE(pad.lastInputWasGamepad());
  }
  VirtualPad again;
  Frame();
  EXPECT_EQ(pad.connected(), 1);
  EXPECT_TRUE(h.log().Contains("Gamepad connected: "));
  EXPECT_TRUE(h.log().Contains("Gamepad disconnected"));
}

TEST(GamepadDeadZone, TheZoneIsCutOutAndTheRestRescaled) {
  struct Case {
    gp::Vec2 in, out;
  };
  for (const Case& c : std::vector<Case>{{{0.f, 0.f}, {0.f, 0.f}},
                                         {{0.2f, 0.1f}, {0.f, 0.f}},
                                         {{0.f, 1.f}, {0.f, 1.f}},
                                         {{0.625f, 0.f}, {0.5f, 0.f}},
                                         {{-1.f, -1.f}, {-0.7071f, -0.7071f}},
                                         {{NAN, 0.f}, {0.f, 0.f}}}) {
    const gp::Vec2 got = gp::ApplyDeadZone(c.in, Gamepad::kDeadZone);
    EXPECT_NEAR(got.x, c.out.x, 1e-3f);
    EXPECT_NEAR(got.y, c.out.y, 1e-3f);
  }
}

}  // namespace
}  // namespace grapplore
