#pragma once
// A front end's mouse and touch screen into the engine's numbered pointers. Devices name their
// fingers by numbers of their own (SDL's finger ids, a browser's touch identifiers), large and
// never reused in a predictable way; the engine wants small ids, the lowest free one for each
// new press, so a lone touch or the mouse is always pointer 0 and a recording reads the same
// whichever device made it.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/input/input.h"

namespace gp {

class PointerDevices {
 public:
  explicit PointerDevices(Input& input) : input_(input) {}

  /// A press of the left button at a canvas position (none: outside the picture, ignored).
  void MouseDown(std::optional<Vec2> at);
  /// Motion and release count only while the button holds a press.
  void MouseMove(Vec2 at);
  void MouseUp(Vec2 at);

  /// A finger the device calls `finger` touching down; ignored outside the picture, when it is
  /// down already, or when every engine pointer is taken.
  void FingerDown(std::int64_t finger, std::optional<Vec2> at);
  /// Motion and lifting of a finger the engine never took are ignored.
  void FingerMove(std::int64_t finger, Vec2 at);
  void FingerUp(std::int64_t finger, Vec2 at);
  /// The system took the touches away (a call, a gesture): every finger lifts where it was.
  void CancelFingers();

  /// The engine pointer a device's finger drives, if it is down.
  std::optional<int> PointerOf(std::int64_t finger) const;
  bool mouseHeld() const { return mouse_.has_value(); }

 private:
  struct Held {
    std::int64_t finger;
    Vec2 last;
  };
  std::optional<int> Take(std::int64_t finger, Vec2 at);
  void Move(int id, Vec2 at);
  void Lift(int id, Vec2 at);

  Input& input_;
  std::array<std::optional<Held>, Input::kMaxPointers> held_{};
  std::optional<int> mouse_;  // the pointer the mouse button holds
};

}  // namespace gp
