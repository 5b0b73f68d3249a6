#pragma once
// Colliders: the shapes the physics world sees. A collider follows its object's transform (world
// position, rotation and lossy scale) at every physics step and before every cast, unless it
// belongs to a simulated body, which moves the transform instead.
#include <cstdint>

#include "platform/engine/engine.h"

namespace gp {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderProxy;
}

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& other) const;
};

enum class ShapeKind { Box, Sphere, Capsule };

/// A collider's shape in world units, with its offset from the object in the object's local
/// frame (already scaled).
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.f};   // box
  float radius = 0.f;      // sphere, capsule
  float halfHeight = 0.f;  // capsule: half the length of the straight part between the caps
  int axis = 1;            // capsule: 0 x, 1 y, 2 z

  friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

/// The base of BoxCollider, SphereCollider and CapsuleCollider.
///
/// Contacts go to every component of the collider's object, and of its attached body's object
/// when that is another one. Receivers must be active and enabled at the moment of the call.
class Collider : public Component {
 public:
  /// Smallest extent a shape is given; zero sizes would make a degenerate shape.
  static constexpr float kMinExtent = 1e-4f;

  Collider() = default;
  /// Copies the settings; the copy registers itself when it is enabled.
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on) { isTrigger_ = on; }
  /// Local offset of the shape from the object's origin.
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& c);

  /// The nearest Rigidbody on this object or its ancestors, when it is active and enabled: the
  /// body this collider belongs to. Null for a collider moved by its transform alone.
  Rigidbody* attachedRigidbody() const;
  /// World-space box around the shape as the transform stands now.
  Bounds bounds() const;

  /// The shape for an object of the given lossy scale.
  virtual ShapeDesc WorldShape(const Vec3& lossyScale) const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  /// Logs and refuses a non-finite value; turns negative sizes positive.
  bool AcceptSize(float& value, const char* what) const;

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vec3 center_{0.f};
  physics_detail::ColliderProxy* proxy_ = nullptr;
};

/// What OnCollisionEnter receives: the other side of a first touch.
struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's body, or null when it is moved by its transform.
  Rigidbody* rigidbody = nullptr;
  /// The other body's object, else the other collider's object.
  GameObject* gameObject = nullptr;
  /// The deepest contact point, world space.
  Vec3 point{0.f};
  /// Unit normal at the contact, pointing from the other collider towards the receiver.
  Vec3 normal{0.f};
  /// The other side's velocity minus the receiver's, at the step the touch began (m/s).
  Vec3 relativeVelocity{0.f};
  /// Negative when the shapes overlap (m).
  float separation = 0.f;

  Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace gp
