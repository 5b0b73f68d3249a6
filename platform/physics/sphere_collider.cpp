/*
 * Turns the local radius into the sphere that physics measures and collides with.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace gp {

void SphereCollider::SetRadius(float r) {
  if (AcceptSize(r, "radius")) radius_ = r;
}

ShapeDesc SphereCollider::WorldShape(const Vec3& lossyScale) const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  const Vec3 s = glm::abs(lossyScale);
  // A radius of 0.5 under scale (1, -3, 2) gives 1.5; kMinExtent keeps a zero scale from producing
  // a sphere without size.
  d.radius = std::max(radius_ * std::max({s.x, s.y, s.z}), kMinExtent);
  return d;
}

void SphereCollider::Reflect(ClassInfo& c) {
  c.Computed<SphereCollider>("isTrigger", [](const SphereCollider& s) { return s.isTrigger(); })
      .Computed<SphereCollider>("center", [](const SphereCollider& s) { return s.center(); })
      .Field("radius", &SphereCollider::radius_);
}

}  // namespace gp
