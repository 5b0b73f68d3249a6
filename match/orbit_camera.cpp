/*
 * Trails a focus object at a set distance, turning to follow its movement and pulling in when
 * geometry blocks the view. Each LateUpdate moves the focus point first, because the automatic
 * turn reads the step it has just made. The resulting rotation then places the camera, and a box
 * cast from the focus shortens the distance if it hits something.
 */
#include "match/orbit_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace grapplore {

namespace {
// Gives the shorter signed turn in degrees: from 350 to 10, fmod leaves -340 and adding 360 makes
// it 20.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float d = DeltaAngle(current, target);
  if (std::abs(d) <= maxDelta) return target;
  return current + (d > 0.f ? maxDelta : -maxDelta);
}
}  // namespace

void OrbitCamera::Reflect(gp::ClassInfo& c) {
  c.Field("distance", &OrbitCamera::distance)
      .Field("focusRadius", &OrbitCamera::focusRadius)
      .Field("focusPoint", &OrbitCamera::focusPoint)
      .Computed<OrbitCamera>("orbitAngles", [](const OrbitCamera& o) {
        return gp::Vec3{o.orbitAngles.x, o.orbitAngles.y, 0.f};
      });
}

void OrbitCamera::Awake() {
  if (!regularCamera) regularCamera = GetComponent<gp::Camera>();
  if (focus) focusPoint = focus->transform().position();
  transform().SetLocalRotation(gp::Euler(orbitAngles.x, orbitAngles.y, 0.f));
}

void OrbitCamera::UpdateFocusPoint() {
  // Saved before any early return, so a focus point that stays put reads as no movement.
  previousFocusPoint = focusPoint;
  if (!focus) return;
  const gp::Vec3 target = focus->transform().position();
  if (focusRadius <= 0.f) {
    focusPoint = target;
    return;
  }
  const float d = gp::Distance(target, focusPoint);
  float t = 1.f;
  // The power of the frame time makes the pull independent of frame rate: a centering of 0.5
  // halves the offset each second.
  if (d > 0.01f && focusCentering > 0.f)
    t = std::pow(1.f - focusCentering, Time().unscaledDeltaTime());
  // t is the share of the offset kept: 4 units away with a radius of 1, it is at most 0.25, which
  // leaves 1 unit.
  if (d > focusRadius) t = std::min(t, focusRadius / d);
  focusPoint = target + (focusPoint - target) * t;
}

float OrbitCamera::GetAngle(const gp::Vec2& direction) {
  const float len = glm::length(direction);
  if (!(len > 0.f)) return 0.f;
  const float z = std::clamp(direction.y / len, -1.f, 1.f);
  const float angle = glm::degrees(gp::Acos(z));
  // Acos covers only 0 to 180, so a negative x takes the mirrored angle: (1, 0) gives 90 and (-1,
  // 0) gives 270.
  return direction.x < 0.f ? 360.f - angle : angle;
}

bool OrbitCamera::AutomaticRotation() {
  if (static_cast<float>(Time().unscaledTime()) - lastManualRotationTime < alignDelay) return false;
  const gp::Vec2 movement{focusPoint.x - previousFocusPoint.x, focusPoint.z - previousFocusPoint.z};
  const float moveSq = glm::dot(movement, movement);
  if (moveSq < 0.0001f) return false;
  const float heading = GetAngle(movement / std::sqrt(moveSq));
  const float deltaAbs = std::abs(DeltaAngle(orbitAngles.y, heading));
  // Taking the smaller of frame time and squared movement makes tiny steps turn the camera more
  // gently.
  float change = rotationSpeed * std::min(Time().unscaledDeltaTime(), moveSq);
  // The turn slows near the heading and also near its exact opposite, where the shorter way round
  // can flip between frames.
  if (deltaAbs < alignSmoothRange)
    change *= deltaAbs / alignSmoothRange;
  else if (180.f - deltaAbs < alignSmoothRange)
    change *= (180.f - deltaAbs) / alignSmoothRange;
  orbitAngles.y = MoveTowardsAngle(orbitAngles.y, heading, change);
  return true;
}

void OrbitCamera::ConstrainAngles() {
  orbitAngles.x = std::clamp(orbitAngles.x, minVerticalAngle, maxVerticalAngle);
  // A turn covers at most 180 degrees, so a yaw that began within 0..360 needs only one wrap.
  if (orbitAngles.y < 0.f)
    orbitAngles.y += 360.f;
  else if (orbitAngles.y >= 360.f)
    orbitAngles.y -= 360.f;
}

gp::Vec3 OrbitCamera::CameraHalfExtends() const {
  const gp::Camera* cam = regularCamera.Get();
  if (!cam) return gp::Vec3{0.f};
  const float y = cam->nearClipPlane * gp::Tan(glm::radians(0.5f * cam->fieldOfView));
  return {y * cam->aspect, y, 0.f};
}

void OrbitCamera::LateUpdate() {
  if (!focus) return;
  UpdateFocusPoint();
  gp::Quat lookRotation = transform().localRotation();
  if (AutomaticRotation()) {
    ConstrainAngles();
    lookRotation = gp::Euler(orbitAngles.x, orbitAngles.y, 0.f);
  }
  const gp::Vec3 lookDirection = lookRotation * gp::kForward;
  gp::Vec3 lookPosition = focusPoint - lookDirection * distance;

  const float nearPlane = regularCamera ? regularCamera->nearClipPlane : 0.f;
  const gp::Vec3 rectOffset = lookDirection * nearPlane;
  const gp::Vec3 rectPosition = lookPosition + rectOffset;
  // The cast starts at the focus itself, since the trailing focus point may lie inside geometry.
  const gp::Vec3 castFrom = focus->transform().position();
  const gp::Vec3 castLine = rectPosition - castFrom;
  const float castDistance = glm::length(castLine);
  if (castDistance > 1e-5f) {
    const gp::Vec3 castDirection = castLine / castDistance;
    gp::RaycastHit hit;
    // A zero-thick box would miss everything it meets edge-on: the near plane gets a sliver.
    gp::Vec3 half = CameraHalfExtends();
    half.z = std::max(half.z, gp::Collider::kMinExtent);
    if (engine().GetSystem<gp::PhysicsWorld>().BoxCast(castFrom, half, castDirection, lookRotation,
                                                       castDistance, &hit)) {
      // The cast swept the near plane's box, so the near offset is taken off again to get the
      // camera's own position.
      lookPosition = castFrom + castDirection * hit.distance - rectOffset;
    }
  }
  transform().SetPosition(lookPosition);
  transform().SetRotation(lookRotation);
}

}  // namespace grapplore
