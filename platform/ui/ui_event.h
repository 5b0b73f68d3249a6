#pragma once
// A widget's event (a button's click, a slider's new value): listeners added at run time and
// method bindings by name, the kind a scene wires.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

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
void ReportListenerFailure(std::string_view what, const char* reason);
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
  /// the event's own value (a slider's value, a field's text) when it has one.
  void AddMethodCall(Component* target, std::string method, Arg arg = {}) {
    bindings_.push_back({Ref<Component>(target), {}, std::move(method), std::move(arg)});
  }
  /// Calls `method` on every component of `target` that exposes it.
  void AddMethodCall(GameObject* target, std::string method, Arg arg = {}) {
    bindings_.push_back({{}, Ref<GameObject>(target), std::move(method), std::move(arg)});
  }
  void RemapReferences(const ObjectMap& map) {
    for (Binding& b : bindings_) {
      map.Remap(b.component);
      map.Remap(b.object);
    }
  }

  std::size_t listenerCount() const { return listeners_.size(); }
  std::size_t methodCallCount() const { return bindings_.size(); }

  /// Bindings first, then listeners, each in the order added. The lists are copied first, so a
  /// listener may add or remove listeners, or deactivate the widget, while this runs. A
  /// listener that throws is logged and the rest still run.
  void Invoke(const A&... args) const {
    if (!bindings_.empty()) {
      const auto bindings = bindings_;
      for (const Binding& b : bindings) Call(b, args...);
    }
    if (!listeners_.empty()) {
      const auto listeners = listeners_;
      for (const Entry& e : listeners) {
        try {
          e.fn(args...);
        } catch (const std::exception& ex) {
          detail::ReportListenerFailure("listener", ex.what());
        } catch (...) {
          detail::ReportListenerFailure("listener", "unknown exception");
        }
      }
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
    Arg arg;
  };

  static void Call(const Binding& b, const A&... args) {
    const Arg arg =
        std::holds_alternative<std::monostate>(b.arg) ? detail::EventArg(args...) : b.arg;
    try {
      // A binding whose target was destroyed does nothing.
      if (Component* c = b.component.Get()) {
        if (!c->CallMethod(b.method, arg))
          spdlog::warn("UI event: {} on '{}' has no method '{}' taking {}", c->TypeName(),
                       c->name(), b.method, ArgToString(arg));
      } else if (GameObject* o = b.object.Get()) {
        if (o->SendMessage(b.method, arg) == 0)
          spdlog::warn("UI event: no component on '{}' exposes '{}'", o->name(), b.method);
      }
    } catch (const std::exception& ex) {
      detail::ReportListenerFailure(b.method, ex.what());
    } catch (...) {
      detail::ReportListenerFailure(b.method, "unknown exception");
    }
  }

  std::vector<Binding> bindings_;
  std::vector<Entry> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace gp
