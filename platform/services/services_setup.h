#pragma once
// Puts the outside services on their settings: assets/settings.json with an optional overlay
// file, the data directory for their records and caches.
#include <filesystem>
#include <optional>

#include "platform/engine/engine.h"

namespace gp {

struct ServicesSetup {
  std::filesystem::path assetsDir;
  std::filesystem::path dataDir;  // empty: records stay in memory
  std::optional<std::filesystem::path> overlay;
};

/// False when the overlay could not be used (logged); the defaults still apply.
bool ConfigureServices(Engine& engine, const ServicesSetup& setup);

/// Applies what is already in engine.GetSystem<Settings>() to every service.
void ApplyServiceSettings(Engine& engine);

}  // namespace gp
