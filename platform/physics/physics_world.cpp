/*
 * Runs Bullet behind the engine's colliders and rigidbodies and turns what touches into enter,
 * stay and exit callbacks. A step syncs transforms and settings into Bullet, simulates, writes
 * body poses back, compares the touches with the pairs kept from earlier steps, and only then
 * calls game code. Casts and overlaps run the same sync first, without its step-only parts, so
 * they see transforms as they stand. Solid colliders of an enabled body form that body's shape;
 * the others get a static Bullet object of their own. Bullet solves solid pairs, while pairs with
 * a trigger are measured here through ShapeDistance.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/engine/guard.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_distance.h"
#include "platform/physics/world_internal.h"

namespace gp {

using namespace physics_detail;

namespace {

// A pair begins at touching distance; once begun, a solid pair lasts while Bullet keeps a
// contact point (up to about 2 cm apart). The gap keeps resting contacts from flickering
// between enter and exit.
constexpr float kTouchBegin = 1e-4f;
// A trigger pair, once begun, lasts until the shapes are this far apart.
constexpr float kTriggerHold = 0.01f;
// Colliders and bodies share one group and mask. What may pair is settled elsewhere: by mask 0 for
// a body without shapes, by the owner test in the dispatcher, and by the trigger filter of the
// queries.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kAllMask = btBroadphaseProxy::AllFilter;
// A child of a body whose pose in the body's frame moved less than this keeps its old one, so
// float noise does not rebuild the shape every step.
constexpr float kChildPoseSlack = 1e-5f;

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
  return Finite(Vec3(q.x, q.y, q.z)) && std::isfinite(q.w);
}

// Bullet expects unit quaternions. One of near-zero length has no direction to keep and counts as
// no rotation; others are scaled, so w = 2 with x, y and z at 0 becomes w = 1.
Quat SafeRotation(const Quat& q) {
  const float len = glm::length(q);
  return len > 1e-6f ? q / len : kIdentity;
}

// Makes the half extents of a query usable: signs are dropped, and zero or non-finite sizes become
// kMinExtent, so (-2, 0, NaN) turns into (2, 0.0001, 0.0001).
Vec3 AbsClamped(const Vec3& v) {
  auto one = [](float f) {
    f = std::fabs(f);
    return std::isfinite(f) ? std::max(f, Collider::kMinExtent) : Collider::kMinExtent;
  };
  return {one(v.x), one(v.y), one(v.z)};
}

std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents) {
  auto box = std::make_unique<btBoxShape>(ToBt(halfExtents));
  // Bullet's default 4 cm margin sits inside the box; thin boxes (a floor of height 0) need a
  // smaller one or they turn inside out.
  const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards the margin stays at
  // 0.04.
  box->setMargin(std::min(0.04f, 0.2f * smallest));
  return box;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d) {
  switch (d.kind) {
    case ShapeKind::Box:
      return MakeBox(d.halfExtents);
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(d.radius);
    case ShapeKind::Capsule:
      // Bullet's capsules take the full length between the cap centres, so a halfHeight of 0.5 is
      // passed as 1.
      if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, 2.f * d.halfHeight);
      if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, 2.f * d.halfHeight);
      return std::make_unique<btCapsuleShape>(d.radius, 2.f * d.halfHeight);
  }
  // Reached only by a kind outside the enum; the caller still gets a shape it can use rather than
  // null.
  return MakeBox(Vec3(Collider::kMinExtent));
}

bool NearlySame(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > kChildPoseSlack * kChildPoseSlack) return false;
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  // q and -q are the same rotation, so the sign of the dot product is dropped. The dot is the
  // cosine of half the angle between the two, which makes turns below about half a degree count as
  // equal.
  return std::fabs(std::fabs(qa.dot(qb)) - 1.f) < kChildPoseSlack;
}

bool IsIdentity(const btTransform& t) {
  static const btTransform identity = btTransform::getIdentity();
  return NearlySame(t, identity);
}

// The collider a Bullet object (and, for a body, the child index) stands for.
ColliderProxy* Resolve(const btCollisionObject* o, int childIndex) {
  // A retired collider resolves to null. Its proxy may still be reachable through a body's shape
  // until the next sync rebuilds that shape.
  if (o->getUserIndex() == kColliderTag) {
    auto* p = static_cast<ColliderProxy*>(o->getUserPointer());
    return p->retired ? nullptr : p;
  }
  if (o->getUserIndex() == kBodyTag) {
    auto* r = static_cast<BodyRecord*>(o->getUserPointer());
    ColliderProxy* p = nullptr;
    // A lone child needs no index, which matters when its shape serves as the body's shape
    // directly and Bullet has no child to name. With several, the index is the child's place in
    // the compound, the same as its place in `children`.
    if (r->children.size() == 1)
      p = r->children.front();
    else if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < r->children.size())
      p = r->children[static_cast<std::size_t>(childIndex)];
    return p && !p->retired ? p : nullptr;
  }
  return nullptr;
}

struct OwnerKey {
  const GameObject* object;
  const BodyRecord* body;
};

OwnerKey OwnerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderTag) {
    auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
    return {p->retired ? nullptr : &p->collider->gameObject(), p->attached};
  }
  // Objects put into this world carry one of two tags, so one that is not a collider is a body. An
  // untagged object, such as the probe of an overlap query, must not come here: its user pointer
  // would be read as a record.
  auto* r = static_cast<const BodyRecord*>(o->getUserPointer());
  return {&r->rb->gameObject(), r};
}

// Null never matches null. Two colliders without a body both have a null `body` and must still be
// able to pair.
bool SameOwner(const OwnerKey& a, const OwnerKey& b) {
  return (a.object && a.object == b.object) || (a.body && a.body == b.body);
}

// Repeats the test for single colliders, since the key of a body knows only the body's own object
// and not those its child colliders sit on.
bool SameOwner(const ColliderProxy& a, const ColliderProxy& b) {
  return &a.collider->gameObject() == &b.collider->gameObject() ||
         (a.attached && a.attached == b.attached);
}

// A collider without a body that stayed where it was at the last step: what is measured between
// two of them stands as long as both stay put (most of a ring's pairs: the mat under the posts,
// the volumes along the ropes).
bool Resting(const ColliderProxy& p) {
  // A collider in its first step also counts as resting, because SyncCollider sets hasStepPose in
  // that same step and leaves `moved` false. Its pairs are still measured: they have neither a
  // Bullet algorithm nor a stored gap yet.
  return !p.retired && p.hasStepPose && !p.moved && !p.attached && !p.compound;
}

bool Resting(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderTag &&
         Resting(*static_cast<const ColliderProxy*>(o->getUserPointer()));
}

// Pairs with a trigger never reach Bullet's narrowphase: the world measures them itself.
class TriggerPairs {
 public:
  virtual void Measure(const btCollisionObject* a, const btCollisionObject* b) = 0;

 protected:
  // Protected and not virtual: nobody may delete the world through this interface.
  ~TriggerPairs() = default;
};

class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, TriggerPairs& triggers)
      : btCollisionDispatcher(config), triggers_(triggers) {
    // Bullet calls this once for each pair of overlapping broadphase boxes, which makes it the
    // place to part trigger pairs from solid ones.
    setNearCallback(&Dispatcher::Near);
  }

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    // Unlike Bullet's own test this pairs two resting objects too: a trigger sees colliders that
    // only their transforms move.
    return a->checkCollideWith(b) && b->checkCollideWith(a) && !SameOwner(OwnerOf(a), OwnerOf(b));
  }

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // SyncCollider takes the contact response away from triggers alone, so two objects that both
    // have one are a solid pair.
    if (a->hasContactResponse() && b->hasContactResponse()) {
      // Their points from the last narrowphase are kept (see ForgetUnsolvedContacts) and would
      // come out the same again.
      if (pair.m_algorithm && Resting(a) && Resting(b)) return;
      btCollisionDispatcher::defaultNearCallback(pair, d, info);
      return;
    }
    if (pair.m_algorithm) {  // left from before one of them became a trigger
      // The algorithm lives in the dispatcher's own memory, so it is destroyed by hand and then
      // given back. Its contact manifold goes with it; otherwise CollectContacts would still read
      // solid contact points for a pair that now has a trigger.
      pair.m_algorithm->~btCollisionAlgorithm();
      d.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    if (d.needsCollision(a, b)) static_cast<Dispatcher&>(d).triggers_.Measure(a, b);
  }

  TriggerPairs& triggers_;
};

bool PassesTriggerFilter(const btBroadphaseProxy* proxy, bool hitTriggers) {
  if (hitTriggers) return true;
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getUserIndex() != kColliderTag) return true;  // bodies hold solid colliders only
  auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
  return !p->retired && !p->collider->isTrigger();
}

struct RayCollector final : btCollisionWorld::RayResultCallback {
  struct Hit {
    ColliderProxy* proxy;
    float fraction;
    btVector3 normal;
  };
  RayCollector(bool all, bool triggers) : all(all), triggers(triggers) {
    // The default sub-simplex cast is off by millimetres on small boxes.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && PassesTriggerFilter(proxy, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet puts the child's index into m_triangleIndex, with no triangle
    // involved. Without shape info there is no child, hence -1.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* p = Resolve(r.m_collisionObject, child);
    if (!p) return m_closestHitFraction;
    // A normal given in the object's own frame is turned into world space by the object's
    // rotation.
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
    // m_closestHitFraction is left at its start value here. Lowering it would make Bullet skip
    // colliders behind this hit; putting the hits in order is left to RaycastAll.
    if (all) {
      hits.push_back({p, r.m_hitFraction, n});
      return m_closestHitFraction;
    }
    // The closest fraction starts at 1, so without the test for an empty list a first hit reported
    // at exactly 1, the far end of the ray, would be lost.
    if (r.m_hitFraction < m_closestHitFraction || hits.empty()) {
      hits.assign(1, {p, r.m_hitFraction, n});
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
    }
    return r.m_hitFraction;
  }
  bool all;
  bool triggers;
  std::vector<Hit> hits;
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  explicit SweepCollector(bool triggers) : triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ConvexResultCallback::needsCollision(proxy) && PassesTriggerFilter(proxy, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* p = Resolve(r.m_hitCollisionObject, child);
    // Of two hits at the same fraction the first one reported stays. Returning the unchanged
    // fraction lets the sweep go on looking at other colliders.
    if (!p || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // A shape the box starts inside is reported at fraction 0; it is not in the box's way.
    if (r.m_hitFraction <= 0.f) return m_closestHitFraction;
    proxy = p;
    m_closestHitFraction = r.m_hitFraction;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name this point is in world space for a convex sweep; Bullet's own closest-hit
    // callback reads it the same way.
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
  bool triggers;
  ColliderProxy* proxy = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject* probe, bool triggers)
      : probe(probe), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && PassesTriggerFilter(proxy, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points between shapes that are merely close, with a positive distance.
    // Only touching or overlapping shapes count as found.
    if (cp.getDistance() > 0.f) return 0;
    // Bullet may put the probe on either side of the pair, so the collider found is whichever side
    // is not the probe, with the child index of that side.
    const bool probeFirst = w0->getCollisionObject() == probe;
    ColliderProxy* p =
        probeFirst ? Resolve(w1->getCollisionObject(), i1) : Resolve(w0->getCollisionObject(), i0);
    // One collider can yield several contact points but is listed once.
    if (p && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
    return 0;
  }
  const btCollisionObject* probe;
  bool triggers;
  std::vector<ColliderProxy*> found;
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// A pair in touch, kept from its first touch until it ends. `a` is the collider with the lower
// serial, matching the order in the key, and `trigger` and `silent` keep the values they got when
// the pair began.
struct PairState {
  ColliderProxy* a;
  ColliderProxy* b;
  bool trigger = false;
  bool silent = false;  // solid pair that began at rest: no contacts
  // Index 0 stands for `a`, 1 for `b`. Only a side that was sent an enter is sent an exit.
  bool entered[2] = {false, false};
};

// What one contact of a pair looked like in this step. `distance` is negative for overlap, and
// normalToA points from `b` towards `a`; a trigger pair carries a zero normal.
struct Touch {
  PairKey key;
  ColliderProxy* a;
  ColliderProxy* b;
  float distance;
  Vec3 point;
  Vec3 normalToA;
};

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct Event {
  EventKind kind;
  ColliderProxy* a;
  ColliderProxy* b;
  // Points into the `pairs` map. Map nodes do not move when others are added or erased, so the
  // pointer holds until Deliver is through.
  PairState* pair = nullptr;      // enter and stay
  bool toA = false, toB = false;  // exit: the sides that had an enter
  Vec3 point{0.f};
  Vec3 normalToA{0.f};
  float distance = 0.f;
};

}  // namespace

struct PhysicsWorld::Impl final : TriggerPairs {
  Impl() {
    world.setGravity(ToBt(gravity));
    // Bodies never sleep and Bullet refreshes their boxes each step; colliders without a body
    // rest as far as Bullet knows, and the sync refreshes the box of each one it moves.
    world.setForceUpdateAllAabbs(false);
  }
  ~Impl();
  void Measure(const btCollisionObject* a, const btCollisionObject* b) override;

  // ---- registration
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);

  // ---- the step
  void Step(float dt);
  void CollectDepartures();
  void ForgetUnsolvedContacts();
  void Sync(bool forStep, float dt);
  void SyncBody(BodyRecord& r, bool forStep, float dt);
  void ApplySettings(BodyRecord& r);
  void ApplyGravity(BodyRecord& r);
  void ApplyPendingForces(BodyRecord& r, float dt);
  void SyncCollider(ColliderProxy& p, bool forStep, float dt);
  void FinishBody(BodyRecord& r);
  void UpdateMass(BodyRecord& r);
  void WriteBack(float dt);
  void CollectContacts();
  void Deliver();
  void Send(const Event& e, ColliderProxy& self, ColliderProxy& other, int side);
  struct Located {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    BodyRecord* body;
  };
  Located Locate(const Collider& c) const;
  void RemoveFromWorld(ColliderProxy& p);
  // Frees the algorithms and contact points of the object's pairs but keeps the pairs themselves,
  // so the next step measures them afresh.
  void CleanPairs(btCollisionObject* o) {
    if (o->getBroadphaseHandle())
      broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(),
                                                                &dispatcher);
  }
  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose,
                                 bool hitTriggers);
  RaycastHit ToHit(ColliderProxy& p, const btVector3& point, const btVector3& normal,
                   float distance) const;

  // Order matters: the world is built from the four members before it and, as members are
  // destroyed in reverse, goes away ahead of them.
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, *this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<ColliderProxy>> proxies;    // registration order
  std::vector<std::unique_ptr<ColliderProxy>> retired;    // left since the last step
  std::vector<std::unique_ptr<ColliderProxy>> departing;  // left before this step: ending now
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::map<PairKey, PairState> pairs;
  std::vector<Touch> touches;
  std::vector<Touch> triggerTouches;  // measured during the step
  // Trigger pairs of two resting colliders, as measured at the step in `step`; good for the next
  // step while both still rest with the same shapes.
  struct RestingGap {
    std::uint64_t step;
    ShapeDesc a, b;
    float gap;
  };
  std::map<PairKey, RestingGap> restingGaps;
  std::vector<Event> events;
  Vec3 gravity{0.f, -9.81f, 0.f};
  // Serials are not reused, and a collider that is enabled again gets a new one. Pair keys and
  // sorted results thus follow the order of registration, not addresses in memory.
  std::uint64_t nextSerial = 1;
  std::uint64_t steps = 0;
  // Moves whenever a body joins or leaves: cached hierarchy walks name bodies.
  std::uint64_t bodiesVersion = 0;
};

PhysicsWorld::Impl::~Impl() {
  // Bullet objects must leave the world by hand. The lists that own them are declared after the
  // world and so are destroyed before it, which would leave it with dangling pointers.
  for (auto* list : {&proxies, &retired, &departing})
    for (auto& p : *list) RemoveFromWorld(*p);
  for (auto& r : bodies)
    if (r->inWorld) world.removeRigidBody(r->body.get());
  for (auto& p : proxies) p->collider->proxy_ = nullptr;
  for (auto& r : bodies) r->rb->record_ = nullptr;
  // Kept objects go last: their destructors must find nothing of ours pointing at them.
  pairs.clear();
  departing.clear();
  retired.clear();
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderProxy& p) {
  // Only the membership ends; the Bullet object is kept for a collider that joined a body and may
  // stand alone again later. The flag makes a second call do nothing.
  if (p.standalone && p.standaloneInWorld) world.removeCollisionObject(p.standalone.get());
  p.standaloneInWorld = false;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Impl::Add(Collider& c) {
  // Only the record is made here. The next Sync finds the body, builds the shape and adds the
  // collider to Bullet.
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &c;
  p->serial = nextSerial++;
  p->object = &c.gameObject();
  p->local.setIdentity();
  // The record lives on the heap, so this pointer stays good when the vector grows or moves its
  // elements.
  c.proxy_ = p.get();
  proxies.push_back(std::move(p));
}

void PhysicsWorld::Impl::Remove(Collider& c) {
  ColliderProxy* p = c.proxy_;
  c.proxy_ = nullptr;
  auto it = std::find_if(proxies.begin(), proxies.end(),
                         [p](const auto& owned) { return owned.get() == p; });
  if (it == proxies.end()) return;
  RemoveFromWorld(*p);
  if (p->compound) p->compound->compoundDirty = true;  // its shape lives until the rebuild
  p->compound = nullptr;
  // The body may be gone before the exit is delivered, so the pointer to it is dropped. bodyObject
  // stays set: the body's object still gets the exit.
  p->attached = nullptr;
  p->retired = true;
  // The survivors' exit callbacks may still read this collider and its object tree.
  p->keepCollider = c.weak_from_this().lock();
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (auto kept = t->gameObject().weak_from_this().lock()) p->keepObjects.push_back(kept);
  // The record moves to `retired` instead of being destroyed, because `pairs` and the events now
  // being delivered may still point at it.
  retired.push_back(std::move(*it));
  proxies.erase(it);
}

void PhysicsWorld::Impl::Add(Rigidbody& rb) {
  auto r = std::make_unique<BodyRecord>();
  r->rb = &rb;
  r->object = &rb.gameObject();
  rb.record_ = r.get();
  bodies.push_back(std::move(r));
  ++bodiesVersion;
}

void PhysicsWorld::Impl::Remove(Rigidbody& rb) {
  BodyRecord* r = rb.record_;
  rb.record_ = nullptr;
  // Makes every cached walk stale. The colliders' locatedBody may still name this record, which is
  // destroyed below.
  ++bodiesVersion;
  auto it = std::find_if(bodies.begin(), bodies.end(),
                         [r](const auto& owned) { return owned.get() == r; });
  if (it == bodies.end()) return;
  // A body that was never synced has no Bullet object yet, so there is no motion to save.
  if (r->body) {
    // Re-enabled later, the body goes on from the motion it had.
    if (!r->kinematic) {
      rb.velocity_ = ToVec(r->body->getLinearVelocity());
      rb.angularVelocity_ = ToVec(r->body->getAngularVelocity());
    }
    if (r->inWorld) world.removeRigidBody(r->body.get());
  }
  // No collider may keep a pointer to the record once it is erased. Retired ones dropped theirs
  // when they left, so the registered ones are enough. Without a compound, the next sync gives
  // each solid collider a standalone object.
  for (auto& p : proxies) {
    if (p->attached == r) {
      p->attached = nullptr;
      p->bodyObject = nullptr;
    }
    if (p->compound == r) {
      p->compound = nullptr;
      p->childIndex = -1;
    }
  }
  bodies.erase(it);
}

// One walk up the hierarchy for the collider's world pose and its nearest body. Scale is
// taken per axis, as lossyScale does, which is exact unless a rotated parent scales unevenly.
PhysicsWorld::Impl::Located PhysicsWorld::Impl::Locate(const Collider& c) const {
  // The walk starts with the shape's offset and applies scale, rotation and position of each
  // level, innermost first. An offset of (1, 0, 0) on an object at (5, 0, 0) with scale 2 becomes
  // (7, 0, 0); an unmoved parent with scale 3 then makes it (21, 0, 0).
  Located at{c.center(), kIdentity, Vec3(1.f), nullptr};
  bool bodyFound = false;
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    at.position = t->localPosition() + t->localRotation() * (t->localScale() * at.position);
    at.rotation = t->localRotation() * at.rotation;
    at.scale *= t->localScale();
    // The nearest Rigidbody ends the search for a body even when it is disabled, as in
    // Collider::attachedRigidbody, but the pose still needs the rest of the chain.
    if (bodyFound) continue;
    // By type name: Rigidbody is final, and this runs for every collider every step.
    for (const auto& comp : t->gameObject().components())
      if (comp->TypeName() == Rigidbody::kTypeName && !comp->isDestroyed()) {
        at.body = static_cast<Rigidbody*>(comp.get())->record_;  // null while disabled
        bodyFound = true;
        break;
      }
  }
  return at;
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::Impl::Sync(bool forStep, float dt) {
  // Bodies come first: a collider's pose is stored relative to its body's Bullet pose, and its
  // velocity is copied from the body.
  for (auto& r : bodies) SyncBody(*r, forStep, dt);
  for (auto& p : proxies) SyncCollider(*p, forStep, dt);
  bool anyDirty = false;
  for (auto& r : bodies)
    if (r->compoundDirty) {
      r->children.clear();
      anyDirty = true;
    }
  // The lists of the changed bodies are refilled from `proxies`, which keeps children in
  // registration order and leaves out colliders that were removed. It runs after all colliders are
  // synced, since any of them may have changed bodies.
  if (anyDirty)
    for (auto& p : proxies)
      if (p->compound && p->compound->compoundDirty) p->compound->children.push_back(p.get());
  for (auto& r : bodies) FinishBody(*r);
  // Last, once mass and inertia fit the current shape.
  if (forStep)
    for (auto& r : bodies)
      if (r->body) ApplyPendingForces(*r, dt);
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& r) {
  Rigidbody& rb = *r.rb;
  if (!r.body) {
    // A body has a handful of colliders at most: no tree over them.
    r.compound = std::make_unique<btCompoundShape>(false, 0);
    r.motion = std::make_unique<btDefaultMotionState>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &emptyShape);
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r);
    r.body->setUserIndex(kBodyTag);
    r.body->setLinearVelocity(ToBt(rb.velocity_));
    r.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    // Bullet's own damping stays off: drag is applied after the step, as documented.
    r.body->setDamping(0.f, 0.f);
  }
  // On the first call nothing has been applied yet, so each setting counts as changed.
  bool gravityChanged = !r.applied;
  if (!r.applied || rb.isKinematic_ != r.kinematic) {
    if (r.applied && !rb.isKinematic_) {
      // A body let go starts from rest rather than from how its transform was last moved.
      r.body->setLinearVelocity(btVector3(0, 0, 0));
      r.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    r.kinematic = rb.isKinematic_;
    r.body->setMotionState(r.kinematic ? r.motion.get() : nullptr);
    r.massDirty = true;
    // Bullet files static and moving bodies apart when they are added: add it again.
    if (r.inWorld) world.removeRigidBody(r.body.get());
    r.inWorld = false;
    gravityChanged = true;
  }
  if (rb.mass_ != r.mass) {
    r.mass = rb.mass_;
    r.massDirty = true;
    gravityChanged = true;
  }
  if (rb.useGravity_ != r.useGravity) {
    r.useGravity = rb.useGravity_;
    gravityChanged = true;
  }
  if (!r.applied || rb.constraints_ != r.constraints) {
    r.constraints = rb.constraints_;
    const std::uint32_t c = r.constraints;
    // Bullet multiplies forces and impulses by these factors: 0 keeps pushes off a frozen axis, 1
    // lets them through in full.
    auto axis = [c](std::uint32_t bit) { return (c & bit) ? 0.f : 1.f; };
    r.body->setLinearFactor(
        {axis(kFreezePositionX), axis(kFreezePositionY), axis(kFreezePositionZ)});
    r.body->setAngularFactor(
        btVector3(axis(kFreezeRotationX), axis(kFreezeRotationY), axis(kFreezeRotationZ)));
  }
  r.applied = true;
  if (gravityChanged) r.massDirty = true;  // gravity is re-derived with the mass
}

void PhysicsWorld::Impl::ApplyGravity(BodyRecord& r) {
  // The flag is needed besides the value: Bullet writes the world's gravity into bodies without
  // it, both when a body is added and when the world's gravity changes.
  if (r.useGravity) {
    r.body->setFlags(r.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Bullet stores gravity as a force, using the mass the body has at that moment. This is why
    // UpdateMass calls in here only after it has set the mass.
    r.body->setGravity(ToBt(gravity));
  } else {
    r.body->setFlags(r.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.body->setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::ApplyPendingForces(BodyRecord& r, float dt) {
  Rigidbody& rb = *r.rb;
  btRigidBody& b = *r.body;
  if (!r.kinematic) {
    const float mass = r.mass;
    // Bullet takes forces and impulses only, so accelerations and velocity changes are multiplied
    // by the mass: with a mass of 2, an acceleration of 3 becomes a force of 6.
    b.applyCentralForce(ToBt(rb.pendingForce_ + rb.pendingAcceleration_ * mass));
    b.applyCentralImpulse(ToBt(rb.pendingImpulse_ + rb.pendingVelocity_ * mass));
    b.applyTorque(ToBt(rb.pendingTorque_));
    b.applyTorqueImpulse(ToBt(rb.pendingTorqueImpulse_));
    // Angular changes that ignore inertia go straight onto the angular velocity, an acceleration
    // after being multiplied by the step's length. Bullet does not filter a velocity that is set,
    // so the angular factor is applied by hand to respect frozen axes.
    const Vec3 dw = rb.pendingAngularVelocity_ + rb.pendingAngularAcceleration_ * dt;
    if (dw != Vec3(0.f))
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(dw) * b.getAngularFactor());
  }
  // Cleared for a kinematic body too. Otherwise the pushes it ignored would all arrive in the step
  // in which it is let go.
  rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingImpulse_ = rb.pendingVelocity_ = Vec3(0.f);
  rb.pendingTorque_ = rb.pendingTorqueImpulse_ = Vec3(0.f);
  rb.pendingAngularVelocity_ = rb.pendingAngularAcceleration_ = Vec3(0.f);
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& r, bool forStep, float dt) {
  ApplySettings(r);
  Rigidbody& rb = *r.rb;
  Transform& t = rb.transform();
  // Requested moves wait for a step. A cast between steps leaves them pending and sees the
  // transform as it is.
  if (forStep) {
    if (rb.pendingPosition_) t.SetPosition(*rb.pendingPosition_);
    if (rb.pendingRotation_) t.SetRotation(*rb.pendingRotation_);
    rb.pendingPosition_.reset();
    rb.pendingRotation_.reset();
  }
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  if (!Finite(p) || !Finite(q)) {
    if (!r.placed)
      spdlog::warn("Rigidbody on {}: its transform is not finite; the body waits",
                   rb.gameObject().Path());
    return;
  }
  const btTransform pose(ToBt(q), ToBt(p));
  // Only a pose that differs from the one last seen or written back counts as moved by game code.
  // Otherwise Bullet's own pose stands, spared a rounding trip through the transform hierarchy at
  // each step.
  if (!r.placed || p != r.lastPos || q != r.lastRot) {
    r.body->setWorldTransform(pose);
    if (r.kinematic) {
      r.motion->setWorldTransform(pose);
      // Bullet reads a kinematic body's velocity from the gap between its interpolation pose and
      // its new pose. Later moves leave that gap open on purpose; the first placement closes it,
      // so appearing somewhere is not taken for a very fast move.
      if (!r.placed) r.body->setInterpolationWorldTransform(pose);
    } else {
      r.body->setInterpolationWorldTransform(pose);
    }
    r.lastPos = p;
    r.lastRot = q;
    r.placed = true;
    // A cast may come before Bullet refreshes the box in the next step, and with the old box it
    // would miss the body at its new place.
    if (r.inWorld) world.updateSingleAabb(r.body.get());
  }
  if (forStep) {
    if (r.kinematic) {
      // A move of 0.1 m in a step of 0.02 s gives 5 m/s. With no earlier step pose there is
      // nothing to compare with, so the velocity is zero.
      r.kinematicVelocity = r.hasStepPose && dt > 0.f ? (p - r.stepPos) / dt : Vec3(0.f);
      r.stepPos = p;
      r.hasStepPose = true;
    }
  }
}

void PhysicsWorld::Impl::SyncCollider(ColliderProxy& p, bool forStep, float dt) {
  Collider& c = *p.collider;
  const std::uint64_t stamp = c.transform().worldStamp();
  const std::uint64_t components = c.engine().componentsVersion();
  // The cached walk stands only while nothing it read has changed: the transforms on the chain,
  // the engine's components, the set of registered bodies and the collider's own centre. A new
  // input to Locate needs a test here as well.
  const bool unmoved = p.located && stamp == p.locatedStamp && components == p.locatedComponents &&
                       bodiesVersion == p.locatedBodies && c.center() == p.locatedCenter;
  if (!unmoved) {
    const Located fresh = Locate(c);
    p.located = true;
    p.locatedStamp = stamp;
    p.locatedComponents = components;
    p.locatedBodies = bodiesVersion;
    p.locatedCenter = c.center();
    p.locatedPos = fresh.position;
    p.locatedRot = fresh.rotation;
    p.locatedScale = fresh.scale;
    p.locatedBody = fresh.body;
  }
  const Located at{p.locatedPos, p.locatedRot, p.locatedScale, p.locatedBody};
  BodyRecord* attached = at.body;
  if (attached != p.attached || (attached && p.bodyObject.Get() == nullptr)) {
    p.attached = attached;
    p.bodyObject = attached ? attached->object : Ref<GameObject>();
  }
  // Triggers stay out of the body's shape. They keep a standalone object that follows the
  // transform even when they are attached to a body.
  BodyRecord* want = !c.isTrigger() ? attached : nullptr;
  const bool compoundChanged = want != p.compound;
  if (compoundChanged) {
    // Both the body being left and the one being joined need a rebuild. The standalone object
    // leaves the world on joining, or the collider would be in it twice.
    if (p.compound) p.compound->compoundDirty = true;
    if (want) {
      want->compoundDirty = true;
      RemoveFromWorld(p);
    }
    p.compound = want;
    p.childIndex = -1;
  }

  const ShapeDesc desc = c.WorldShape(at.scale);
  const bool newShape = !p.shape || !(desc == p.desc);
  if (newShape) {
    // This frees the old shape while the compound, or the body itself, may still hold its address.
    // Marking the compound dirty is therefore a must: FinishBody swaps the address before Bullet
    // looks at the shape again.
    p.shape = MakeShape(desc);
    p.desc = desc;
    if (p.compound) p.compound->compoundDirty = true;
    // The standalone object is kept while the collider is part of a body, so it has to take the
    // new shape even when it is not in the world.
    if (p.standalone) {
      p.standalone->setCollisionShape(p.shape.get());
      // Two resting colliders skip the narrowphase as long as their pair has an algorithm. Without
      // this they would keep the contact points of the old shape.
      if (p.standaloneInWorld) CleanPairs(p.standalone.get());
    }
  }

  const Vec3 pos = at.position;
  const Quat rot = at.rotation;
  if (!Finite(pos) || !Finite(rot)) {
    if (!p.badPoseLogged)
      spdlog::warn("{} on {}: its transform is not finite; the collider keeps its last pose",
                   c.TypeName(), c.gameObject().Path());
    p.badPoseLogged = true;
    // Leaving here keeps the last good world pose, step pose and Bullet object as they are.
    return;
  }
  // A new shape counts as a change even at the same pose, since the broadphase box must be
  // measured again.
  const bool changed = newShape || pos != p.worldPos || rot != p.worldRot;
  p.worldPos = pos;
  p.worldRot = rot;
  const btTransform pose(ToBt(rot), ToBt(pos));

  // A child's pose is held in the body's frame: with an unrotated body at (2, 0, 0), a collider at
  // (2, 1, 0) gets the local position (0, 1, 0).
  if (p.compound) {
    // The body sits on this collider's chain: its pose moving moves the stamp too.
    if (unmoved && !newShape && !compoundChanged && !p.compound->compoundDirty) {
      // Nothing on the chain moved since the last sync: the pose in the body stands.
    } else if (const btTransform local = p.compound->body->getWorldTransform().inverse() * pose;
               !NearlySame(local, p.local)) {
      // The comparison is with the pose last stored, not with that of the last sync, so slow drift
      // adds up until it passes the slack and is taken over.
      p.local = local;
      p.compound->childPosesDirty = true;
    }
  } else {
    if (!p.standalone) {
      p.standalone = std::make_unique<btCollisionObject>();
      p.standalone->setUserPointer(&p);
      p.standalone->setUserIndex(kColliderTag);
      p.standalone->setCollisionShape(p.shape.get());
      // Bullet passes over sleeping objects when it refreshes boxes, so moving this one without
      // the updateSingleAabb call below would leave its box behind.
      p.standalone->forceActivationState(ISLAND_SLEEPING);
    }
    // Written at each sync, because isTrigger may have been flipped since the last one. Near sends
    // the pair down the solid or the trigger path by this flag.
    int flags = p.standalone->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    flags = c.isTrigger() ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                          : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.standalone->setCollisionFlags(flags);
    // The pose is set before the object is added, as adding computes its broadphase box from that
    // pose.
    if (!p.standaloneInWorld) {
      p.standalone->setWorldTransform(pose);
      world.addCollisionObject(p.standalone.get(), kGroup, kAllMask);
      p.standaloneInWorld = true;
    } else if (changed) {
      p.standalone->setWorldTransform(pose);
      world.updateSingleAabb(p.standalone.get());
    }
  }

  if (forStep) {
    if (attached) {
      // A collider with a body counts as moved in each step, so its pairs are never skipped as
      // resting and never begin silent.
      p.moved = true;
      p.velocity = attached->kinematic || !attached->body
                       ? attached->kinematicVelocity
                       : ToVec(attached->body->getLinearVelocity());
    } else {
      // In its first step a collider has no earlier pose, so it has not moved and its velocity is
      // zero. Two solid colliders without bodies that appear already touching therefore begin a
      // silent pair.
      p.moved = p.hasStepPose && (pos != p.stepPos || rot != p.stepRot);
      p.velocity = p.hasStepPose && dt > 0.f ? (pos - p.stepPos) / dt : Vec3(0.f);
    }
    p.stepPos = pos;
    p.stepRot = rot;
    p.hasStepPose = true;
  }
}

void PhysicsWorld::Impl::UpdateMass(BodyRecord& r) {
  btRigidBody& b = *r.body;
  if (r.kinematic) {
    // Zero mass means immovable to Bullet: contacts push others away from a kinematic body but
    // never move it.
    b.setMassProps(0.f, btVector3(0, 0, 0));
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    // Inertia comes from the shapes in use, which is why a rebuilt shape also marks the mass
    // dirty. Without shapes it is m * (1 + 1) / 12 = m / 6 on each axis, so 0.5 for a mass of 3.
    btVector3 inertia(0, 0, 0);
    if (r.direct)
      r.children.front()->shape->calculateLocalInertia(r.mass, inertia);
    else if (r.compound->getNumChildShapes() > 0)
      r.compound->calculateLocalInertia(r.mass, inertia);  // the box around the colliders
    else
      inertia = btVector3(1, 1, 1) * (r.mass / 6.f);  // a unit cube for a body with no shape
    b.setMassProps(r.mass, inertia);
    b.setCollisionFlags(b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                  btCollisionObject::CF_STATIC_OBJECT));
  }
  // The world-space tensor follows from the local inertia and the rotation. It must be current
  // before ApplyPendingForces turns torque impulses into spin.
  b.updateInertiaTensor();
  ApplyGravity(r);
  r.massDirty = false;
}

void PhysicsWorld::Impl::FinishBody(BodyRecord& r) {
  if (!r.body) return;
  // A single collider sitting exactly at the body's origin can be the body's shape itself, which
  // spares Bullet the detour through a compound.
  const auto canBeDirect = [&r] {
    return r.children.size() == 1 && IsIdentity(r.children.front()->local);
  };
  // A lone collider moved off the body's origin (or back) needs the other kind of shape.
  if (r.childPosesDirty && canBeDirect() != r.direct) r.compoundDirty = true;
  bool shapeChanged = false;
  if (r.compoundDirty) {
    while (r.compound->getNumChildShapes() > 0)
      r.compound->removeChildShapeByIndex(r.compound->getNumChildShapes() - 1);
    for (std::size_t i = 0; i < r.children.size(); ++i) {
      ColliderProxy* child = r.children[i];
      // Children are added in list order, so this index, the child's place in the compound and the
      // index Bullet reports all agree. Resolve depends on that.
      child->childIndex = static_cast<int>(i);
      r.compound->addChildShape(child->local, child->shape.get());
    }
    r.direct = canBeDirect();
    r.compoundDirty = false;
    r.childPosesDirty = false;
    r.massDirty = true;
    shapeChanged = true;
  } else if (r.childPosesDirty) {
    // Animated parts: the children keep their places in the compound, so contacts stay valid.
    for (std::size_t i = 0; i < r.children.size(); ++i)
      r.compound->updateChildTransform(static_cast<int>(i), r.children[i]->local, false);
    // The `false` above puts off the compound's box, so it is computed once here rather than once
    // for each child.
    r.compound->recalculateLocalAabb();
    r.childPosesDirty = false;
    if (r.inWorld) world.updateSingleAabb(r.body.get());
  }
  // This has to come before the body is added below: UpdateMass sets the kinematic and static
  // flags by which Bullet files it.
  if (r.massDirty) UpdateMass(r);
  const bool hasShapes = !r.children.empty();
  btCollisionShape* shape = !hasShapes ? &emptyShape
                            : r.direct ? r.children.front()->shape.get()
                                       : static_cast<btCollisionShape*>(r.compound.get());
  // The collision mask is given only when a body is added, so gaining the first collider or losing
  // the last one means taking the body out and adding it again. A swap to another shape object
  // goes the same way.
  if (!r.inWorld || shape != r.body->getCollisionShape() || hasShapes != r.worldHasShapes) {
    if (r.inWorld) world.removeRigidBody(r.body.get());
    r.body->setCollisionShape(shape);
    // A body without colliders still falls; it just touches nothing.
    world.addRigidBody(r.body.get(), kGroup, hasShapes ? kAllMask : 0);
    r.body->forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity(r);
    r.inWorld = true;
    r.worldHasShapes = hasShapes;
  } else if (shapeChanged) {
    // Contact points cached against the old shape would name the wrong children.
    CleanPairs(r.body.get());
    world.updateSingleAabb(r.body.get());
  }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Impl::Step(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(dt > 0.f)) return;
  events.clear();
  // Exits of colliders that left since the last step go to the front of the event list, and their
  // pairs are gone before the new touches are compared.
  CollectDepartures();
  Sync(true, dt);
  // Must follow Sync, because Resting reads the `moved` flags that Sync has just set for this
  // step.
  ForgetUnsolvedContacts();
  // Measure fills this list from inside stepSimulation, so it has to be emptied before that call.
  triggerTouches.clear();
  // With 0 as the number of substeps Bullet takes one step of exactly dt instead of cutting the
  // time into fixed steps of its own.
  world.stepSimulation(dt, 0, dt);
  // Counted after the simulation, so gaps measured in it carry the old number. When `steps`
  // reaches 256, those stamped 255 are kept and older ones are dropped.
  ++steps;
  // Gaps not measured in this step are of no use to the next one.
  if (steps % 256 == 0)
    std::erase_if(restingGaps, [this](const auto& g) { return g.second.step + 1 < steps; });
  // Comes before Deliver, so callbacks read transforms as the step left them.
  WriteBack(dt);
  CollectContacts();
  Deliver();
  // These records had to last through Deliver, which hands their colliders to the exit callbacks.
  // Colliders that left during the callbacks are in `retired` and wait for the next step.
  departing.clear();
}

void PhysicsWorld::Impl::ForgetUnsolvedContacts() {
  // Bullet keeps contact points from earlier steps and only drops them once they drift apart
  // sideways or along their old normal; a collider passing straight through another keeps a
  // stale point that reads as ever deeper overlap. Pairs the solver never pushes apart (nothing
  // in them moves by simulation) start each step with fresh points only.
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    // Two that stay put keep their points: the narrowphase skips them as measured already.
    if (m->getBody0()->isStaticOrKinematicObject() && m->getBody1()->isStaticOrKinematicObject() &&
        !(Resting(m->getBody0()) && Resting(m->getBody1())))
      m->clearManifold();
  }
}

void PhysicsWorld::Impl::CollectDepartures() {
  if (retired.empty()) return;
  departing = std::move(retired);
  retired.clear();
  for (auto it = pairs.begin(); it != pairs.end();) {
    PairState& ps = it->second;
    if (!ps.a->retired && !ps.b->retired) {
      ++it;
      continue;
    }
    // Solid pairs end without an event. The `entered` flags are copied into the event because the
    // pair itself is erased right after.
    if (ps.trigger && !ps.silent)
      events.push_back({EventKind::TriggerExit, ps.a, ps.b, nullptr, ps.entered[0], ps.entered[1]});
    it = pairs.erase(it);
  }
}

void PhysicsWorld::Impl::WriteBack(float dt) {
  for (auto& rp : bodies) {
    BodyRecord& r = *rp;
    if (!r.inWorld || r.kinematic) continue;
    btRigidBody& b = *r.body;
    // With a drag of 0.5 and a step of 0.02 s the factor is 1 / 1.01, so 10 m/s becomes about 9.9.
    // For a drag of zero or more the factor stays between 0 and 1, so even strong drag cannot turn
    // the motion round.
    const float linear = 1.f / (1.f + r.rb->drag_ * dt);
    const float angular = 1.f / (1.f + r.rb->angularDrag_ * dt);
    if (linear != 1.f) b.setLinearVelocity(b.getLinearVelocity() * linear);
    if (angular != 1.f) b.setAngularVelocity(b.getAngularVelocity() * angular);
    const btTransform& pose = b.getWorldTransform();
    Transform& t = r.rb->transform();
    t.SetPosition(ToVec(pose.getOrigin()));
    t.SetRotation(ToQuat(pose.getRotation()));
    // What the transform now reads: anything else at the next sync was set by game code.
    r.lastPos = t.position();
    r.lastRot = t.rotation();
  }
}

namespace {
// The colliders a Bullet object stands for, with their world poses as the step sees them.
template <class F>
void ForEachCollider(const btCollisionObject* o, F&& f) {
  if (o->getUserIndex() == kColliderTag) {
    auto* p = static_cast<ColliderProxy*>(o->getUserPointer());
    if (!p->retired) f(p, o->getWorldTransform());
    return;
  }
  auto* r = static_cast<BodyRecord*>(o->getUserPointer());
  // The body's pose times the child's local pose undoes the conversion made in SyncCollider.
  for (ColliderProxy* child : r->children)
    if (!child->retired) f(child, o->getWorldTransform() * child->local);
}
}  // namespace

void PhysicsWorld::Impl::Measure(const btCollisionObject* a, const btCollisionObject* b) {
  ForEachCollider(a, [&](ColliderProxy* pa, const btTransform& ta) {
    ForEachCollider(b, [&](ColliderProxy* pb, const btTransform& tb) {
      if (SameOwner(*pa, *pb)) return;
      const Vec3 ca = ToVec(ta.getOrigin()), cb = ToVec(tb.getOrigin());
      // Putting the lower serial first gives a pair the same key no matter in which order Bullet
      // names the two.
      const bool swap = pa->serial > pb->serial;
      const PairKey key = swap ? PairKey{pb->serial, pa->serial} : PairKey{pa->serial, pb->serial};
      ColliderProxy* first = swap ? pb : pa;
      ColliderProxy* second = swap ? pa : pb;
      float gap = 0.f;
      if (Resting(*pa) && Resting(*pb)) {
        // Measured at the last step with the same poses and shapes: the same gap.
        auto [it, fresh] = restingGaps.try_emplace(key);
        RestingGap& known = it->second;
        // The stored gap counts only if it was used in the step just before: stamped 41, it is
        // good at 42 but not at 43, since a collider may have moved and come to rest again in
        // between.
        if (fresh || known.step + 1 != steps || !(known.a == first->desc) ||
            !(known.b == second->desc)) {
          known.a = first->desc;
          known.b = second->desc;
          known.gap = ShapeDistance(pa->desc, ca, ToQuat(ta.getRotation()), pb->desc, cb,
                                    ToQuat(tb.getRotation()));
        }
        // Stamped on reuse as well, so the gap stays good for as long as both colliders go on
        // resting.
        known.step = steps;
        gap = known.gap;
      } else {
        gap = ShapeDistance(pa->desc, ca, ToQuat(ta.getRotation()), pb->desc, cb,
                            ToQuat(tb.getRotation()));
      }
      // This is the wide limit that keeps a running pair alive. CollectContacts applies the narrow
      // one to pairs that have not begun yet.
      if (gap > kTriggerHold) return;
      // Send passes point and normal on for collisions only, so the midpoint and the zero normal
      // of a trigger pair go no further.
      triggerTouches.push_back({key, first, second, gap, (ca + cb) * 0.5f, Vec3(0.f)});
    });
  });
}

void PhysicsWorld::Impl::CollectContacts() {
  // The list now starts with the trigger touches. Last step's contacts end up in triggerTouches,
  // which Step clears before it is filled again.
  touches.swap(triggerTouches);
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // The indices name the child within a body's compound; Resolve turns them back into
      // colliders and drops those that have left.
      ColliderProxy* p0 = Resolve(m->getBody0(), pt.m_index0);
      ColliderProxy* p1 = Resolve(m->getBody1(), pt.m_index1);
      if (!p0 || !p1 || p0 == p1 || SameOwner(*p0, *p1)) continue;
      const bool swap = p0->serial > p1->serial;
      // Bullet's normal on B points towards A (body 0).
      const Vec3 normal0 = ToVec(pt.m_normalWorldOnB);
      Touch t{swap ? PairKey{p1->serial, p0->serial} : PairKey{p0->serial, p1->serial},
              swap ? p1 : p0,
              swap ? p0 : p1,
              pt.getDistance(),
              ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
              swap ? -normal0 : normal0};
      touches.push_back(t);
    }
  }
  // Within a key the smallest distance comes first, and `unique` keeps the first: of points at
  // 0.002 and -0.03 for one pair, the one at -0.03 remains.
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  touches.erase(std::unique(touches.begin(), touches.end(),
                            [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                touches.end());

  // Both lists are sorted by key, so one walk over the two finds what ended, began or goes on.
  // With trigger pairs (1,2) and (1,4) kept and touches (1,2) and (1,3) found, (1,2) stays, (1,3)
  // enters and (1,4) exits.
  auto it = pairs.begin();
  std::size_t k = 0;
  while (it != pairs.end() || k < touches.size()) {
    if (k == touches.size() || (it != pairs.end() && it->first < touches[k].key)) {
      PairState& ps = it->second;
      if (ps.trigger && !ps.silent)
        events.push_back(
            {EventKind::TriggerExit, ps.a, ps.b, nullptr, ps.entered[0], ps.entered[1]});
      it = pairs.erase(it);
    } else if (it == pairs.end() || touches[k].key < it->first) {
      const Touch& t = touches[k++];
      // A new pair needs a real touch. A trigger gap of 0.005 is enough to keep a running pair but
      // not to begin one.
      if (t.distance > kTouchBegin) continue;
      PairState ps{t.a, t.b};
      ps.trigger = t.a->collider->isTrigger() || t.b->collider->isTrigger();
      // Decided once, when the pair begins. If one of the two moves later while still touching,
      // the pair stays silent; they must part and touch again for a collision.
      ps.silent = !ps.trigger && !t.a->moved && !t.b->moved;
      // The new entry goes in just before `it`, which stays valid, so the walk carries on from the
      // same place.
      auto placed = pairs.emplace_hint(it, t.key, ps);
      if (!ps.silent) {
        Event e{ps.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, t.a, t.b,
                &placed->second};
        e.point = t.point;
        e.normalToA = t.normalToA;
        e.distance = t.distance;
        events.push_back(e);
      }
    } else {
      ++k;
      PairState& ps = it->second;
      if (ps.trigger && !ps.silent) events.push_back({EventKind::TriggerStay, ps.a, ps.b, &ps});
      ++it;
    }
  }
}

void PhysicsWorld::Impl::Deliver() {
  for (const Event& e : events) {
    if (e.kind == EventKind::TriggerExit) {
      // Exits go out even when a collider has retired, since its leaving may be the very thing
      // that ended the pair.
      if (e.toA) Send(e, *e.a, *e.b, 0);
      if (e.toB) Send(e, *e.b, *e.a, 1);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      // A collider that left during this delivery gets no more of this step's enters or stays;
      // its departure reaches the other side as an exit next step.
      if (e.a->retired || e.b->retired) break;
      // Set before the call: a receiver that disables one of the colliders in its enter still gets
      // the matching exit. A side not reached because of that stays unmarked and gets none.
      if (e.kind == EventKind::TriggerEnter) e.pair->entered[side] = true;
      if (side == 0)
        Send(e, *e.a, *e.b, 0);
      else
        Send(e, *e.b, *e.a, 1);
    }
  }
}

void PhysicsWorld::Impl::Send(const Event& e, ColliderProxy& self, ColliderProxy& other, int side) {
  Collision collision;
  if (e.kind == EventKind::CollisionEnter) {
    collision.collider = other.collider;
    collision.rigidbody = other.attached ? other.attached->rb : nullptr;
    collision.gameObject = other.bodyObject.Get() ? other.bodyObject.Get() : other.object.Get();
    collision.point = e.point;
    // Side 0 is `a`, so normalToA already points at the receiver; for `b` it is turned round.
    collision.normal = side == 0 ? e.normalToA : -e.normalToA;
    // With the other side moving at 1 m/s and the receiver at 3 m/s along the same axis, this
    // gives -2.
    collision.relativeVelocity = other.velocity - self.velocity;
    collision.separation = e.distance;
  }
  GameObject* receivers[2] = {self.object.Get(), self.bodyObject.Get()};
  // A collider on the body's own object would otherwise have its components called twice.
  if (receivers[1] == receivers[0]) receivers[1] = nullptr;
  for (GameObject* o : receivers) {
    if (!o) continue;
    const auto& comps = o->components();
    const std::size_t n = comps.size();  // components added by a callback start next step
    // The second test reads the size afresh, because a callback may also shorten the list.
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
      Component* c = comps[i].get();
      // Asked right before each call, as a callback just made may have disabled this component.
      if (!c->isActiveAndEnabled()) continue;
      switch (e.kind) {
        case EventKind::TriggerEnter:
          Guarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other.collider); });
          break;
        case EventKind::TriggerStay:
          Guarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(*other.collider); });
          break;
        case EventKind::TriggerExit:
          Guarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other.collider); });
          break;
        case EventKind::CollisionEnter: {
          Collision copy = collision;  // each receiver gets its own
          Guarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(copy); });
          break;
        }
      }
    }
  }
}

RaycastHit PhysicsWorld::Impl::ToHit(ColliderProxy& p, const btVector3& point,
                                     const btVector3& normal, float distance) const {
  RaycastHit hit;
  hit.collider = p.collider;
  hit.rigidbody = p.attached ? p.attached->rb : nullptr;
  hit.point = ToVec(point);
  hit.normal = Normalized(ToVec(normal));
  hit.distance = distance;
  return hit;
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine)
    : EngineSystem(engine), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
  impl_->Step(dt);
}

Vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!Finite(g)) {
    spdlog::warn("PhysicsWorld: gravity ({}, {}, {}) is not finite; keeping the old one", g.x, g.y,
                 g.z);
    return;
  }
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  // Each body holds its own copy of gravity, so those that exist are given the new value here,
  // including any not in the Bullet world at the moment. Bodies with gravity turned off are set
  // back to zero.
  for (auto& r : impl_->bodies)
    if (r->body) impl_->ApplyGravity(*r);
}

std::uint64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}
std::size_t PhysicsWorld::colliderCount() const {
  return impl_->proxies.size();
}
std::size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}

void PhysicsWorld::Register(Collider& c) {
  // The pointer in the component marks it as registered, so repeated calls, here and in the three
  // methods below, do nothing.
  if (!c.proxy_) impl_->Add(c);
}
void PhysicsWorld::Unregister(Collider& c) {
  if (c.proxy_) impl_->Remove(c);
}
void PhysicsWorld::Register(Rigidbody& b) {
  if (!b.record_) impl_->Add(b);
}
void PhysicsWorld::Unregister(Rigidbody& b) {
  if (b.record_) impl_->Remove(b);
}

namespace {
// A cast's direction and length, or nothing for a cast that cannot hit.
bool CastSpan(const Vec3& direction, float maxDistance, Vec3& unit, float& length) {
  unit = Normalized(direction);
  // NaN compares false with everything, so `maxDistance < 0.f` alone would let it through. The
  // direction need not have unit length, but it must be finite and not zero.
  if (!Finite(direction) || unit == Vec3(0.f) || std::isnan(maxDistance) || maxDistance < 0.f)
    return false;
  // An infinite distance is accepted and cut to the limit; otherwise the end point of the cast
  // would not be finite.
  length = std::min(maxDistance, PhysicsWorld::kMaxCastDistance);
  return true;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit* hit, bool hitTriggers) {
  // Cleared before any return, so after a miss the caller does not find an earlier hit.
  if (hit) *hit = {};
  Vec3 unit;
  float length = 0.f;
  if (!Finite(origin) || !CastSpan(direction, maxDistance, unit, length)) return false;
  // Brings Bullet up to date with the transforms but leaves pending moves, pending forces and step
  // poses for the next step.
  impl_->Sync(false, 0.f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  RayCollector cb(false, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  if (cb.hits.empty()) return false;
  const auto& h = cb.hits.front();
  // Bullet gives hits as a fraction of the cast: 0.25 on a length of 8 means a distance of 2.
  if (hit) *hit = impl_->ToHit(*h.proxy, from.lerp(to, h.fraction), h.normal, h.fraction * length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, bool hitTriggers) {
  std::vector<RaycastHit> out;
  Vec3 unit;
  float length = 0.f;
  if (!Finite(origin) || !CastSpan(direction, maxDistance, unit, length)) return out;
  impl_->Sync(false, 0.f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  RayCollector cb(true, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  // Nearest first. Equal fractions fall back on the serial, so the order does not depend on how
  // Bullet walks its tree.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.proxy->serial < b.proxy->serial;
  });
  std::vector<ColliderProxy*> seen;
  for (const auto& h : cb.hits) {
    // The hits are sorted by now, so the first one seen for a collider is its nearest and later
    // ones are dropped.
    if (std::find(seen.begin(), seen.end(), h.proxy) != seen.end()) continue;
    seen.push_back(h.proxy);
    out.push_back(impl_->ToHit(*h.proxy, from.lerp(to, h.fraction), h.normal, h.fraction * length));
  }
  return out;
}

bool PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                           const Quat& orientation, float maxDistance, RaycastHit* hit,
                           bool hitTriggers) {
  if (hit) *hit = {};
  Vec3 unit;
  float length = 0.f;
  if (!Finite(center) || !Finite(orientation) || !CastSpan(direction, maxDistance, unit, length))
    return false;
  // Shapes touched at the very start are not hits, so a sweep of no length has nothing to find.
  if (length <= 0.f) return false;
  impl_->Sync(false, 0.f);
  auto box = MakeBox(AbsClamped(halfExtents));
  const btQuaternion rot = ToBt(SafeRotation(orientation));
  // Both ends have the same rotation: the box slides without turning.
  const btTransform from(rot, ToBt(center)), to(rot, ToBt(center + unit * length));
  SweepCollector cb(hitTriggers);
  impl_->world.convexSweepTest(box.get(), from, to, cb, 0.f);
  if (!cb.proxy) return false;
  // The distance is how far the box travelled, not how far the contact point lies from its centre.
  if (hit) *hit = impl_->ToHit(*cb.proxy, cb.point, cb.normal, cb.m_closestHitFraction * length);
  return true;
}

std::vector<Collider*> PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose,
                                                   bool hitTriggers) {
  Sync(false, 0.f);
  // The probe lives on the stack for this one test and never joins the world, so it needs no
  // clean-up.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCollector cb(&probe, hitTriggers);
  world.contactTest(&probe, cb);
  // Results come in registration order, whatever order Bullet found them in.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (ColliderProxy* p : cb.found) out.push_back(p->collider);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                                   bool hitTriggers) {
  if (!Finite(center) || !std::isfinite(radius) || radius < 0.f) return {};
  // A radius of zero is allowed and is raised to the minimum, which makes the query test very
  // nearly a point.
  btSphereShape sphere(std::max(radius, Collider::kMinExtent));
  return impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)),
                        hitTriggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& orientation, bool hitTriggers) {
  if (!Finite(center) || !Finite(orientation)) return {};
  // The half extents need no check of their own, since AbsClamped copes with negative, zero and
  // non-finite sizes.
  auto box = MakeBox(AbsClamped(halfExtents));
  return impl_->Overlap(*box, btTransform(ToBt(SafeRotation(orientation)), ToBt(center)),
                        hitTriggers);
}

}  // namespace gp
