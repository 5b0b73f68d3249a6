/*
 * Keeps the pressed state of a widget and passes selection to the current event system, which
 * holds the selected object; without one, selecting does nothing.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/event_system.h"

namespace gp {

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current(engine())) es->SetSelectedGameObject(&gameObject());
}

bool Selectable::IsSelected() const {
  EventSystem* es = EventSystem::current(engine());
  return es && es->currentSelectedGameObject() == &gameObject();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  // A press taken while not interactable never counts as pressed.
  pressed_ = IsInteractable();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
}
void Selectable::OnDisable() {
  pressed_ = false;
}

void Selectable::Reflect(ClassInfo& c) {
  c.Field("interactable", &Selectable::interactable);
}

}  // namespace gp
