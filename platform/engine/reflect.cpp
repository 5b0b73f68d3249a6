/*
 * Converts the argument of a call by name to the kind the method takes, and writes field values as
 * JSON for the dump. A caller runs ConvertArg before MethodEntry::call, because the stored call
 * reads the argument with std::get and throws if it holds another type. ArgFits gives the same
 * verdict from the kinds alone, so a change to one needs the matching change in the other. On the
 * dump side each FieldEntry picks a DumpValue overload, and vectors come back through DumpArray
 * element by element.
 */
#include "platform/engine/reflect.h"

#include <cmath>

#include <spdlog/fmt/fmt.h>
#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"

namespace gp {

bool ConvertArg(const Arg& in, ArgKind want, Arg& out) {
  // Reads a numeric, bool or missing argument into a double, which holds every int and float
  // exactly. The comma operator assigns first and then returns true; text is the one alternative
  // that fails.
  auto number = [&](double& v) {
    if (auto* f = std::get_if<float>(&in)) return v = *f, true;
    if (auto* i = std::get_if<int>(&in)) return v = *i, true;
    if (auto* b = std::get_if<bool>(&in)) return v = *b ? 1 : 0, true;
    if (std::holds_alternative<std::monostate>(in)) return v = 0, true;
    return false;
  };
  double v = 0;
  switch (want) {
    // A method without parameters takes any argument and drops it.
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Float:
      if (!number(v)) return false;
      out = static_cast<float>(v);
      return true;
    case ArgKind::Int:
      if (!number(v)) return false;
      // Rounds to nearest with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      out = static_cast<int>(std::lround(v));
      return true;
    case ArgKind::Bool:
      if (!number(v)) return false;
      // Tested before any rounding, so 0.4 is true here although it becomes 0 as an int.
      out = v != 0;
      return true;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) {
        out = *s;
        return true;
      }
      if (std::holds_alternative<std::monostate>(in)) {
        out = std::string();
        return true;
      }
      // Numbers and bools are not formatted into text; `out` stays untouched on failure.
      return false;
  }
  return false;
}

std::string ArgToString(const Arg& a) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(float f) const {
      // The shortest text that reads back as this float, with a point or an exponent so that
      // it reads back as a decimal and not an integer.
      std::string text = fmt::format("{}", f);
      // 3.0f formats as "3" and becomes "3.0"; the "n" in the set leaves "nan" and "inf" alone.
      if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
      return text;
    }
    std::string operator()(int i) const { return std::to_string(i); }
    // The quotes tell the text "5" from the int 5.
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  };
  return std::visit(V{}, a);
}

ArgKind KindOf(const Arg& a) {
  // std::visit needs an overload for each alternative, so a type added to Arg has to be handled
  // here too.
  struct V {
    ArgKind operator()(std::monostate) const { return ArgKind::None; }
    ArgKind operator()(float) const { return ArgKind::Float; }
    ArgKind operator()(int) const { return ArgKind::Int; }
    ArgKind operator()(const std::string&) const { return ArgKind::String; }
    ArgKind operator()(bool) const { return ArgKind::Bool; }
  };
  return std::visit(V{}, a);
}

bool ArgFits(ArgKind have, ArgKind want) {
  // A missing argument fits since it becomes the kind's zero, and a wanted None fits since the
  // argument is dropped.
  if (have == ArgKind::None || want == ArgKind::None || have == want) return true;
  // Numbers and bools convert among themselves; text converts to nothing else.
  return have != ArgKind::String && want != ArgKind::String;
}

std::string_view ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Float:
      return "a float";
    case ArgKind::Int:
      return "an int";
    case ArgKind::String:
      return "a string";
    case ArgKind::Bool:
      return "a bool";
  }
  return "?";
}

// The pointer leads into the table itself and callers may hold on to it, as InvokeScheduler does
// in its entries, so the table has to outlive them.
const MethodEntry* ClassInfo::FindMethod(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

void ClassInfo::DumpValue(float v, nlohmann::json& out) {
  // JSON has no NaN or infinity; a broken value shows as null rather than breaking the dump.
  if (std::isfinite(v))
    out = v;
  else
    out = nullptr;
}
void ClassInfo::DumpValue(double v, nlohmann::json& out) {
  if (std::isfinite(v))
    out = v;
  else
    out = nullptr;
}
void ClassInfo::DumpValue(int v, nlohmann::json& out) {
  out = v;
}
void ClassInfo::DumpValue(bool v, nlohmann::json& out) {
  out = v;
}
void ClassInfo::DumpValue(const std::string& v, nlohmann::json& out) {
  out = v;
}
void ClassInfo::DumpValue(const char* v, nlohmann::json& out) {
  // A null pointer is written as an empty string, since a string can't be built from null.
  out = v ? v : "";
}
void ClassInfo::DumpValue(const nlohmann::json& v, nlohmann::json& out) {
  out = v;
}
void ClassInfo::DumpValue(const Vec2& v, nlohmann::json& out) {
  out = nlohmann::json::array({v.x, v.y});
}
void ClassInfo::DumpValue(const Vec3& v, nlohmann::json& out) {
  out = nlohmann::json::array({v.x, v.y, v.z});
}
void ClassInfo::DumpValue(const GameObject* v, nlohmann::json& out) {
  DumpRef(v, out);
}

// Writes the object's path and not its contents, so objects that refer to each other can't send
// the dump round in circles.
void ClassInfo::DumpRef(const GameObject* target, nlohmann::json& out) {
  if (target)
    out = target->Path();
  else
    out = nullptr;
}

void ClassInfo::DumpArray(std::size_t n,
                          const std::function<void(std::size_t, nlohmann::json&)>& each,
                          nlohmann::json& out) {
  // Set up front so that an empty vector is written as [] and not as null.
  out = nlohmann::json::array();
  for (std::size_t i = 0; i < n; ++i) {
    nlohmann::json item;
    each(i, item);
    out.push_back(std::move(item));
  }
}

}  // namespace gp
