#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/engine.h"

namespace gp {

/// What the game may ask about the machine: memory size and device name. Settings come first
/// (keys "device.memoryMB" and "device.name", nested or written flat), so a desktop run can
/// pose as a given handset; without them the values come from the operating system.
class SystemInfo : public EngineSystem {
 public:
  static constexpr std::string_view kMemoryKey = "device.memoryMB";
  static constexpr std::string_view kNameKey = "device.name";

  using EngineSystem::EngineSystem;

  /// Takes the overrides from `settings`, replacing earlier ones. A missing key falls back to
  /// the operating system; a value of the wrong kind does too, with a warning naming the key.
  void Configure(const nlohmann::json& settings);
  /// Configure from a JSON file. An unreadable or malformed file logs an error naming it,
  /// clears the overrides and returns false.
  bool ConfigureFromFile(const std::string& path);

  /// Memory in MB; 0 when neither the settings nor the system tell.
  int systemMemorySize() const;
  std::string deviceName() const;

  /// Where the system fallback reads the memory size (tests point it at a fixture).
  void SetMeminfoPath(std::string path);

  /// MemTotal of a /proc/meminfo text, in MB (kB / 1024, rounded down).
  static std::optional<int> ParseMemTotalMB(std::string_view meminfo);

 private:
  std::optional<int> memoryOverride_;
  std::optional<std::string> nameOverride_;
  std::string meminfoPath_ = "/proc/meminfo";
  mutable std::optional<int> systemMemory_;
  mutable std::optional<std::string> systemName_;
};

}  // namespace gp
