// The remote-configuration document as a server answers it, on arbitrary bytes: it is read a
// slice a frame and activated without a crash or an overflow, it is taken exactly when a JSON
// parser takes the whole of it as an object, and every value of one that is taken converts to a
// number, a flag and a whole number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "platform/engine/bounded_input.h"
#include "platform/engine/engine.h"
#include "platform/services/http.h"
#include "platform/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gp::fuzz::QuietLog();
  const std::string body(reinterpret_cast<const char*>(data), size);
  gp::Engine engine;
  // Nothing leaves the machine: the answer is handed over as a replay hands it.
  auto& http = engine.GetSystem<gp::Http>();
  http.SetReplay(true);
  auto& config = engine.GetSystem<gp::RemoteConfig>();
  config.SetDefaults({{"interstitial_gap", 3}, {"rate_us_level", "2"}, {"ads_on", true}});
  config.Configure("http://127.0.0.1/remote_config.json", 1, {});
  std::optional<gp::FetchTaskStatus> fetched;
  config.FetchAsync(0, [&](gp::FetchTaskStatus s) { fetched = s; });
  http.Deliver(1, gp::HttpResponse{gp::HttpResult::Success, 200, body, ""});
  for (int i = 0; i < 200 && !fetched; ++i) engine.Frame(1.0 / 60);
  if (!fetched) std::abort();  // a document of at most 1 MiB is read well within 200 frames

  // Taken exactly when the whole parses as an object (within the document's limits). The
  // parser stops at a NUL byte as at the end of a C string; no JSON text holds one, and the
  // reader refuses it wherever it stands.
  const bool withinLimits = !gp::CheckJsonLimits(body, {1u << 20, 16});
  const nlohmann::json whole = nlohmann::json::parse(body, nullptr, false);
  const bool parses = withinLimits && body.find('\0') == std::string::npos &&
                      !whole.is_discarded() && whole.is_object();
  if ((*fetched == gp::FetchTaskStatus::Completed) != parses) std::abort();

  std::optional<bool> activated;
  config.ActivateAsync([&](bool changed) { activated = changed; });
  for (int i = 0; i < 200 && !activated; ++i) engine.Frame(1.0 / 60);
  if (!activated) std::abort();
  auto read = [&](const std::string& key) {
    const gp::ConfigValue v = config.GetValue(key);
    v.LongValue();
    v.BooleanValue();
    v.TryLong();
  };
  for (const char* key : {"interstitial_gap", "rate_us_level", "ads_on", "missing"}) read(key);
  if (config.active().is_object())
    for (const auto& [key, value] : config.active().items()) read(key);
  return 0;
}
