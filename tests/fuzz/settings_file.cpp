// The settings file (`--settings FILE`, laid over assets/settings.json) on arbitrary bytes: a
// bad file is refused with its reason, and every setting of one that loads reads in every type
// without a crash or an overflow.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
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
  gp::fuzz::QuietLog();
  const std::filesystem::path file = gp::fuzz::InputAsFile("settings", data, size);
  gp::Engine engine;
  auto& settings = engine.GetSystem<gp::Settings>();
  settings.LoadDefaults(GRAPPLORE_ASSETS_DIR "/settings.json");
  settings.Overlay(file);
  ReadEvery(settings, settings.values(), "", 0);
  return 0;
}
