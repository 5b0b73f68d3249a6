/*
 * Holds a body's settings and motion requests, and registers it with the physics world while it is
 * enabled. Forces, torques and moves are only recorded here as pending values, while accepted
 * velocities also go straight to the Bullet body when there is one. The velocity getters read that
 * body once its record is marked applied and fall back on the stored value before that. Bad input
 * is refused with a warning, leaving the earlier value in place.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_internal.h"

namespace gp {

using physics_detail::ToBt;
using physics_detail::ToVec;

namespace {
bool FiniteVector(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Copies the settings alone. Velocities, pending requests and the world record stay behind, so the
// copy does not share the original's simulated body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      constraints_(other.constraints_) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::SetMass(float kg) {
  if (!std::isfinite(kg) || kg <= 0.f) {
    spdlog::warn("Rigidbody on {}: mass {} must be positive; keeping {}", gameObject().Path(), kg,
                 mass_);
    return;
  }
  mass_ = kg;
}

bool Rigidbody::AcceptDrag(float d, const char* what) const {
  if (std::isfinite(d) && d >= 0.f) return true;
  spdlog::warn("Rigidbody on {}: {} {} must be zero or more; keeping the old value",
               gameObject().Path(), what, d);
  return false;
}

void Rigidbody::SetDrag(float d) {
  if (AcceptDrag(d, "drag")) drag_ = d;
}

void Rigidbody::SetAngularDrag(float d) {
  if (AcceptDrag(d, "angular drag")) angularDrag_ = d;
}

Vec3 Rigidbody::velocity() const {
  // A kinematic body reports the velocity kept in its record, not the one Bullet holds.
  if (record_ && record_->body && record_->applied)
    return record_->kinematic ? record_->kinematicVelocity
                              : ToVec(record_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!FiniteVector(v)) {
    spdlog::warn("Rigidbody on {}: velocity is not finite; ignored", gameObject().Path());
    return;
  }
  // Returns before storing, so a kinematic body keeps its earlier velocity_ too.
  if (isKinematic_) return;
  // Kept even without a body, so the getter can return it until the record is applied.
  velocity_ = v;
  if (record_ && record_->body) record_->body->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  if (record_ && record_->body && record_->applied)
    return ToVec(record_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!FiniteVector(w)) {
    spdlog::warn("Rigidbody on {}: angular velocity is not finite; ignored", gameObject().Path());
    return;
  }
  if (isKinematic_) return;
  angularVelocity_ = w;
  if (record_ && record_->body) record_->body->setAngularVelocity(ToBt(w));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!FiniteVector(force)) {
    spdlog::warn("Rigidbody on {}: force is not finite; ignored", gameObject().Path());
    return;
  }
  // Dropped, not queued: a force given while kinematic does not act after a switch back to
  // dynamic.
  if (isKinematic_) return;
  // Each mode has its own sum because the units differ. Calls add up: from zero, Force calls of 10
  // and 5 along x leave pendingForce_.x at 15.
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      pendingImpulse_ += force;
      break;
    case ForceMode::VelocityChange:
      pendingVelocity_ += force;
      break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!FiniteVector(torque)) {
    spdlog::warn("Rigidbody on {}: torque is not finite; ignored", gameObject().Path());
    return;
  }
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += torque;
      break;
    case ForceMode::Acceleration:
      pendingAngularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      pendingTorqueImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      pendingAngularVelocity_ += torque;
      break;
  }
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (!FiniteVector(position)) {
    spdlog::warn("Rigidbody on {}: MovePosition target is not finite; ignored",
                 gameObject().Path());
    return;
  }
  // Overwrites, so the last target wins where forces add up. Kinematic bodies are accepted too.
  pendingPosition_ = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  const float len = glm::length(rotation);
  if (!std::isfinite(len) || len < 1e-6f) {
    spdlog::warn("Rigidbody on {}: MoveRotation target is not a rotation; ignored",
                 gameObject().Path());
    return;
  }
  // Stores a unit quaternion: w = 2 with the rest zero has length 2 and becomes w = 1.
  pendingRotation_ = rotation / len;
}

void Rigidbody::OnEnable() {
  engine().GetSystem<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
  // A missing world is tolerated, since there is then nothing to unregister from.
  if (auto* world = engine().FindSystem<PhysicsWorld>()) world->Unregister(*this);
}

void Rigidbody::Reflect(ClassInfo& c) {
  c.Field("mass", &Rigidbody::mass_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Computed<Rigidbody>("velocity", [](const Rigidbody& r) { return r.velocity(); });
}

}  // namespace gp
