#pragma once
// The physics world: one per engine, created by the first collider or body that is enabled (or by
// engine.GetSystem<gp::PhysicsWorld>()). Each physics step of 0.02 s game time it reads the
// transforms, simulates one step, writes dynamic bodies back and delivers the contacts.
//
// Contacts, once per pair and step:
// - A pair in which either collider is a trigger gets OnTriggerEnter on the first step the shapes
//   overlap, OnTriggerStay on each later step they still do, OnTriggerExit on the step they stop.
//   Colliders moved only by their transforms count: the ring's inside volume sees fighters
//   without bodies.
// - Two solid colliders get OnCollisionEnter when they begin to touch while at least one of them
//   moves (it has a body, or its transform changed since the last step). One contact per touch;
//   a new one after they part and touch again. Solid pairs that begin touching with both at rest
//   are tracked silently.
// - Colliders on the same object, and colliders of the same body, never pair.
// - A collider that leaves the world (disabled, its object deactivated or destroyed) ends its
//   trigger pairs at the next step: OnTriggerExit goes to each side that had its OnTriggerEnter,
//   to the components still active and enabled. The departed collider is passed as `other`; it
//   may be destroyed by then (isDestroyed()), but its object, name, tag and transform remain
//   readable for the duration of the call. Keep no pointer to it.
// - Contacts are gathered first and delivered after, so callbacks may deactivate or destroy
//   objects and add colliders; a pair whose collider leaves during the delivery gets no further
//   enter or stay in that step.
//
// Casts and overlap queries read the transforms as they stand when called. The pointers they
// return stay valid until the end of the frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace gp {

class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  /// The hit collider's body, or null.
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0.f};
  /// Unit surface normal at the hit, facing the cast.
  Vec3 normal{0.f};
  /// From the origin (ray) or the start centre (box cast) along the direction, m.
  float distance = 0.f;
};

class PhysicsWorld final : public EngineSystem {
 public:
  /// Longest cast; a longer or infinite distance is cut to this.
  static constexpr float kMaxCastDistance = 1000.f;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void PhysicsStep(float dt) override;

  /// m/s², (0, -9.81, 0) by default.
  Vec3 gravity() const;
  void SetGravity(const Vec3& g);
  /// Physics steps simulated since the world was made.
  std::uint64_t stepCount() const;
  /// Registered colliders and bodies.
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  /// The nearest collider along the ray within `maxDistance` (m). A zero direction or a
  /// negative distance hits nothing. Triggers are skipped unless `hitTriggers`.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
               bool hitTriggers = false);
  /// Every collider along the ray, nearest first, each once.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     bool hitTriggers = false);
  /// Sweeps a box of `halfExtents`, turned by `orientation`, from `center` along `direction`;
  /// the nearest collider it would touch. Colliders the box already overlaps at the start are
  /// not reported.
  bool BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
               const Quat& orientation, float maxDistance, RaycastHit* hit,
               bool hitTriggers = false);
  /// Colliders overlapping the sphere or box, in registration order.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, bool hitTriggers = false);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                    const Quat& orientation, bool hitTriggers = false);

 private:
  friend class Collider;
  friend class Rigidbody;
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gp
