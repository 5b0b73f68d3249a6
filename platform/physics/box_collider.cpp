/*
 * Validates a box's edge lengths and turns them into world half extents for a given scale.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>
#include <cmath>

namespace gp {

// Works on a copy because AcceptSize rewrites its argument, so one refused edge leaves all three
// unchanged.
void BoxCollider::SetSize(const Vec3& s) {
  Vec3 next = s;
  if (!AcceptSize(next.x, "size.x") || !AcceptSize(next.y, "size.y") ||
      !AcceptSize(next.z, "size.z"))
    return;
  size_ = next;
}

ShapeDesc BoxCollider::WorldShape(const Vec3& lossyScale) const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  // The absolute value handles mirrored scales: size (1, 2, 0) at scale (-2, 1, 1) gives (1, 1,
  // 0), and the zero is then raised to kMinExtent.
  const Vec3 half = glm::abs(size_ * lossyScale) * 0.5f;
  d.halfExtents = glm::max(half, Vec3(kMinExtent));
  return d;
}

void BoxCollider::Reflect(ClassInfo& c) {
  c.Computed<BoxCollider>("isTrigger", [](const BoxCollider& b) { return b.isTrigger(); })
      .Computed<BoxCollider>("center", [](const BoxCollider& b) { return b.center(); })
      .Field("size", &BoxCollider::size_);
}

}  // namespace gp
