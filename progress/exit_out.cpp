#include "progress/exit_out.h"

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace grapplore {

void ExitOut::Reflect(gp::ClassInfo&) {}

gp::Button* ExitOut::Target() const {
  const gp::UISystem* ui = engine().FindSystem<gp::UISystem>();
  if (!ui) return nullptr;
  for (const gp::Ref<gp::Button>& ref : backButtons) {
    gp::Button* button = ref.Get();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
    const std::optional<gp::Rect> rect = gp::CanvasRectOf(button->gameObject());
    // Covered by something drawn over it, the key is no more a way through than a finger.
    if (rect && ui->HandlerAt(rect->Center()) == &button->gameObject()) return button;
  }
  return nullptr;
}

void ExitOut::Update() {
  if (!engine().GetSystem<gp::Input>().GetKeyDown("escape")) return;
  if (gp::Button* button = Target()) button->Press();
}

}  // namespace grapplore
