#pragma once
#include <string_view>

#include "platform/engine/component.h"

namespace gp {

/// A view into the scene. Headless there is nothing to draw; the fields are what game code and
/// the tweens read and write, and what the front-end will use.
class Camera : public Component {
  GP_COMPONENT(Camera)

  static constexpr std::string_view kMainCameraTag = "MainCamera";

  /// Vertical field of view in degrees.
  float fieldOfView = 60.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  /// Width over height.
  float aspect = 16.f / 9.f;

  /// The first enabled camera, in creation order, on an active object tagged "MainCamera";
  /// null when there is none.
  static Camera* main(const Engine& engine);

  static void Reflect(ClassInfo& c);
};

}  // namespace gp
