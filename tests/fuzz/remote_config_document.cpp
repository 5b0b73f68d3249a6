// The remote-configuration document, as the cache keeps it between runs, on arbitrary bytes: a
// bad document leaves the defaults in force, and every value of one that loads converts to a
// number, a flag and a whole number without a crash or an overflow.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    spdlog::set_level(spdlog::level::off);
    return true;
  }();
  (void)quiet;
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("grapplore-fuzz-remote-" + std::to_string(getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  gp::Engine engine;
  auto& config = engine.GetSystem<gp::RemoteConfig>();
  config.SetDefaults({{"interstitial_gap", 3}, {"rate_us_level", "2"}, {"ads_on", true}});
  // No URL: nothing is fetched, the cached document is all there is.
  config.Configure("", 1, file);
  auto read = [&](const std::string& key) {
    const gp::ConfigValue v = config.GetValue(key);
    v.LongValue();
    v.BooleanValue();
    v.TryLong();
  };
  for (const char* key : {"interstitial_gap", "rate_us_level", "ads_on", "missing"}) read(key);
  if (config.active().is_object())
    for (const auto& [key, value] : config.active().items()) read(key);
  config.ActivateAsync([](bool) {});
  engine.Frame(1.0 / 60);
  return 0;
}
