#pragma once
// A widget's event (a button's click, a slider's new value): listeners added at run time and
// method bindings by name, the kind a scene wires.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/guard.h"
#include "platform/engine/links.h"

namespace gp {

namespace detail {
/// The value an event hands to a binding that has no fixed argument of its own: its one
/// value when that is something a method by name can take, else nothing.
inline Arg EventArg() {
  return Arg{};
}
inline Arg EventArg(float v) {
  return Arg(v);
}
inline Arg EventArg(int v) {
  return Arg(v);
}
inline Arg EventArg(bool v) {
  return Arg(v);
}
inline Arg EventArg(const std::string& v) {
  return Arg(v);
}
template <class... A>
Arg EventArg(const A&...) {
  return Arg{};
}
/// The kind EventArg gives for an event of values `A...`, known when a binding is made.
template <class... A>
constexpr ArgKind EventArgKind() {
  if constexpr (sizeof...(A) == 1) {
    using T = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
    if constexpr (std::is_same_v<T, float>) return ArgKind::Float;
    if constexpr (std::is_same_v<T, int>) return ArgKind::Int;
    if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
    if constexpr (std::is_same_v<T, std::string>) return ArgKind::String;
  }
  return ArgKind::None;
}
}  // namespace detail

template <class... A>
class UIEvent {
 public:
  using Listener = std::function<void(A...)>;
  using ListenerId = std::uint64_t;

  UIEvent() = default;
  /// A copy (Instantiate) keeps the method bindings and drops run-time listeners: those capture
  /// whatever the original's wiring code pointed at.
  UIEvent(const UIEvent& other) : bindings_(other.bindings_) {}
  UIEvent& operator=(const UIEvent& other) {
    if (this != &other) {
      bindings_ = other.bindings_;
      listeners_.clear();
    }
    return *this;
  }

  ListenerId AddListener(Listener fn) {
    const ListenerId id = ++lastId_;
    if (fn) listeners_.push_back({id, std::move(fn)});
    return id;
  }
  bool RemoveListener(ListenerId id) {
    return std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }) > 0;
  }
  /// Run-time listeners only; method bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }

  /// Calls `method` on `target` when the event fires. Without a fixed `arg`, the method gets
  /// the event's own value (a slider's value, a field's text) when it has one. The target must
  /// expose the method and take that argument: a failed link (see links.h) adds nothing.
  void AddMethodCall(Component* target, std::string method, Arg arg = {}) {
    const bool fixed = !std::holds_alternative<std::monostate>(arg);
    const MethodEntry* entry =
        LinkMethod(target, method, fixed ? KindOf(arg) : detail::EventArgKind<A...>());
    if (!entry) return;
    Arg converted;
    if (fixed) ConvertArg(arg, entry->kind, converted);
    bindings_.push_back(
        {Ref<Component>(target), {}, std::move(method), std::move(converted), entry, fixed});
  }
  /// Calls `method` on every component of `target` that exposes it; at least one must.
  void AddMethodCall(GameObject* target, std::string method, Arg arg = {}) {
    const bool fixed = !std::holds_alternative<std::monostate>(arg);
    if (!LinkMessage(target, method, fixed ? KindOf(arg) : detail::EventArgKind<A...>())) return;
    bindings_.push_back(
        {{}, Ref<GameObject>(target), std::move(method), std::move(arg), nullptr, fixed});
  }
  void RemapReferences(const ObjectMap& map) {
    for (Binding& b : bindings_) {
      map.Remap(b.component);
      map.Remap(b.object);
    }
  }

  std::size_t listenerCount() const { return listeners_.size(); }
  std::size_t methodCallCount() const { return bindings_.size(); }

  /// Fires `event` of the widget `owner`: bindings first, then listeners, each in the order
  /// added. The lists are copied first, so a listener may add or remove listeners, or
  /// deactivate the widget, while this runs. One that throws is logged and the rest still run.
  void Invoke(const Component& owner, const char* event, const A&... args) const {
    if (!bindings_.empty()) {
      const auto bindings = bindings_;
      for (const Binding& b : bindings) Call(b, args...);
    }
    if (!listeners_.empty()) {
      const auto listeners = listeners_;
      for (const Entry& e : listeners) Guarded(&owner, event, [&] { e.fn(args...); });
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  struct Binding {
    Ref<Component> component;
    Ref<GameObject> object;
    std::string method;
    Arg arg;  // for a component binding, already converted to what the method takes
    const MethodEntry* entry;  // the component's method, found when the link was made
    bool fixed;                // `arg` is the binding's own, not the event's value
  };

  static void Call(const Binding& b, const A&... args) {
    // A binding whose target was destroyed does nothing.
    if (Component* c = b.component.Get()) {
      Guarded(c, b.method, [&] {
        if (b.fixed) return b.entry->call(*c, b.arg);
        Arg converted;
        ConvertArg(detail::EventArg(args...), b.entry->kind, converted);
        b.entry->call(*c, converted);
      });
    } else if (GameObject* o = b.object.Get()) {
      o->SendMessage(b.method, b.fixed ? b.arg : detail::EventArg(args...));
    }
  }

  std::vector<Binding> bindings_;
  std::vector<Entry> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace gp
