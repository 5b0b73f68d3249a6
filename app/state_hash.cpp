/*
 * Folds a running engine's state into one 64-bit number, so that two runs can be compared frame by
 * frame. StateHash feeds the clock, the random words, the stored prefs and then the objects to a
 * single Hasher, whose value depends on everything fed before. The order of the feeds and their
 * kind bytes are therefore part of the result: changing either changes the hashes, and old ones no
 * longer compare. HashLine takes the hash of the moment and prints it through HashText.
 */
#include "app/state_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/store/store.h"

namespace grapplore {
namespace {

// FNV-1a over the exact bytes: floats by their bits, so the last ulp of a drifting position
// shows. Each value is preceded by a kind byte so that ("ab", "c") and ("a", "bc") differ.
class Hasher {
 public:
  // XOR before multiply, one byte at a time, makes the result depend on order as well as content.
  // Numbers are read as they lie in memory, so a machine with another byte order gets another
  // hash.
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ULL;
    }
  }
  void Kind(char k) { Bytes(&k, 1); }
  void U64(std::uint64_t v) {
    Kind('u');
    Bytes(&v, sizeof v);
  }
  void I64(std::int64_t v) {
    Kind('i');
    Bytes(&v, sizeof v);
  }
  void F64(double v) {
    Kind('d');
    const auto bits = std::bit_cast<std::uint64_t>(v);
    Bytes(&bits, sizeof bits);
  }
  void F32(float v) {
    Kind('f');
    const auto bits = std::bit_cast<std::uint32_t>(v);
    Bytes(&bits, sizeof bits);
  }
  void Bool(bool v) { Kind(v ? 'T' : 'F'); }
  // The length goes in ahead of the characters: ("ab", "c") feeds s 2 ab s 1 c, while ("a", "bc")
  // feeds s 1 a s 2 bc.
  void Text(std::string_view s) {
    Kind('s');
    const std::uint64_t n = s.size();
    Bytes(&n, sizeof n);
    Bytes(s.data(), s.size());
  }
  void Vec(const gp::Vec3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Rot(const gp::Quat& q) {
    F32(q.w);
    F32(q.x);
    F32(q.y);
    F32(q.z);
  }
  // Walks the value recursively. The kind bytes keep the integer 1 and the float 1.0 apart, and
  // the closing brackets keep [[1],2] apart from [[1,2]]. nlohmann::json holds object keys sorted,
  // so the order in which fields were written does not matter.
  void Json(const nlohmann::json& j) {
    switch (j.type()) {
      case nlohmann::json::value_t::null:
        Kind('n');
        break;
      case nlohmann::json::value_t::boolean:
        Bool(j.get<bool>());
        break;
      case nlohmann::json::value_t::number_integer:
        I64(j.get<std::int64_t>());
        break;
      case nlohmann::json::value_t::number_unsigned:
        U64(j.get<std::uint64_t>());
        break;
      case nlohmann::json::value_t::number_float:
        F64(j.get<double>());
        break;
      case nlohmann::json::value_t::string:
        Text(j.get_ref<const std::string&>());
        break;
      case nlohmann::json::value_t::array:
        Kind('[');
        for (const auto& e : j) Json(e);
        Kind(']');
        break;
      case nlohmann::json::value_t::object:
        Kind('{');
        for (const auto& [k, v] : j.items()) {
          Text(k);
          Json(v);
        }
        Kind('}');
        break;
      default:
        Kind('?');
        break;
    }
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t StateHash(gp::Engine& engine) {
  Hasher h;
  const gp::Clock& clock = engine.Time();
  h.I64(clock.frameCount());
  h.F64(clock.time());
  h.F64(clock.unscaledTime());
  h.F64(clock.fixedTime());
  h.F32(clock.timeScale());
  h.Text(engine.activeSceneName());

  const std::uint64_t* words = engine.Random().stateWords();
  for (int i = 0; i < gp::RandomGenerator::kStateWords; ++i) h.U64(words[i]);

  auto entries = engine.Prefs().Entries();
  // Sorted by key, so the order in which the store hands out its entries cannot change the hash.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.key < b.key; });
  for (const auto& e : entries) {
    h.Text(e.key);
    if (e.intValue)
      h.I64(*e.intValue);
    else if (e.textValue)
      h.Text(*e.textValue);
    else
      h.Kind('n');
  }

  nlohmann::json fields;
  // Objects are not sorted: the order AllObjects gives them in counts towards the hash.
  for (const gp::GameObject* o : engine.AllObjects()) {
    h.Kind('O');
    h.Text(o->name());
    h.Text(o->tag());
    h.Bool(o->activeSelf());
    h.Bool(o->activeInHierarchy());
    const gp::Transform& t = o->transform();
    h.Vec(t.localPosition());
    h.Rot(t.localRotation());
    h.Vec(t.localScale());
    h.U64(static_cast<std::uint64_t>(t.childCount()));
    for (const auto& c : o->components()) {
      if (c->isDestroyed()) continue;
      h.Text(c->TypeName());
      h.Bool(c->enabled());
      // Starting from an empty object keeps the previous component's fields out of this one's
      // hash.
      fields = nlohmann::json::object();
      try {
        c->DumpFields(fields);
      } catch (const std::exception& e) {
        // The message replaces whatever was dumped before the throw, so a failing component is
        // hashed as a string and the walk goes on.
        fields = e.what();
      }
      h.Json(fields);
    }
  }
  return h.value();
}

// Zero padding keeps the width fixed: 255 becomes 00000000000000ff.
std::string HashText(std::uint64_t hash) {
  return fmt::format("{:016x}", hash);
}

std::string HashLine(gp::Engine& engine, bool final) {
  return fmt::format("{}hash frame {} {}", final ? "final " : "", engine.Time().frameCount(),
                     HashText(StateHash(engine)));
}

}  // namespace grapplore
