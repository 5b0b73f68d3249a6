/*
 * Applies a tweened value to the field of view of the Camera on the same object.
 */
#include "platform/tween/tween_field_of_view.h"

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace gp {

void TweenFieldOfView::OnEnable() {
  warnedNoCamera_ = false;
  ValueTween::OnEnable();
}

float TweenFieldOfView::Read() const {
  const Camera* camera = GetComponent<Camera>();
  // With no camera to read, the tween's own start value stands in, so the result is still a usable
  // number.
  return camera ? camera->fieldOfView : from;
}

void TweenFieldOfView::Write(const float& value) {
  Camera* camera = GetComponent<Camera>();
  if (!camera) {
    if (!warnedNoCamera_) {
      warnedNoCamera_ = true;
      spdlog::warn("TweenFieldOfView on {}: the object has no Camera", gameObject().Path());
    }
    return;
  }
  camera->fieldOfView = value;
}

void TweenFieldOfView::Reflect(ClassInfo& c) {
  ReflectValues(c);
}

}  // namespace gp
