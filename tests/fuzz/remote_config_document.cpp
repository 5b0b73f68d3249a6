// The remote-configuration document, as the cache keeps it between runs, on arbitrary bytes: a
// bad document leaves the defaults in force, and every value of one that loads converts to a
// number, a flag and a whole number without a crash or an overflow.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "platform/engine/engine.h"
#include "platform/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gp::fuzz::QuietLog();
  const std::filesystem::path file = gp::fuzz::InputAsFile("remote", data, size);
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
