#pragma once
// Remote configuration: a JSON document of key/value pairs fetched over HTTP from the URL in the
// settings. Fetched values wait until they are activated; the last fetched document is kept in
// the data directory for inspection. A malformed document is a failed fetch; a partial one
// changes only the keys it holds.
//
// A document may be as large as 1 MiB. Reading it in the frame it arrives would hold that frame
// for tens of milliseconds, so it is read a bounded slice a frame (its members, so many bytes
// a frame), and activated so many keys a frame, in the order they were asked for: the frame an
// answer is done on depends on the document, never on the machine.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/services/http.h"

namespace gp {

enum class FetchTaskStatus { Completed, Faulted, Canceled };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  /// Real seconds since start when throttling ends (a throttled fetch only).
  double throttledEndTime = 0;
  /// Wall-clock time of the last successful fetch, ISO 8601; empty before one.
  std::string fetchTime;
};

/// A value as the service hands it over, converted on demand.
class ConfigValue {
 public:
  ConfigValue() = default;
  explicit ConfigValue(nlohmann::json v) : value_(std::move(v)) {}
  /// Numbers, numeric text ("7") and booleans convert; anything else reads as 0.
  std::int64_t LongValue() const;
  /// true, "true", "1" and non-zero numbers are true; anything else is false.
  bool BooleanValue() const;
  /// The whole number the value holds, or empty for text that is not one (and no value).
  std::optional<std::int64_t> TryLong() const;
  bool exists() const { return !value_.is_null(); }

 private:
  nlohmann::json value_;
};

class RemoteConfig : public EngineSystem {
 public:
  static constexpr std::string_view kCacheFile = "remote_config.json";
  /// What one frame reads of a fetched document, and how many of its keys it activates.
  static constexpr std::size_t kDocumentBytesPerFrame = 64u << 10;
  static constexpr std::size_t kActivatedKeysPerFrame = 2048;
  using FetchDone = std::function<void(FetchTaskStatus)>;

  explicit RemoteConfig(Engine& engine);

  /// The URL and time-out come from the settings ("remoteConfig.url",
  /// "remoteConfig.timeoutSeconds"); `cacheFile` in the data directory receives a copy of the
  /// values each time a fetch is activated, for inspection only: it is never read back.
  void Configure(std::string url, int timeoutSeconds, std::filesystem::path cacheFile);

  void SetDefaults(const std::map<std::string, nlohmann::json>& defaults);
  /// Fetches from the server unless a fetched copy younger than `cacheExpirationSeconds`
  /// exists; `done` runs on the main thread.
  void FetchAsync(double cacheExpirationSeconds, FetchDone done);
  /// Makes the last fetched values the active ones; `done` gets whether anything changed.
  void ActivateAsync(std::function<void(bool)> done);
  const FetchInfo& info() const { return info_; }
  ConfigValue GetValue(const std::string& key) const;

  const nlohmann::json& active() const { return active_; }
  /// A fetch of this run has been activated.
  bool hasFetchedValues() const { return !active_.empty(); }
  int fetchesStarted() const { return fetches_; }
  /// Documents being read and activations under way, not yet done.
  std::size_t workPending() const { return work_.size(); }
  void BeginFrame() override;
  /// How the last fetch's request was answered; empty before one was answered.
  const std::optional<HttpAnswer>& lastAnswer() const { return lastAnswer_; }

 private:
  void SaveCache() const;
  /// A fetched document read member by member, or an activation key by key.
  struct Work {
    enum class Kind { Read, Activate } kind = Kind::Read;
    // Read: the body, where each member to parse lies in it, which of them hold the values.
    std::string body;
    struct Member {
      std::size_t begin, end;
      bool values;
    };
    std::vector<Member> members;
    std::size_t next = 0;
    nlohmann::json accepted = nlohmann::json::object();
    FetchDone fetched;
    // Activate: the values, how far through them, whether any changed.
    bool started = false, changed = false;
    nlohmann::json values;
    nlohmann::json::iterator at;
    std::function<void(bool)> activated;
  };
  /// Reads on in `w` within `budget` bytes; true once it is finished (done or failed).
  bool Read(Work& w, std::size_t& budget);
  bool Activate(Work& w, std::size_t& budget);
  void FailRead(Work& w, const std::string& why);
  std::deque<Work> work_;
  std::string url_;
  int timeoutSeconds_ = 10;
  std::filesystem::path cacheFile_;
  std::map<std::string, nlohmann::json> defaults_;
  nlohmann::json active_ = nlohmann::json::object();
  nlohmann::json fetched_ = nlohmann::json::object();
  bool fetchedPending_ = false;
  double lastFetchAt_ = -1;
  FetchInfo info_;
  int fetches_ = 0;
  std::optional<HttpAnswer> lastAnswer_;
};

}  // namespace gp
