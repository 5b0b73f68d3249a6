#pragma once
// Weak references to objects and components. A reference to something destroyed reads as
// null; it never dangles. Static instance fields of the game are such references, so
// "unless a live one is registered" is a plain null test.
#include <memory>
#include <type_traits>

namespace gp {

class GameObject;
class Component;

namespace detail {
// Both GameObject and Component carry this: the engine flips `destroyed` when destruction
// takes effect, and owners drop their shared_ptr right after.
struct Lifetime {
  bool destroyed = false;
};
const Lifetime& LifetimeOf(const GameObject& o);
const Lifetime& LifetimeOf(const Component& c);
GameObject* OwnerObject(GameObject* o);
GameObject* OwnerObject(Component* c);
std::weak_ptr<GameObject> WeakOf(GameObject* o);
std::weak_ptr<Component> WeakOf(Component* c);
}  // namespace detail

/// T may be incomplete where a Ref is declared (headers declare fields of classes they only
/// forward-declare); it must be complete where the Ref is set or read.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    weak_.reset();
    raw_ = nullptr;
    return *this;
  }

  /// The live target, or null once it has been destroyed.
  T* Get() const {
    if (raw_ == nullptr || weak_.expired()) return nullptr;
    if (detail::LifetimeOf(*AsBase(raw_)).destroyed) return nullptr;
    return raw_;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }

  /// The object the target is, or sits on (null when gone).
  GameObject* GetObject() const {
    T* p = Get();
    return p ? detail::OwnerObject(AsBase(p)) : nullptr;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  static auto* AsBase(T* p) {
    static_assert(std::is_base_of_v<GameObject, T> || std::is_base_of_v<Component, T>,
                  "Ref holds objects and components");
    if constexpr (std::is_base_of_v<GameObject, T>)
      return static_cast<GameObject*>(p);
    else
      return static_cast<Component*>(p);
  }
  void Reset(T* p) {
    raw_ = p;
    if (p)
      weak_ = detail::WeakOf(AsBase(p));
    else
      weak_.reset();
  }

  std::weak_ptr<const void> weak_;  // only its expiry is read
  T* raw_ = nullptr;
};

}  // namespace gp
