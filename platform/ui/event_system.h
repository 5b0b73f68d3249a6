#pragma once
#include "platform/engine/engine.h"

namespace gp {

/// Keeps the selected UI object, for the submit key and for non-touch navigation. A press on
/// an interactable selectable selects it; a press anywhere else clears the selection. On its
/// first frame it selects `firstSelectedGameObject` when nothing is selected.
class EventSystem : public Component {
  GP_COMPONENT(EventSystem)

  EventSystem() = default;
  EventSystem(const EventSystem& other)
      : Component(other), firstSelectedGameObject(other.firstSelectedGameObject) {}

  Ref<GameObject> firstSelectedGameObject;

  /// Of the enabled event systems on active objects, the one enabled first; null when none.
  static EventSystem* current(Engine& engine);

  /// Null when nothing is selected or the selected object has been destroyed.
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  /// Deselects the old object's selectables, then selects the new one's. A call made from
  /// inside such a callback is refused with a warning.
  void SetSelectedGameObject(GameObject* object);
  bool alreadySelecting() const { return selecting_; }

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void RemapReferences(const ObjectMap& map) override { map.Remap(firstSelectedGameObject); }

  static void Reflect(ClassInfo& c);

 private:
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace gp
