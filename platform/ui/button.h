#pragma once
#include <functional>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace gp {

/// A click is a press and a release over the same button while it is interactable; the
/// release may not come from another object, and an object put in front of the button meanwhile
/// takes the release (so no click).
class Button : public Selectable {
  GP_COMPONENT(Button)

  Button() = default;
  Button(const Button& other) : Selectable(other), onClick(other.onClick) {}

  UIEvent<> onClick;
  UIEvent<>::ListenerId AddListener(std::function<void()> fn) {
    return onClick.AddListener(std::move(fn));
  }

  /// A click from code or from the submit key: fires when interactable.
  void Press();

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;
  void OnSubmit() override { Press(); }
  void RemapReferences(const ObjectMap& map) override { onClick.RemapReferences(map); }

  static void Reflect(ClassInfo& c) { Selectable::Reflect(c); }

 private:
  bool armed_ = false;  // the current press began while interactable
};

}  // namespace gp
