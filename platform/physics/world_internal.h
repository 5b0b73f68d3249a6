#pragma once
// What the physics world keeps per collider and per body. Private to platform/physics: this is
// the only header that sees Bullet.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace gp::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// Bullet objects carry one of these in their user index; the user pointer is the record.
enum ObjectTag : int { kColliderTag = 1, kBodyTag = 2 };

struct BodyRecord;

struct ColliderProxy {
  Collider* collider = nullptr;
  std::uint64_t serial = 0;  // pair keys and delivery order
  Ref<GameObject> object;
  Ref<GameObject> bodyObject;      // the attached body's object, for delivery
  BodyRecord* attached = nullptr;  // nearest registered body (live proxies only)
  BodyRecord* compound = nullptr;  // the body whose shape includes this solid collider
  int childIndex = -1;
  std::unique_ptr<btCollisionObject> standalone;  // triggers and colliders without a body
  bool standaloneInWorld = false;
  std::unique_ptr<btCollisionShape> shape;
  ShapeDesc desc{};
  Vec3 worldPos{0.f};  // as last synced
  Quat worldRot{1.f, 0.f, 0.f, 0.f};
  btTransform local;  // pose in the compound's frame
  // Where the last hierarchy walk found it, and what that walk depended on: while none of it
  // moves, the walk is skipped.
  bool located = false;
  std::uint64_t locatedStamp = 0;
  std::uint64_t locatedComponents = 0;
  std::uint64_t locatedBodies = 0;
  Vec3 locatedCenter{0.f};
  Vec3 locatedPos{0.f};
  Quat locatedRot{1.f, 0.f, 0.f, 0.f};
  Vec3 locatedScale{1.f};
  BodyRecord* locatedBody = nullptr;
  // Per physics step: where it was, whether it moved, how fast.
  Vec3 stepPos{0.f};
  Quat stepRot{1.f, 0.f, 0.f, 0.f};
  bool hasStepPose = false;
  bool moved = false;
  Vec3 velocity{0.f};
  bool badPoseLogged = false;
  // Once it leaves the world: kept readable until its pairs have ended.
  bool retired = false;
  std::shared_ptr<Component> keepCollider;
  std::vector<std::shared_ptr<GameObject>> keepObjects;
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  Ref<GameObject> object;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderProxy*> children;  // compound order
  bool compoundDirty = true;
  bool childPosesDirty = false;
  bool massDirty = true;
  bool inWorld = false;
  bool worldHasShapes = false;
  bool direct = false;  // one collider at the body's origin: its own shape, no compound
  // Settings as last applied to Bullet.
  bool applied = false;
  float mass = 0.f;
  bool kinematic = false;
  bool useGravity = true;
  std::uint32_t constraints = 0;
  // The pose last given to or taken from the transform; a difference means game code moved it.
  bool placed = false;
  Vec3 lastPos{0.f};
  Quat lastRot{1.f, 0.f, 0.f, 0.f};
  Vec3 stepPos{0.f};
  bool hasStepPose = false;
  Vec3 kinematicVelocity{0.f};
};

}  // namespace gp::physics_detail
