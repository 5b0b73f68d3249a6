#include "platform/ui/canvas.h"

#include "platform/ui/ui_system.h"

namespace gp {

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::Awake() {
  engine().GetSystem<UISystem>();
}

void Canvas::Reflect(ClassInfo& c) {
  c.Computed<Canvas>("renderMode", [](const Canvas& k) {
     return std::string(k.renderMode == RenderMode::ScreenSpaceOverlay ? "overlay" : "camera");
   }).Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace gp
