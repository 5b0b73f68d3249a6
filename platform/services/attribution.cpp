/*
 * Records ad impressions in memory while the service is available and, if a file is set, appends
 * each one to it as a JSON line. The file is opened and closed for every report, and a failed
 * write is not retried.
 */
#include "platform/services/attribution.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/engine/bounded_input.h"
#include "platform/engine/log.h"

namespace gp {

Attribution::Attribution(Engine& engine) : EngineSystem(engine) {}

void Attribution::ReportAdImpression(const AdInfo& info, int adType) {
  if (!available_) return;
  impressions_.push_back({info, adType, engine().Time().realtimeSinceStartup()});
  // The impression is already in memory here, so neither a missing file nor a failed write loses
  // it from impressions().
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
  // Invalid UTF-8 is replaced instead of making dump throw. The newline is part of the text so
  // that one write carries the whole line.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string why;
  const int fd = OpenPlainFileForWriting(file_, /*append=*/true, why);
  bool written = false;
  if (fd >= 0) {
    written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (!written) why = std::strerror(errno);
    ::close(fd);
  }
  // Warns once for the life of the object; later failures are silent.
  if (!written && !warned_) {
    warned_ = true;
    spdlog::warn("attribution: cannot write {} ({}); impressions are kept in memory",
                 file_.string(), why);
  }
}

}  // namespace gp
