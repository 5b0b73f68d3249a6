/*
 * Holds one JSON tree, filled from a defaults file and changed by merging others over it, and
 * answers lookups by dotted path. LoadDefaults replaces the tree even when it fails, so an overlay
 * has to come after it or be lost. Both read files through ReadJsonObject. The typed getters share
 * Find and give their fallback for a missing, null or ill-typed value.
 */
#include "platform/services/settings.h"

#include "platform/engine/log.h"

namespace gp {

// An empty return means success. The result is built in a local and moved into `out` last, so a
// failure leaves the caller's value as it was.
std::optional<std::string> ReadJsonObject(const std::filesystem::path& file, nlohmann::json& out,
                                          const InputLimits& limits) {
  std::string text;
  if (auto why = ReadBoundedFile(file, limits.maxBytes, text))
    return file.string() + ": cannot be read (" + *why + ")";
  nlohmann::json parsed;
  if (auto error = ParseBoundedJson(text, file.string(), limits, parsed)) return error;
  if (!parsed.is_object()) return file.string() + ": must hold a JSON object";
  out = std::move(parsed);
  return std::nullopt;
}

// Recursive, so it relies on what it merges having been read within a depth limit.
void MergeJson(nlohmann::json& base, const nlohmann::json& overlay) {
  // Arrays count as plain values and are replaced whole. Base {"ads":{"a":1,"b":2}} under overlay
  // {"ads":{"b":3}} becomes {"ads":{"a":1,"b":3}}. An overlay null is stored rather than deleting
  // the key, and the typed getters then treat that key as missing.
  if (!base.is_object() || !overlay.is_object()) {
    base = overlay;
    return;
  }
  for (auto it = overlay.begin(); it != overlay.end(); ++it) {
    auto found = base.find(it.key());
    if (found != base.end() && found->is_object() && it->is_object())
      MergeJson(*found, *it);
    else
      base[it.key()] = *it;
  }
}

Settings::Settings(Engine& engine) : EngineSystem(engine) {}

bool Settings::LoadDefaults(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    // An assets directory of a test or a tool may carry no settings: the built-in values serve.
    spdlog::warn("settings: no {}; running on built-in values", file.string());
    values_ = nlohmann::json::object();
    return false;
  }
  nlohmann::json values;
  if (auto error = ReadJsonObject(file, values)) {
    spdlog::error("settings: {}; running on built-in values", *error);
    values_ = nlohmann::json::object();
    return false;
  }
  values_ = std::move(values);
  return true;
}

bool Settings::Overlay(const std::filesystem::path& file) {
  nlohmann::json values;
  if (auto error = ReadJsonObject(file, values)) {
    spdlog::error("settings: {}; the overlay is ignored", *error);
    return false;
  }
  MergeJson(values_, values);
  spdlog::info("settings: {} laid over the defaults", file.string());
  return true;
}

// An empty key yields the root. The pointer refers into `values_`, so it must not be held across a
// later load or overlay.
const nlohmann::json* Settings::Find(std::string_view dottedKey) const {
  const nlohmann::json* at = &values_;
  std::string_view rest = dottedKey;
  while (!rest.empty()) {
    const std::size_t dot = rest.find('.');
    const std::string part(rest.substr(0, dot));
    // A path that runs through a non-object, such as "a.b" where "a" is 5, counts as missing, so
    // the getters fall back without a warning.
    if (!at->is_object()) return nullptr;
    auto it = at->find(part);
    if (it == at->end()) return nullptr;
    at = &*it;
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  }
  return at;
}

namespace {
void WrongKind(std::string_view key, std::string_view wanted) {
  spdlog::warn("settings: \"{}\" should be {}; using the built-in value", key, wanted);
}
}  // namespace

std::string Settings::GetString(std::string_view key, std::string fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_string()) {
    WrongKind(key, "a text");
    return fallback;
  }
  return v->get<std::string>();
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  // A number written 3.0 parses as a float and is refused here.
  if (!v->is_number_integer()) {
    WrongKind(key, "a whole number");
    return fallback;
  }
  // Read at 64 bits so that 3000000000 fails the range check instead of being narrowed.
  const auto n = v->get<std::int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) {
    WrongKind(key, "a whole number in range");
    return fallback;
  }
  return static_cast<int>(n);
}

double Settings::GetDouble(std::string_view key, double fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  // Integers pass too: 3 reads as 3.0.
  if (!v->is_number()) {
    WrongKind(key, "a number");
    return fallback;
  }
  return v->get<double>();
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_boolean()) {
    WrongKind(key, "true or false");
    return fallback;
  }
  return v->get<bool>();
}

}  // namespace gp
