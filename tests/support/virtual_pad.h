// A game controller that exists only in SDL, moved and pressed by the test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace grapplore::test {

// Needs SDL's joystick subsystem running before construction and until the pad is unplugged.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Sized by the controller enums, so Axis and Button can pass an enum value straight through as
    // the joystick's index.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    // EXPECT doesn't stop the test, so a failed attach or open leaves a null handle that callers
    // detect through ok().
    EXPECT_GE(index_, 0) << SDL_GetError();
    joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool ok() const { return joystick_ != nullptr; }
  // The new value shows up only at SDL's next joystick update or event pump.
  void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
  }
  // Resetting both members makes a second call do nothing, so the destructor may follow an
  // explicit unplug.
  void Unplug() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
    index_ = -1;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace grapplore::test
