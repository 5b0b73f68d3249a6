/*
 * Connects a canvas to the UISystem: Awake draws the serial that settles stacking ties, enabling
 * registers the canvas and disabling unregisters it.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/ui_system.h"

namespace gp {

bool Canvas::isRootCanvas() const {
  // Climbs through every ancestor, so a canvas several levels up also makes this one nested.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (detail::FindExact<Canvas>(t->gameObject())) return false;
  return true;
}

void Canvas::Awake() {
  wakeSerial_ = engine().GetSystem<UISystem>().NextCanvasSerial();
}

void Canvas::OnEnable() {
  engine().GetSystem<UISystem>().Register(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = engine().FindSystem<UISystem>()) ui->Unregister(*this);
}

void Canvas::Reflect(ClassInfo& c) {
  c.Computed<Canvas>("renderMode", [](const Canvas& k) {
     return std::string(k.renderMode == RenderMode::ScreenSpaceOverlay ? "overlay" : "camera");
   }).Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace gp
