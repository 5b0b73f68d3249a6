// The settings file (`--settings FILE`, laid over assets/settings.json) on arbitrary bytes: a
// bad file is refused with its reason, and every setting of one that loads reads in every type
// without a crash or an overflow.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/services/settings.h"

namespace {

void ReadEvery(const gp::Settings& settings, const nlohmann::json& node, const std::string& path,
               int depth) {
  if (!path.empty()) {
    settings.GetString(path);
    settings.GetInt(path, -1);
    settings.GetDouble(path, -1);
    settings.GetBool(path, true);
  }
  if (depth > 8 || !node.is_object()) return;
  for (const auto& [key, value] : node.items())
    ReadEvery(settings, value, path.empty() ? key : path + "." + key, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    spdlog::set_level(spdlog::level::off);
    return true;
  }();
  (void)quiet;
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("grapplore-fuzz-settings-" + std::to_string(getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  gp::Engine engine;
  auto& settings = engine.GetSystem<gp::Settings>();
  settings.LoadDefaults(GRAPPLORE_ASSETS_DIR "/settings.json");
  settings.Overlay(file);
  ReadEvery(settings, settings.values(), "", 0);
  return 0;
}
