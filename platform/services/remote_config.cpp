#include "platform/services/remote_config.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>

#include <spdlog/fmt/chrono.h>

#include "platform/engine/log.h"
#include "platform/engine/quoted_text.h"
#include "platform/services/http.h"
#include "platform/services/settings.h"

namespace gp {

namespace {
constexpr InputLimits kRemoteDocumentLimits{1u << 20, 16};
}  // namespace

std::int64_t ConfigValue::LongValue() const {
  return TryLong().value_or(0);
}

std::optional<std::int64_t> ConfigValue::TryLong() const {
  if (value_.is_number_integer()) return value_.get<std::int64_t>();
  if (value_.is_number_float()) {
    // A number beyond the 64-bit range holds no whole number we can give (and converting it
    // would be undefined): it reads like text that is not a number.
    const double d = value_.get<double>();
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
  if (value_.is_string()) {
    const std::string& s = value_.get_ref<const std::string&>();
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec == std::errc() && end == s.data() + s.size()) return n;
  }
  return std::nullopt;
}

bool ConfigValue::BooleanValue() const {
  if (value_.is_boolean()) return value_.get<bool>();
  if (value_.is_number()) return value_.get<double>() != 0;
  if (value_.is_string()) {
    const std::string& s = value_.get_ref<const std::string&>();
    return s == "true" || s == "1";
  }
  return false;
}

RemoteConfig::RemoteConfig(Engine& engine) : EngineSystem(engine) {}

void RemoteConfig::Configure(std::string url, int timeoutSeconds, std::filesystem::path cacheFile) {
  url_ = std::move(url);
  timeoutSeconds_ = std::max(1, timeoutSeconds);
  // The copy on disk is for a person to look at; the game never reads it back: every run starts
  // from its built-in values until a fetch of that run succeeds.
  cacheFile_ = std::move(cacheFile);
}

void RemoteConfig::SaveCache() const {
  if (cacheFile_.empty()) return;
  const std::filesystem::path temp = cacheFile_.string() + ".tmp";
  {
    std::string why;
    const int fd = OpenPlainFileForWriting(temp, /*append=*/false, why);
    const std::string text = active_.dump(2);
    const bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0 && !written) why = std::strerror(errno);
    if (fd >= 0 && ::close(fd) != 0 && written) why = std::strerror(errno);
    if (!written) {
      spdlog::warn("remote config: cannot write {} ({})", cacheFile_.string(), why);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, cacheFile_, ec);
  if (ec) spdlog::warn("remote config: cannot write {}", cacheFile_.string());
}

void RemoteConfig::SetDefaults(const std::map<std::string, nlohmann::json>& defaults) {
  defaults_ = defaults;
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, FetchDone done) {
  const double now = engine().Time().realtimeSinceStartup();
  if (lastFetchAt_ >= 0 && cacheExpirationSeconds > 0 &&
      now - lastFetchAt_ < cacheExpirationSeconds) {
    engine().MainThread().Post([done] { done(FetchTaskStatus::Completed); });
    return;
  }
  ++fetches_;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  if (url_.empty()) {
    engine().MainThread().Post([this, done] {
      spdlog::warn("remote config: no URL in the settings");
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      done(FetchTaskStatus::Faulted);
    });
    return;
  }
  HttpRequest request{url_, timeoutSeconds_};
  engine().GetSystem<Http>().Get(request, [this, done](const HttpResponse& r) {
    lastAnswer_ = HttpAnswer::Of(r);
    auto fail = [&](std::string why) {
      spdlog::warn("remote config: fetch failed: {}", why);
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      done(FetchTaskStatus::Faulted);
    };
    if (r.result == HttpResult::ConnectionError) return fail(r.error);
    if (r.code == 429) {
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      info_.throttledEndTime = engine().Time().realtimeSinceStartup() + 60;
      done(FetchTaskStatus::Faulted);
      return;
    }
    if (r.result != HttpResult::Success) return fail(fmt::format("status {}", r.code));
    // A document of plain values, maybe wrapped once: anything deeper is not one of ours.
    if (auto why = CheckJsonLimits(r.body, kRemoteDocumentLimits))
      return fail(fmt::format("the document {}; no value changes", *why));
    nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
      return fail("the document is not a JSON object; no value changes");
    // A document may wrap its values in "entries", as the service's own export does.
    if (auto it = doc.find("entries"); it != doc.end() && it->is_object()) doc = *it;
    nlohmann::json accepted = nlohmann::json::object();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it->is_object() || it->is_array() || it->is_null()) {
        spdlog::warn("remote config: \"{}\" holds no plain value; it is left as it was",
                     QuotedText(it.key()));
        continue;
      }
      accepted[it.key()] = *it;
    }
    fetched_ = std::move(accepted);
    fetchedPending_ = true;
    lastFetchAt_ = engine().Time().realtimeSinceStartup();
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::None;
    info_.fetchTime = fmt::format(
        "{:%Y-%m-%dT%H:%M:%SZ}",
        fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
    done(FetchTaskStatus::Completed);
  });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
  bool changed = false;
  if (fetchedPending_) {
    for (auto it = fetched_.begin(); it != fetched_.end(); ++it) {
      auto old = active_.find(it.key());
      if (old == active_.end() || *old != *it) changed = true;
      active_[it.key()] = *it;
    }
    fetchedPending_ = false;
    SaveCache();
  }
  engine().MainThread().Post([done, changed] { done(changed); });
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(*it);
  if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second);
  return ConfigValue();
}

}  // namespace gp
