/*
 * Moves the selection from one object to another and tells the selectables on both, while UISystem
 * holds the registered event systems and picks the current one. Enabling registers the component
 * there and disabling removes it; neither touches the selection.
 */
#include "platform/ui/event_system.h"

#include "platform/engine/guard.h"
#include "platform/engine/log.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace gp {

EventSystem* EventSystem::current(Engine& engine) {
  const UISystem* ui = engine.FindSystem<UISystem>();
  return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() {
  engine().GetSystem<UISystem>().Register(*this);
}

void EventSystem::OnDisable() {
  if (auto* ui = engine().FindSystem<UISystem>()) ui->Unregister(*this);
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selecting_) {
    spdlog::warn("EventSystem: selecting '{}' while a selection is already changing; ignored",
                 object ? object->name() : std::string("nothing"));
    return;
  }
  GameObject* old = selected_.Get();
  if (old == object) return;
  selecting_ = true;
  auto each = [](GameObject* o, void (Selectable::*fn)(), const char* name) {
    if (!o) return;
    // Held as references because a callback may destroy a later selectable, which then reads as
    // null and is skipped.
    std::vector<Ref<Component>> targets;
    for (Selectable* s : o->GetComponents<Selectable>()) targets.emplace_back(s);
    for (const auto& ref : targets) {
      auto* s = static_cast<Selectable*>(ref.Get());
      if (!s) continue;
      Guarded(s, name, [s, fn] { (s->*fn)(); });
    }
  };
  // OnDeselect still sees the old object as selected, while OnSelect already sees the new one.
  each(old, &Selectable::OnDeselect, "OnDeselect");
  selected_ = object;
  each(object, &Selectable::OnSelect, "OnSelect");
  selecting_ = false;
}

void EventSystem::Start() {
  // A selection made before Start wins over the configured first object.
  if (!selected_ && firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.Get());
}

void EventSystem::Reflect(ClassInfo& c) {
  c.Computed<EventSystem>("currentSelectedGameObject", [](const EventSystem& es) {
    return static_cast<const GameObject*>(es.currentSelectedGameObject());
  });
}

}  // namespace gp
