#pragma once
// Methods and fields by name. A component class lists what it exposes in a static
// `Reflect(ClassInfo&)`; the same table serves delayed calls, animation events, button
// bindings, messages and the automation driver's `call`, and the fields feed the dump.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/math.h"

namespace gp {

class Component;
class GameObject;
template <class T>
class Ref;

/// The one optional argument of a method called by name.
using Arg = std::variant<std::monostate, float, int, std::string, bool>;

enum class ArgKind { None, Float, Int, String, Bool };

/// Converts between the numeric kinds and bool the way animation events and the driver need:
/// an int reaches a float method, a number reaches a bool method as "not zero". A missing
/// argument becomes the kind's zero. Returns false for impossible conversions (text to number).
bool ConvertArg(const Arg& in, ArgKind want, Arg& out);
std::string ArgToString(const Arg& a);
ArgKind KindOf(const Arg& a);
/// Whether ConvertArg turns an argument of kind `have` into one of kind `want`.
bool ArgFits(ArgKind have, ArgKind want);
/// "no argument", "a float", "an int", ... for messages.
std::string_view ArgKindName(ArgKind k);

struct MethodEntry {
  ArgKind kind = ArgKind::None;
  std::function<void(Component&, const Arg&)> call;
  std::string name;  // lives as long as the class table, for reports about a call in flight
};

struct FieldEntry {
  std::string name;
  std::function<void(const Component&, nlohmann::json&)> dump;
};

/// What one component class exposes by name.
class ClassInfo {
 public:
  explicit ClassInfo(std::string_view typeName) : typeName_(typeName) {}

  template <class C>
  ClassInfo& Method(std::string_view name, void (C::*fn)()) {
    methods_[std::string(name)] = {ArgKind::None,
                                   [fn](Component& c, const Arg&) { (static_cast<C&>(c).*fn)(); },
                                   std::string(name)};
    return *this;
  }
  template <class C>
  ClassInfo& Method(std::string_view name, void (C::*fn)(float)) {
    return Add<C, float>(name, ArgKind::Float, fn);
  }
  template <class C>
  ClassInfo& Method(std::string_view name, void (C::*fn)(int)) {
    return Add<C, int>(name, ArgKind::Int, fn);
  }
  template <class C>
  ClassInfo& Method(std::string_view name, void (C::*fn)(bool)) {
    return Add<C, bool>(name, ArgKind::Bool, fn);
  }
  template <class C>
  ClassInfo& Method(std::string_view name, void (C::*fn)(std::string)) {
    return Add<C, std::string>(name, ArgKind::String, fn);
  }
  template <class C>
  ClassInfo& Method(std::string_view name, void (C::*fn)(const std::string&)) {
    return Add<C, std::string, const std::string&>(name, ArgKind::String, fn);
  }

  /// A field shown in the automation dump under `name`.
  template <class C, class F>
  ClassInfo& Field(std::string_view name, F C::*member) {
    fields_.push_back({std::string(name), [member](const Component& c, nlohmann::json& out) {
                         DumpValue(static_cast<const C&>(c).*member, out);
                       }});
    return *this;
  }
  /// A field the component `C` has from a plain base `B` (state kept in a struct of its own so
  /// that other code can see it without the component): `Field<C>("name", &C::member)`.
  template <class C, class F, class B>
  requires(std::is_base_of_v<B, C> && !std::is_same_v<B, C>) ClassInfo& Field(std::string_view name,
                                                                              F B::*member) {
    return Field<C, F>(name, static_cast<F C::*>(member));
  }
  /// A computed value shown in the dump.
  template <class C, class Fn>
  ClassInfo& Computed(std::string_view name, Fn fn) {
    fields_.push_back({std::string(name), [fn](const Component& c, nlohmann::json& out) {
                         DumpValue(fn(static_cast<const C&>(c)), out);
                       }});
    return *this;
  }

  const MethodEntry* FindMethod(std::string_view name) const;
  const std::vector<FieldEntry>& Fields() const { return fields_; }
  std::string_view TypeName() const { return typeName_; }

  // Serialisers for the dump; overloads for engine types live in reflect.cpp.
  static void DumpValue(float v, nlohmann::json& out);
  static void DumpValue(double v, nlohmann::json& out);
  static void DumpValue(int v, nlohmann::json& out);
  static void DumpValue(bool v, nlohmann::json& out);
  static void DumpValue(const std::string& v, nlohmann::json& out);
  static void DumpValue(const char* v, nlohmann::json& out);
  static void DumpValue(const nlohmann::json& v, nlohmann::json& out);
  static void DumpValue(const Vec2& v, nlohmann::json& out);
  static void DumpValue(const Vec3& v, nlohmann::json& out);
  static void DumpValue(const GameObject* v, nlohmann::json& out);
  template <class T>
  static void DumpValue(const Ref<T>& r, nlohmann::json& out) {
    DumpRef(r.GetObject(), out);
  }
  template <class T>
  static void DumpValue(const std::vector<T>& v, nlohmann::json& out) {
    DumpArray(
        v.size(), [&v](std::size_t i, nlohmann::json& o) { DumpValue(v[i], o); }, out);
  }
  template <class E>
  requires std::is_enum_v<E>
  static void DumpValue(E v, nlohmann::json& out) { DumpValue(static_cast<int>(v), out); }

 private:
  template <class C, class A, class P = A>
  ClassInfo& Add(std::string_view name, ArgKind kind, void (C::*fn)(P)) {
    methods_[std::string(name)] = {
        kind, [fn](Component& c, const Arg& a) { (static_cast<C&>(c).*fn)(std::get<A>(a)); },
        std::string(name)};
    return *this;
  }
  static void DumpRef(const GameObject* target, nlohmann::json& out);
  static void DumpArray(std::size_t n,
                        const std::function<void(std::size_t, nlohmann::json&)>& each,
                        nlohmann::json& out);

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string typeName_;
  // Looked up by string_view: dispatching an event by name allocates nothing.
  std::unordered_map<std::string, MethodEntry, NameHash, std::equal_to<>> methods_;
  std::vector<FieldEntry> fields_;
};

namespace detail {
template <class T>
concept HasReflect = requires(ClassInfo& c) {
  T::Reflect(c);
};
}  // namespace detail

/// The table of class `T`, built once from `T::Reflect` when the class has one.
template <class T>
const ClassInfo& ClassInfoOf() {
  static const ClassInfo info = [] {
    ClassInfo c(T::kTypeName);
    if constexpr (detail::HasReflect<T>) T::Reflect(c);
    return c;
  }();
  return info;
}

}  // namespace gp
