#pragma once
// The base of every game component. A component class starts with GP_COMPONENT(ClassName)
// and may list what it exposes by name in `static void Reflect(gp::ClassInfo&)`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/coroutine.h"
#include "platform/engine/ref.h"
#include "platform/engine/reflect.h"

namespace gp {

class Engine;
class GameObject;
class Transform;
class Clock;
class RandomGenerator;
class Store;
class Collider;
struct Collision;

/// Maps the objects of an instantiated template tree to their copies, so a copied component can
/// point its references at the copy's own parts instead of the template's.
class ObjectMap {
 public:
  void Add(const GameObject* from, GameObject* to) { map_[from] = to; }
  GameObject* Find(const GameObject* from) const;
  /// Redirects `ref` to the copy when it points into the template tree; leaves it otherwise.
  template <class T>
  void Remap(Ref<T>& ref) const;

 private:
  std::unordered_map<const GameObject*, GameObject*> map_;
};

/// Which of the frame's per-step callbacks a class overrides: the frame visits a component only
/// for those, so the many that only react to events cost nothing per frame.
enum FrameCallback : std::uint8_t {
  kRunsFixedUpdate = 1,
  kRunsUpdate = 2,
  kRunsLateUpdate = 4,
  kRunsEveryCallback = kRunsFixedUpdate | kRunsUpdate | kRunsLateUpdate,
};

namespace detail {
template <class T>
constexpr std::uint8_t FrameCallbacksOf();
}  // namespace detail

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  /// Copies the user-visible state (the enabled flag); a copy starts unattached, not awake.
  Component(const Component& other)
      : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual std::string_view TypeName() const = 0;
  virtual const ClassInfo& Info() const = 0;
  virtual std::shared_ptr<Component> Clone() const = 0;
  /// Called on each copy after Instantiate; override to retarget references into the copy.
  virtual void RemapReferences(const ObjectMap& map) {}
  /// Fields for the automation dump; by default the ones listed in Reflect.
  virtual void DumpFields(nlohmann::json& out) const;
  /// The FrameCallback bits of the class named in GP_COMPONENT, and that class.
  virtual std::uint8_t FrameCallbacks() const { return kRunsEveryCallback; }
  virtual const std::type_info& FrameCallbacksClass() const { return typeid(Component); }

  // Lifecycle, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts and other engine events.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(Collision& collision) {}
  virtual void OnAnimatorIK(int layerIndex) {}
  virtual void OnApplicationPause(bool paused) {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  /// Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return lifetime_.destroyed; }
  /// Start has run.
  bool started() const { return started_; }
  /// Added to an object (a component being built or copied is not, yet).
  bool attached() const { return object_ != nullptr; }

  // Shortcuts to the engine.
  Clock& Time() const;
  RandomGenerator& Random() const;
  Store& Prefs() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Delayed calls by name, on this component's methods (see Reflect).
  void Invoke(std::string_view method, float delaySeconds);
  void InvokeRealtime(std::string_view method, float delaySeconds);
  void InvokeRepeating(std::string_view method, float firstDelay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  // Timed sequences.
  CoroutineId StartCoroutine(Coroutine co);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

  /// Calls an exposed method of this component; false (and nothing happens) when the class
  /// does not expose `method` or the argument cannot be converted.
  bool CallMethod(std::string_view method, const Arg& arg = {});
  bool HasMethod(std::string_view method) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class InvokeScheduler;
  friend class CoroutineScheduler;
  friend const detail::Lifetime& detail::LifetimeOf(const Component&);

  GameObject* object_ = nullptr;
  detail::Lifetime lifetime_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable sent and not yet matched by OnDisable
  bool startPending_ = false;
  std::uint32_t pendingInvokes_ = 0;
};

namespace detail {
// `&T::Update` names the most derived class that declares Update; it is still Component's own
// member exactly when no class between T and Component overrides it.
template <class T>
constexpr std::uint8_t FrameCallbacksOf() {
  std::uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    bits |= kRunsFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kRunsUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    bits |= kRunsLateUpdate;
  return bits;
}
}  // namespace detail

}  // namespace gp

/// Declares the engine plumbing of a component class; put it first in the class body.
#define GP_COMPONENT(T)                                        \
 public:                                                       \
  static constexpr std::string_view kTypeName = #T;            \
  std::string_view TypeName() const override {                 \
    return kTypeName;                                          \
  }                                                            \
  const ::gp::ClassInfo& Info() const override {               \
    return ::gp::ClassInfoOf<T>();                             \
  }                                                            \
  std::shared_ptr<::gp::Component> Clone() const override {    \
    return std::make_shared<T>(*this);                         \
  }                                                            \
  std::uint8_t FrameCallbacks() const override {               \
    return ::gp::detail::FrameCallbacksOf<T>();                \
  }                                                            \
  const std::type_info& FrameCallbacksClass() const override { \
    return typeid(T);                                          \
  }
