#include "match/camera_rig.h"

namespace grapplore {

void CameraRig::Reflect(gp::ClassInfo& c) {
  c.Field("ShakeTimer", &CameraRig::ShakeTimer).Field("ShakeAmount", &CameraRig::ShakeAmount);
}

void CameraRig::LateUpdate() {
  gp::GameObject* cam = GameCamera.Get();
  if (!cam) return;
  const gp::Vec3 previous = shakeOffset_;
  if (!(ShakeTimer > 0.f) && previous == gp::Vec3{0.f}) return;

  gp::Transform& t = cam->transform();
  // Whoever moved the camera since the last frame (a close-up, the fight pose) set a new rest
  // position; only an untouched camera still carries the old offset.
  const gp::Vec3 rest = t.localPosition() == shakenPosition_ ? restPosition_ : t.localPosition();

  gp::Vec3 offset{0.f};
  const float dt = Time().deltaTime();
  if (ShakeTimer > 0.f && dt > 0.f) {
    offset =
        gp::Vec3{Random().Range(-1.f, 1.f), Random().Range(-1.f, 1.f), Random().Range(-1.f, 1.f)} *
        ShakeAmount;
    // Runs on below zero: the rig's recentring starts once the timer has gone negative.
    ShakeTimer -= dt * ShakeDecay;
  } else if (ShakeTimer > 0.f) {
    // Held game time holds the shake still, neither running down nor jittering.
    offset = previous;
  }
  shakeOffset_ = offset;
  restPosition_ = rest;
  shakenPosition_ = rest + offset;
  t.SetLocalPosition(shakenPosition_);
}

}  // namespace grapplore
