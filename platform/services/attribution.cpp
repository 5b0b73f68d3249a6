#include "platform/services/attribution.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace gp {

Attribution::Attribution(Engine& engine) : EngineSystem(engine) {}

void Attribution::ReportAdImpression(const AdInfo& info, int adType) {
  if (!available_) return;
  impressions_.push_back({info, adType, engine().Time().realtimeSinceStartup()});
  if (file_.empty()) return;
  nlohmann::json line = {
      {"event", "ad_impression"},
      {"adType", adType},
      {"network", info.networkName},
      {"adUnit", info.adUnitIdentifier},
      {"format", info.adFormat},
      {"revenue", info.revenue},
      {"currency", "USD"},
      {"realTime", engine().Time().realtimeSinceStartup()},
      {"timestamp", std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count()},
  };
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (!out && !warned_) {
    warned_ = true;
    spdlog::warn("attribution: cannot write {}; impressions are kept in memory", file_.string());
  }
}

}  // namespace gp
