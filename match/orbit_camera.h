#pragma once
// A camera that orbits a focus object: the focus point lags softly behind it, the camera turns
// to look along the way it moves, and it pulls in when something stands between it and the
// focus. It runs on unscaled time, so it keeps moving in slow motion and pause.
#include "common/types.h"

namespace gp {
class Camera;
}

namespace grapplore {

class OrbitCamera : public gp::Component {
  GP_COMPONENT(OrbitCamera)

 public:
  ObjRef focus;
  float distance = 5.f;
  float focusRadius = 5.f;
  float focusCentering = 0.5f;
  float rotationSpeed = 90.f;
  float minVerticalAngle = -45.f, maxVerticalAngle = 45.f;
  float alignDelay = 5.f;
  float alignSmoothRange = 45.f;
  /// Every collider blocks the view: the physics world has no layers to leave out.
  int obstructionMask = -1;
  gp::Ref<gp::Camera> regularCamera;
  gp::Vec3 focusPoint{0.f}, previousFocusPoint{0.f};
  gp::Vec2 orbitAngles{45.f, 0.f};  // pitch, yaw in degrees
  float lastManualRotationTime = 0.f;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void LateUpdate() override;

  void UpdateFocusPoint();
  bool AutomaticRotation();
  void ConstrainAngles();
  static float GetAngle(const gp::Vec2& direction);
  gp::Vec3 CameraHalfExtends() const;
};

}  // namespace grapplore
