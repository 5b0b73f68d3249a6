#pragma once
// A body the physics world moves. A dynamic body (the default) is simulated: gravity, forces and
// contacts move it, and after every physics step its pose is written to the transform. A
// kinematic body follows its transform and pushes dynamic bodies out of the way. Either way its
// shape is made of the solid colliders on its object and on descendants without a nearer body.
#include <cstdint>
#include <optional>

#include "platform/engine/engine.h"

namespace gp {

namespace physics_detail {
struct BodyRecord;
}

enum class ForceMode {
  Force,          // N, spread over the next physics step, mass-dependent
  Acceleration,   // m/s², spread over the next physics step, ignores mass
  Impulse,        // N·s, all at once, mass-dependent
  VelocityChange  // m/s, all at once, ignores mass
};

/// World-axis locks, combined with `|`.
enum RigidbodyConstraints : std::uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
  GP_COMPONENT(Rigidbody)

 public:
  Rigidbody() = default;
  /// Copies the settings, not the motion: a copy starts at rest.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  /// kg; a value that is not positive and finite is refused with a warning.
  float mass() const { return mass_; }
  void SetMass(float kg);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on) { useGravity_ = on; }
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on) { isKinematic_ = on; }
  /// Linear and angular drag, 1/s: each step the velocity is divided by (1 + drag × step).
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  std::uint32_t constraints() const { return constraints_; }
  void SetConstraints(std::uint32_t c) { constraints_ = c; }

  /// m/s. For a kinematic body, how fast its transform moved over the last step.
  Vec3 velocity() const;
  /// Ignored by kinematic bodies.
  void SetVelocity(const Vec3& v);
  /// rad/s, world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);

  /// Adds to what the next physics step applies; kinematic bodies ignore forces.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Moves the body to `position` at the next physics step: a kinematic body sweeps there (its
  /// contacts see the motion), a dynamic one is placed there keeping its velocity.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void OnEnable() final;
  void OnDisable() final;

  static void Reflect(ClassInfo& c);

 private:
  friend class PhysicsWorld;
  bool AcceptDrag(float d, const char* what) const;

  float mass_ = 1.f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  std::uint32_t constraints_ = kFreezeNone;

  // Motion before the body reaches the world, and what the next step applies.
  Vec3 velocity_{0.f};
  Vec3 angularVelocity_{0.f};
  Vec3 pendingForce_{0.f};         // N
  Vec3 pendingAcceleration_{0.f};  // m/s²
  Vec3 pendingVelocity_{0.f};      // m/s
  Vec3 pendingImpulse_{0.f};       // N·s
  Vec3 pendingTorque_{0.f};
  Vec3 pendingAngularAcceleration_{0.f};
  Vec3 pendingAngularVelocity_{0.f};
  Vec3 pendingTorqueImpulse_{0.f};
  std::optional<Vec3> pendingPosition_;
  std::optional<Quat> pendingRotation_;
  physics_detail::BodyRecord* record_ = nullptr;
};

}  // namespace gp
