#include "match/controller_refocus.h"

#include "platform/engine/log.h"
#include "platform/ui/event_system.h"

namespace grapplore {

void ControllerRefocus::Update() {
  if (!Menu || !Menu->activeInHierarchy()) return;
  gp::EventSystem* events = gp::EventSystem::current(engine());
  if (!events || events->currentSelectedGameObject()) return;
  // Without a first-selected object there is nothing to fall back on, and logging every frame
  // about it would bury the log.
  gp::GameObject* first = events->firstSelectedGameObject.Get();
  if (!first) return;
  spdlog::info("Reselecting first input");
  events->SetSelectedGameObject(first);
}

}  // namespace grapplore
