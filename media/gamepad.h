#pragma once
// The gamepad, through SDL's game controller mapping. The game never needs one: the stick and
// the d-pad feed the same movement axes as the keys, the fight buttons press the same widgets as
// a thumb, and in menus the d-pad moves the event system's selection. Controllers come and go
// while the game runs.
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace gp {

class Selectable;

enum class PadAction { Punch, Kick, Block, Dodge, Combo, TagIn, Weapon, Defend, Pause, Count };

/// The widget names a fight action presses, first active one wins ("Punch" is the touch
/// controls' punch button).
const std::vector<std::string>& PadActionWidgets(PadAction action);

/// A stick reading with the dead zone taken out: zero inside `deadZone`, then rescaled so the
/// edge of the zone is 0 and full deflection 1, direction kept.
Vec2 ApplyDeadZone(Vec2 stick, float deadZone);

/// The selectable a menu move in `direction` lands on from `from` (null: none selected), among
/// the active interactable ones on screen; null when there is none that way.
Selectable* NextSelectable(const Engine& engine, const GameObject* from, Vec2 direction);

class Gamepad {
 public:
  static constexpr float kDeadZone = 0.25f;

  explicit Gamepad(Engine& engine);
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  /// Starts SDL's game controller support and opens what is plugged in; false with `error`.
  bool Init(std::string& error);
  /// Hands over one SDL event; true when it was a controller's.
  bool HandleEvent(const SDL_Event& event);
  /// A mouse or touch event arrived: the touch controls come back.
  void NotePointer() { lastWasPad_ = false; }
  /// Once a frame, before the engine's frame: the axes and the menu selection.
  void Update();

  int connected() const { return static_cast<int>(pads_.size()); }
  /// The gamepad was the last thing used; the touch controls stay hidden meanwhile.
  bool lastInputWasGamepad() const { return lastWasPad_; }
  /// Objects the window leaves undrawn now (the touch controls while the gamepad plays).
  bool HidesWidget(const GameObject& object) const;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  void Button(SDL_GameControllerButton button, bool down);
  void Trigger(SDL_GameControllerAxis axis, Sint16 value);
  void Act(PadAction action, bool down);
  bool Navigating() const;
  void Navigate(Vec2 direction);
  void ReleaseAll();
  void SteerTouchStick(Vec2 move);

  Engine& engine_;
  bool subsystem_ = false;
  std::vector<Pad> pads_;
  bool lastWasPad_ = false;
  bool axesSet_ = false;
  bool stickHeld_ = false;
  std::array<bool, 4> dpad_{};  // up, down, left, right
  Vec2 stick_{0.f};
  Vec2 lastNavigation_{0.f};
  std::array<bool, static_cast<int>(PadAction::Count)> held_{};
  std::array<bool, 2> triggers_{};  // left, right past half way
};

}  // namespace gp
