/*
 * Keeps one UIEvent per trigger type in `events_`; each pointer handler invokes the matching event
 * with the pointer data. Get uses the enum value as the array index, so adding a trigger type also
 * means enlarging the array.
 */
#include "platform/ui/event_trigger.h"

namespace gp {

EventTrigger::Event::ListenerId EventTrigger::Add(EventTriggerType type, Callback fn) {
  // Listeners and method calls added under one type share the same event.
  return Get(type).AddListener(std::move(fn));
}

void EventTrigger::AddMethodCall(EventTriggerType type, Component* target, std::string method,
                                 Arg arg) {
  Get(type).AddMethodCall(target, std::move(method), std::move(arg));
}

void EventTrigger::AddMethodCall(EventTriggerType type, GameObject* target, std::string method,
                                 Arg arg) {
  Get(type).AddMethodCall(target, std::move(method), std::move(arg));
}

void EventTrigger::OnPointerDown(const PointerEventData& d) {
  Get(EventTriggerType::PointerDown).Invoke(*this, "PointerDown", d);
}
void EventTrigger::OnDrag(const PointerEventData& d) {
  Get(EventTriggerType::Drag).Invoke(*this, "Drag", d);
}
void EventTrigger::OnPointerUp(const PointerEventData& d) {
  Get(EventTriggerType::PointerUp).Invoke(*this, "PointerUp", d);
}
void EventTrigger::OnPointerClick(const PointerEventData& d) {
  Get(EventTriggerType::PointerClick).Invoke(*this, "PointerClick", d);
}

void EventTrigger::RemapReferences(const ObjectMap& map) {
  // The copy constructor carries over all the events, so each one gets the map, whatever its
  // trigger type.
  for (Event& e : events_) e.RemapReferences(map);
}

}  // namespace gp
