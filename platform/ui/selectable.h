#pragma once
#include "platform/engine/engine.h"
#include "platform/ui/pointer.h"

namespace gp {

/// The base of the widgets a player operates: Button, Slider, InputField. A selectable that is
/// not interactable still takes the press (nothing behind it reacts) but does nothing with it.
class Selectable : public Component, public IPointerHandler {
 public:
  bool interactable = true;

  /// Interactable and live: enabled on an active object.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  /// Held down by the pointer right now.
  bool isPressed() const { return pressed_; }
  /// Makes this the event system's selected object (when there is an event system).
  void Select();
  bool IsSelected() const;

  /// The event system moved its selection onto / away from this object.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  /// The submit key ("return") while selected.
  virtual void OnSubmit() {}

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  /// Subclasses overriding this call it: a hidden widget must not stay pressed.
  void OnDisable() override;

  static void Reflect(ClassInfo& c);

 protected:
  Selectable() = default;
  Selectable(const Selectable& other)
      : Component(other), IPointerHandler(other), interactable(other.interactable) {}

 private:
  bool pressed_ = false;
};

}  // namespace gp
