#pragma once
// The attribution-analytics service that hears of every paid ad impression. Each report is one
// JSON line in <data dir>/attribution.jsonl (kept in memory too, for tests and in-memory runs).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/services/ads.h"

namespace gp {

struct AttributionImpression {
  AdInfo info;
  int adType = 0;
  double realTime = 0;
};

class Attribution : public EngineSystem {
 public:
  static constexpr std::string_view kFileName = "attribution.jsonl";

  explicit Attribution(Engine& engine);

  /// Whether the service took its start (settings "attribution.enabled", default on).
  bool available() const { return available_; }
  void SetAvailable(bool on) { available_ = on; }
  /// Where the lines go; empty keeps them in memory only.
  void SetFile(std::filesystem::path file) { file_ = std::move(file); }

  void ReportAdImpression(const AdInfo& info, int adType);
  const std::vector<AttributionImpression>& impressions() const { return impressions_; }

 private:
  bool available_ = true;
  std::filesystem::path file_;
  std::vector<AttributionImpression> impressions_;
  bool warned_ = false;
};

}  // namespace gp
