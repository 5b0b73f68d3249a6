#include "platform/render/camera.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace gp {

Camera* Camera::main(const Engine& engine) {
  // Asked for many times a frame: the usual answer, the first camera of the first such object,
  // without building the lists.
  if (GameObject* first = engine.FindWithTag(kMainCameraTag))
    if (Camera* c = first->GetComponent<Camera>(); c && c->enabled()) return c;
  for (GameObject* o : engine.FindGameObjectsWithTag(kMainCameraTag))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

void Camera::Reflect(ClassInfo& c) {
  c.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("aspect", &Camera::aspect);
}

}  // namespace gp
