/*
 * Computes world poses from parent-relative ones and keeps the object tree consistent, and also
 * does an object's message delivery and component lookup cache. World values are derived on demand
 * by walking the parent links; matrices are cached against a change stamp, so code that writes a
 * local field or a parent link must call Touch() afterwards. Parent and child links are raw
 * pointers updated together in SetParent. Renames, retags, activation and component registration
 * are handed on to the engine, which holds state spanning many objects.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/guard.h"
#include "platform/engine/log.h"

namespace gp {

// ---- Transform

void Transform::SetLocalRotation(const Quat& q) {
  const float len = glm::length(q);
  // Stored rotations are kept at unit length: a scalar part of 2 with zeros elsewhere becomes 1. A
  // near-zero quaternion has no direction to keep and would divide by almost nothing, so it
  // becomes the identity.
  localRotation_ = len > 1e-9f ? q / len : kIdentity;
  Touch();
}

// Takes the largest stamp from here to the root. With 5 here and 9 on the parent the result is 9;
// touching this transform next gives a value above both, so caches taken at 9 no longer match.
std::uint64_t Transform::worldStamp() const {
  std::uint64_t stamp = stamp_;
  for (GameObject* p = parent_; p; p = p->transform_.parent_)
    stamp = std::max(stamp, p->transform_.stamp_);
  return stamp;
}

Transform* Transform::parent() const {
  return parent_ ? &parent_->transform_ : nullptr;
}

// Applied to a point right to left: scale first, then rotation, then translation.
Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
  const std::uint64_t at = worldStamp();
  // The constructor's Touch() makes stamps start at 1, so the initial worldAt_ of 0 can never
  // match.
  if (worldAt_ == at) return world_;
  // Folded from the leaf up, as always: the parent's own cached matrix would round differently.
  Mat4 m = LocalMatrix();
  for (GameObject* p = parent_; p; p = p->transform_.parent_) m = p->transform_.LocalMatrix() * m;
  world_ = m;
  worldAt_ = at;
  return m;
}

Mat4 Transform::worldToLocalMatrix() const {
  const std::uint64_t at = worldStamp();
  if (inverseAt_ == at) return inverse_;
  inverse_ = glm::inverse(localToWorldMatrix());
  inverseAt_ = at;
  return inverse_;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  // The local position is expressed in the parent's space, so the parent's matrix maps it, not
  // this transform's own.
  return parent_->transform_.TransformPoint(localPosition_);
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->transform_.InverseTransformPoint(p) : p;
  Touch();
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  // Ancestors multiply on the left because their rotation applies after the child's.
  for (GameObject* p = parent_; p; p = p->transform_.parent_) q = p->transform_.localRotation_ * q;
  return q;
}

void Transform::SetRotation(const Quat& q) {
  // Solves parentWorld * local = q for local.
  SetLocalRotation(parent_ ? glm::inverse(parent_->transform_.rotation()) * q : q);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (GameObject* p = parent_; p; p = p->transform_.parent_) s *= p->transform_.localScale_;
  return s;
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  // With almost no distance there is no direction to face, so the current rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::Translate(const Vec3& delta, Space space) {
  // The Self case rotates delta but does not scale it: one unit forward under a parent scaled by 2
  // still moves one world unit.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world axes.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
  return glm::inverse(rotation()) * world;
}

Vec3 Transform::TransformVector(const Vec3& local) const {
  // A w of 0 cancels the matrix's translation column; TransformPoint passes 1 to keep it.
  return Vec3(localToWorldMatrix() * Vec4(local, 0.f));
}

Vec3 Transform::InverseTransformVector(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 0.f));
}

void Transform::SetParent(Transform* newParentT, bool worldPositionStays) {
  GameObject* newParent = newParentT ? newParentT->object_ : nullptr;
  if (newParent == parent_) return;
  // Refuse cycles: a parent cannot become its own descendant.
  if (newParentT && newParentT->IsChildOf(*this)) {
    spdlog::warn("SetParent: {} cannot be parented under its own descendant {}", object_->name(),
                 newParent->name());
    return;
  }
  // A long-lived object under a scene object would be destroyed with that scene: the services
  // that must outlive every load would quietly go with the first one.
  if (newParent && object_->survivesLoads() && !newParent->survivesLoads()) {
    spdlog::error(
        "SetParent: {} survives scene loads and cannot be parented under the scene "
        "object {}",
        object_->name(), newParent->name());
    return;
  }
  // The world pose must be read before the links change, since it is derived through the old
  // parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->transform_.children_, object_);
  parent_ = newParent;
  // Needed even when the local pose is kept. If the old and new parents share an ancestor holding
  // the largest stamp, the maximum would not move and the cached matrices would look current.
  Touch();
  if (parent_) parent_->transform_.children_.push_back(object_);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.f);
    // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis cannot be divided
    // out, so that axis becomes 0.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0.f, ps.y != 0 ? worldScale.y / ps.y : 0.f,
                   ps.z != 0 ? worldScale.z / ps.z : 0.f};
    Touch();
  }
  // Being active in the hierarchy depends on the ancestors, so the engine is told once links and
  // pose are settled.
  object_->engine().RefreshHierarchy(object_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &children_[static_cast<std::size_t>(index)]->transform_;
}

// For "Arm/Hand", the first pass steps to child Arm and leaves "Hand" for the second. An empty
// path returns this transform. The first child with a matching name is taken, with no backtracking
// to a later one of the same name.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (GameObject* c : at->children_)
      if (c->name() == part) {
        next = &c->transform_;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->transform_.children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), object_) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->transform_.children_;
  std::erase(sib, object_);
  // The clamp follows the erase, so the size excludes this object: among three siblings it is 2,
  // and index 2 appends.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, object_);
}

void Transform::SetAsLastSibling() {
  // Any index past the end is clamped to it.
  SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

// The walk starts at the object itself, which is also what makes SetParent refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const GameObject* o = object_; o; o = o->transform_.parent_)
    if (o == ancestor.object_) return true;
  return false;
}

Transform& Transform::root() {
  GameObject* o = object_;
  while (o->transform_.parent_) o = o->transform_.parent_;
  return o->transform_;
}

// ---- GameObject

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string n) {
  engine_->Rename(this, std::move(n));
}

void GameObject::SetTag(std::string t) {
  engine_->Retag(this, std::move(t));
}

bool GameObject::survivesLoads() const {
  const GameObject* o = this;
  while (o->transform_.parent_) o = o->transform_.parent_;
  // Only the root's flag counts; one set on a child has no effect while it has a parent.
  return o->surviveLoads_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || lifetime_.destroyed) return;
  activeSelf_ = active;
  engine_->RefreshHierarchy(this);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = transform_.parent_; p; p = p->transform_.parent_)
    path = p->name_ + "/" + path;
  return path;
}

// Null means the answer is not cached. A hit whose found is null is a remembered absence, which
// spares GetComponent another search.
const GameObject::LookupHit* GameObject::FindLookup(const std::type_info& type) const {
  if (lookupsAt_ != engine_->componentsVersion()) return nullptr;
  for (const LookupHit& hit : lookups_)
    if (hit.type == &type) return &hit;  // one type_info per type here; a miss only costs a cast
  return nullptr;
}

void GameObject::RememberLookup(const std::type_info& type, void* found) const {
  const std::uint64_t version = engine_->componentsVersion();
  // Answers from an older component set are dropped together before the first new one is stored.
  if (lookupsAt_ != version) {
    lookups_.clear();
    lookupsAt_ = version;
  }
  lookups_.push_back({&type, found});
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  // The owner is set before registration because registering can run Awake at once, and that may
  // use the object.
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  engine_->RegisterComponent(raw);
}

int GameObject::SendMessage(std::string_view method, const Arg& arg) {
  int n = 0;
  // Copy: a receiver may add components.
  auto comps = components_;
  // The copied shared pointers keep receivers alive during the loop, while isDestroyed is read at
  // each turn, so one destroyed by an earlier receiver is skipped.
  for (auto& c : comps) {
    if (c->isDestroyed() || !c->HasMethod(method)) continue;
    // A receiver that throws still received it: it is logged, and the others get their turn.
    bool took = true;
    Guarded(c.get(), method, [&] { took = c->CallMethod(method, arg); });
    n += took ? 1 : 0;
  }
  return n;
}

int GameObject::BroadcastMessage(std::string_view method, const Arg& arg) {
  int n = SendMessage(method, arg);
  // Copied because a receiver may re-parent objects and change the list. Activity is not checked,
  // so inactive descendants get the message too.
  auto kids = transform_.children_;
  for (GameObject* c : kids) n += c->BroadcastMessage(method, arg);
  return n;
}

namespace detail {
const Lifetime& LifetimeOf(const GameObject& o) {
  return o.lifetime_;
}
GameObject* OwnerObject(GameObject* o) {
  return o;
}
std::weak_ptr<GameObject> WeakOf(GameObject* o) {
  return o->weak_from_this();
}
}  // namespace detail

}  // namespace gp
