#pragma once
// The game's settings: assets/settings.json, with a user's or a test's JSON file laid over it
// (`--settings FILE`), so the probes, the remote configuration and the ad network can point at
// servers of their own. Keys are read by dotted path ("ads.sdkKey"). Some values are secrets
// (the ad SDK key, the unit ids): no function here ever writes a value into the log.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/bounded_input.h"
#include "platform/engine/engine.h"

namespace gp {

/// How large and how deep a settings file (and the remote configuration's cached copy) may be.
inline constexpr InputLimits kSettingsLimits{1u << 20, 64};

/// Reads and parses a JSON object from a regular file within `limits`; the error text (naming
/// the file) when it is not readable, too large or deep, or not a JSON object.
std::optional<std::string> ReadJsonObject(const std::filesystem::path& file, nlohmann::json& out,
                                          const InputLimits& limits = kSettingsLimits);

/// Lays `overlay` over `base`: objects merge key by key, anything else replaces.
void MergeJson(nlohmann::json& base, const nlohmann::json& overlay);

class Settings : public EngineSystem {
 public:
  static constexpr std::string_view kFileName = "settings.json";

  explicit Settings(Engine& engine);

  /// Replaces everything with the file's content; false (logged, settings left empty) when the
  /// file cannot be used.
  bool LoadDefaults(const std::filesystem::path& file);
  /// Lays a file over the current values; false (logged, nothing changed) when unusable.
  bool Overlay(const std::filesystem::path& file);
  void Overlay(const nlohmann::json& values) { MergeJson(values_, values); }

  const nlohmann::json& values() const { return values_; }
  /// The value at a dotted path, or null.
  const nlohmann::json* Find(std::string_view dottedKey) const;

  /// Typed reads: a missing key gives the fallback silently, a value of the wrong kind gives it
  /// with a warning naming the key (never the value).
  std::string GetString(std::string_view key, std::string fallback = {}) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  double GetDouble(std::string_view key, double fallback = 0) const;
  bool GetBool(std::string_view key, bool fallback = false) const;

  /// Where the game keeps its data (the store, the JSON-lines records, the remote-config
  /// cache); empty for in-memory runs, which write no files.
  const std::filesystem::path& dataDir() const { return dataDir_; }
  void SetDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }

 private:
  nlohmann::json values_ = nlohmann::json::object();
  std::filesystem::path dataDir_;
};

}  // namespace gp
