/*
 * Checks collider settings, works out world boxes from the current transform, and ties a
 * collider's place in the physics world to its being enabled. SetCenter only stores its value; the
 * world reads it at its next sync, so no Bullet object is touched here.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace gp {

bool Bounds::Contains(const Vec3& p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vec3 d = glm::abs(center - o.center), reach = extents + o.extents;
  return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

Collider::~Collider() = default;

void Collider::SetCenter(const Vec3& c) {
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
    spdlog::warn("{} on {}: center ({}, {}, {}) is not finite; keeping ({}, {}, {})", TypeName(),
                 gameObject().Path(), c.x, c.y, c.z, center_.x, center_.y, center_.z);
    return;
  }
  center_ = c;
}

bool Collider::AcceptSize(float& value, const char* what) const {
  if (!std::isfinite(value)) {
    spdlog::warn("{} on {}: {} {} is not finite; keeping the old value", TypeName(),
                 gameObject().Path(), what, value);
    return false;
  }
  value = std::fabs(value);
  return true;
}

Rigidbody* Collider::attachedRigidbody() const {
  // The search ends at the first Rigidbody found. A disabled one gives null rather than handing
  // the collider to a body further up.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
      return rb->isActiveAndEnabled() ? rb : nullptr;
  return nullptr;
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  const ShapeDesc d = WorldShape(t.lossyScale());
  const glm::mat3 r = glm::mat3_cast(t.rotation());
  Bounds b;
  b.center = t.TransformPoint(center_);
  switch (d.kind) {
    case ShapeKind::Box: {
      // Absolute columns add up how far each half extent reaches along a world axis: half extents
      // of 1 turned 45 degrees about y reach 1.41 in x and z.
      const glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
      b.extents = a * d.halfExtents;
      break;
    }
    case ShapeKind::Sphere:
      b.extents = Vec3(d.radius);
      break;
    case ShapeKind::Capsule:
      // The straight part reaches along one rotated axis; the caps add the radius on all sides.
      b.extents = glm::abs(r[d.axis] * d.halfHeight) + Vec3(d.radius);
      break;
  }
  return b;
}

void Collider::OnEnable() {
  engine().GetSystem<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
  // FindSystem may give null, and then there is nothing to leave.
  if (auto* world = engine().FindSystem<PhysicsWorld>()) world->Unregister(*this);
}

}  // namespace gp
