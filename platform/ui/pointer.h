#pragma once
#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace gp {

/// What a pointer handler learns about one event. Positions are canvas coordinates.
struct PointerEventData {
  PointerPhase phase = PointerPhase::Down;
  /// The finger this press belongs to (0 for the mouse).
  int pointerId = 0;
  Vec2 position{0.f};
  /// Where the pointer went down (the start of this press).
  Vec2 pressPosition{0.f};
  /// Movement since the previous event of this press.
  Vec2 delta{0.f};
  /// The topmost raycast target under the pointer now (null over empty space).
  Ref<GameObject> hitObject;
  /// The object that received the down and keeps receiving drag and up.
  Ref<GameObject> pressObject;
};

/// Implemented by a component that wants the pointer events of its object. The router calls
/// these on every enabled handler of the object that took the press; drag and up keep going to
/// that object even when the pointer has left its rectangle. Click comes after up, only when the
/// pointer is released over the same object. With several fingers down, each finger's events
/// go to the object that finger pressed, so one object may see presses of two fingers.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) {}
  virtual void OnDrag(const PointerEventData& data) {}
  virtual void OnPointerUp(const PointerEventData& data) {}
  virtual void OnPointerClick(const PointerEventData& data) {}
};

}  // namespace gp
