#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace gp {

enum class Space { Self, World };

/// Position, rotation and scale relative to the parent, and the ordered children.
/// Part of every GameObject; not a component in the list.
class Transform {
 public:
  explicit Transform(GameObject& owner) : object_(&owner) { Touch(); }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *object_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
  /// World scale, ignoring any skew from rotated non-uniform parents.
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  /// Turns so that forward points at `target` (world space); nothing when it is here.
  void LookAt(const Vec3& target, const Vec3& worldUp = kUp);
  void LookAt(const Transform& target, const Vec3& worldUp = kUp) {
    LookAt(target.position(), worldUp);
  }
  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  /// Rotation only: unaffected by scale and position.
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const;
  /// Rotation and scale, no position.
  Vec3 TransformVector(const Vec3& local) const;
  Vec3 InverseTransformVector(const Vec3& world) const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  Transform* parent() const;
  /// Re-parents (null for the root); keeps the world pose unless `worldPositionStays` is false.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// The child at `index`, or null when out of range.
  Transform* GetChild(int index) const;
  /// A descendant by name path ("Arm/Hand"), searching direct children at each step.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& root();

  /// Grows whenever this transform's world pose may have changed (its own pose, its parent, or
  /// any ancestor's pose): equal values mean the world pose, rotation and scale are the same.
  std::uint64_t worldStamp() const;

 private:
  friend class GameObject;
  friend class Engine;
  Mat4 LocalMatrix() const;
  // One clock for every transform: any change takes a value above all earlier ones, so the
  // largest stamp along the parent chain moves whenever anything on the chain moves.
  static inline std::uint64_t changeClock_ = 0;
  void Touch() { stamp_ = ++changeClock_; }
  std::uint64_t stamp_ = 0;
  // The world matrix and its inverse as last worked out, valid while worldStamp() holds at the
  // value they were taken at (0: never).
  mutable std::uint64_t worldAt_ = 0;
  mutable std::uint64_t inverseAt_ = 0;
  mutable Mat4 world_{1.f};
  mutable Mat4 inverse_{1.f};

  GameObject* object_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
};

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string n);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// True when this object's tree is kept across scene loads (its root was marked with
  /// Engine::DontDestroyOnLoad).
  bool survivesLoads() const;
  void SetActive(bool active);
  bool isDestroyed() const { return lifetime_.destroyed; }
  /// "Root/Child/Name".
  std::string Path() const;

  /// Adds a component; on an object active in the hierarchy its Awake and OnEnable run at once
  /// (during a scene build they wait for the build to finish).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  /// The first component of type T (disabled ones included), or null.
  template <class T>
  T* GetComponent() const {
    if (const LookupHit* hit = FindLookup(typeid(T))) return static_cast<T*>(hit->found);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) {
        found = t;
        break;
      }
    RememberLookup(typeid(T), found);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
  }
  /// Self first, then descendants depth-first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_.children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  /// Calls `method` on every component of this object that exposes it; returns how many did.
  /// One that throws is logged (and counted) and the rest still get the call.
  int SendMessage(std::string_view method, const Arg& arg = {});
  /// SendMessage on this object and all its descendants.
  int BroadcastMessage(std::string_view method, const Arg& arg = {});

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class ObjectIndex;
  friend const detail::Lifetime& detail::LifetimeOf(const GameObject&);

  void Attach(std::shared_ptr<Component> c);
  // GetComponent's answers, kept while the engine's component set stands (any component added
  // or destroyed anywhere moves its version): the casts are the cost, asked many times a frame.
  struct LookupHit {
    const std::type_info* type;
    void* found;  // the cast pointer, or null
  };
  const LookupHit* FindLookup(const std::type_info& type) const;
  void RememberLookup(const std::type_info& type, void* found) const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : transform_.children_) child->CollectInChildren<T>(out, includeInactive);
  }

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
  mutable std::vector<LookupHit> lookups_;
  mutable std::uint64_t lookupsAt_ = 0;
  detail::Lifetime lifetime_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once the engine places the object
  bool awakeDone_ = false;          // the engine has run the first activation pass
  bool surviveLoads_ = false;
  bool destroyQueued_ = false;
  bool indexed_ = false;  // in the engine's name and tag indexes (until collected)
  std::uint64_t creationIndex_ = 0;
};

// Component shortcuts need the full GameObject.
inline Transform& Component::transform() const {
  return object_->transform();
}
inline const std::string& Component::tag() const {
  return object_->tag();
}
inline const std::string& Component::name() const {
  return object_->name();
}
inline bool Component::CompareTag(std::string_view t) const {
  return object_->CompareTag(t);
}
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}

template <class T>
void ObjectMap::Remap(Ref<T>& ref) const {
  T* target = ref.Get();
  if (!target) return;
  if constexpr (std::is_base_of_v<GameObject, T>) {
    if (GameObject* copy = Find(target)) ref = static_cast<T*>(copy);
  } else {
    GameObject* owner = &target->gameObject();
    GameObject* copy = Find(owner);
    if (!copy) return;
    // Same position among the copy's components: Instantiate copies them in order.
    const auto& from = owner->components();
    const auto& to = copy->components();
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
      if (from[i].get() == target) {
        ref = dynamic_cast<T*>(to[i].get());
        return;
      }
  }
}

}  // namespace gp
