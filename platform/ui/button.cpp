/*
 * Fires `onClick` for a pointer click only when both the press and the click find the button
 * interactable; Press checks just the current state.
 */
#include "platform/ui/button.h"

namespace gp {

void Button::Press() {
  if (IsInteractable()) onClick.Invoke(*this, "onClick");
}

void Button::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  armed_ = IsInteractable();
}

void Button::OnPointerClick(const PointerEventData&) {
  const bool fire = armed_ && IsInteractable();
  armed_ = false;
  if (fire) onClick.Invoke(*this, "onClick");
}

}  // namespace gp
