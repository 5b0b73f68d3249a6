/*
 * Checks capsule settings and builds the world-space shape for a given scale.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace gp {

void CapsuleCollider::SetRadius(float r) {
  if (AcceptSize(r, "radius")) radius_ = r;
}

void CapsuleCollider::SetHeight(float h) {
  if (AcceptSize(h, "height")) height_ = h;
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    spdlog::warn("CapsuleCollider on {}: direction {} is not an axis (0, 1 or 2); keeping {}",
                 gameObject().Path(), axis, direction_);
    return;
  }
  direction_ = axis;
}

ShapeDesc CapsuleCollider::WorldShape(const Vec3& lossyScale) const {
  // Mirrored (negative) scales must not produce negative sizes.
  const Vec3 s = glm::abs(lossyScale);
  const int a = direction_;
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.axis = a;
  // The larger scale across the axis wins: direction 1 compares indices 2 and 0, z and x.
  d.radius = std::max(radius_ * std::max(s[(a + 1) % 3], s[(a + 2) % 3]), kMinExtent);
  // Excludes the cap: height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. Short capsules stop
  // at 0, a sphere.
  d.halfHeight = std::max(height_ * s[a] * 0.5f - d.radius, 0.f);
  return d;
}

void CapsuleCollider::Reflect(ClassInfo& c) {
  c.Computed<CapsuleCollider>("isTrigger", [](const CapsuleCollider& k) { return k.isTrigger(); })
      .Computed<CapsuleCollider>("center", [](const CapsuleCollider& k) { return k.center(); })
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace gp
