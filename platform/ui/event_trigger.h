#pragma once
#include <functional>

#include "platform/ui/pointer.h"
#include "platform/ui/ui_event.h"

namespace gp {

enum class EventTriggerType { PointerDown, Drag, PointerUp, PointerClick };

/// Routes its object's pointer events to callbacks and to methods by name, the way a scene
/// binds an on-screen control to a controller ("PunchFunc" with 1 on down, 0 on up).
class EventTrigger : public Component, public IPointerHandler {
  GP_COMPONENT(EventTrigger)

  using Callback = std::function<void(const PointerEventData&)>;
  using Event = UIEvent<const PointerEventData&>;

  EventTrigger() = default;
  EventTrigger(const EventTrigger& other) : Component(other), events_(other.events_) {}

  UIEvent<const PointerEventData&>::ListenerId Add(EventTriggerType type, Callback fn);
  void AddMethodCall(EventTriggerType type, Component* target, std::string method, Arg arg = {});
  void AddMethodCall(EventTriggerType type, GameObject* target, std::string method, Arg arg = {});
  Event& Get(EventTriggerType type) { return events_[static_cast<std::size_t>(type)]; }
  const Event& Get(EventTriggerType type) const { return events_[static_cast<std::size_t>(type)]; }

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;
  void RemapReferences(const ObjectMap& map) override;

 private:
  std::array<Event, 4> events_;
};

}  // namespace gp
