#pragma once
// Analytics events, on the two channels the game sends them through: the analytics service
// (a name and an ordered list of typed parameters) and the engine's own channel (a name and a
// map of text to integer). Fire-and-forget: nothing reads an event back, and a sink that cannot
// deliver never troubles the caller.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/engine.h"

namespace gp {

enum class AnalyticsChannel { Service, Engine };
/// "service" / "engine".
std::string_view ToString(AnalyticsChannel channel);

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;

  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

struct AnalyticsEvent {
  AnalyticsChannel channel = AnalyticsChannel::Service;
  std::string name;
  /// Service events keep the order they were given in; engine events carry their map here in
  /// key order, every value an integer.
  std::vector<AnalyticsParameter> parameters;
  double gameTime = 0;  // the engine's game time when the event was sent
  std::chrono::system_clock::time_point wallTime{};

  /// The parameter so named, or null.
  const AnalyticsParameter* Find(std::string_view parameter) const;
};

/// Where events end up. Called on the main thread only.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Record(const AnalyticsEvent& event) = 0;
};

/// Drops everything (analytics switched off).
class NullAnalyticsSink final : public AnalyticsSink {
 public:
  void Record(const AnalyticsEvent&) override {}
};

/// Keeps every event in memory, in the order sent: for tests and the headless run's checks.
class AnalyticsRecorder final : public AnalyticsSink {
 public:
  void Record(const AnalyticsEvent& event) override { events_.push_back(event); }
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  /// The events of one name, in order.
  std::vector<const AnalyticsEvent*> Named(std::string_view name) const;
  int Count(std::string_view name) const { return static_cast<int>(Named(name).size()); }
  void Clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

/// The one-line JSON form of an event:
/// {"channel":"service","name":"level_up","parameters":[{"name":"level","type":"int","value":2}],
///  "gameTime":12.5,"timestamp":"2024-05-01T10:00:00.250Z"}
/// Parameter types are "string", "int" and "double"; a double that is not finite is written as
/// null. Text that is not valid UTF-8 has its bad bytes replaced, so a line is always valid JSON.
std::string ToJsonLine(const AnalyticsEvent& event);

/// Appends one JSON line per event to a file (<data dir>/analytics.jsonl in the app). Each event
/// is written when it arrives, so a crash loses none. When the file cannot be written the lines
/// wait in memory and go out, in order, with the next event that can be written; the first
/// failure of an outage logs one warning, naming the file but never an event's content.
class JsonLinesAnalyticsSink final : public AnalyticsSink {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";
  /// Lines kept while the file is unwritable; beyond it the oldest go (with one warning), so a
  /// long outage cannot eat the memory.
  static constexpr std::size_t kMaxPendingLines = 10000;

  explicit JsonLinesAnalyticsSink(std::filesystem::path file);
  ~JsonLinesAnalyticsSink() override;

  void Record(const AnalyticsEvent& event) override;
  /// Retries the lines still waiting; true when none is left.
  bool Flush();

  const std::filesystem::path& path() const { return path_; }
  std::size_t pendingLines() const { return pending_.size(); }
  std::size_t droppedLines() const { return dropped_; }

 private:
  std::filesystem::path path_;
  std::deque<std::string> pending_;
  std::size_t dropped_ = 0;
  bool failing_ = false;     // inside an outage: its warning has been logged
  bool warnedDrop_ = false;  // the drop warning of this outage has been logged
  bool tornLine_ = false;    // the last write stopped mid-line; start the next one on a fresh line
};

/// engine.GetSystem<gp::Analytics>(): what game code sends events through. Starts with a
/// recorder; the app installs the file sink.
class Analytics : public EngineSystem {
 public:
  explicit Analytics(Engine& engine);
  ~Analytics() override;

  // The analytics service.
  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);
  void LogEvent(std::string_view name, std::string_view parameter, const char* value) {
    LogEvent(name, parameter, std::string_view(value));
  }
  void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value);
  void LogEvent(std::string_view name, std::string_view parameter, int value) {
    LogEvent(name, parameter, static_cast<std::int64_t>(value));
  }
  void LogEvent(std::string_view name, std::string_view parameter, double value);
  void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

  // The engine's own channel.
  void CustomEvent(std::string_view name, const std::map<std::string, int, std::less<>>& values);

  /// Stamps the event with the game time and the wall clock and hands it to the sink. An event
  /// without a name is refused with a warning.
  void Send(AnalyticsEvent event);

  /// Null installs the null sink.
  void SetSink(std::unique_ptr<AnalyticsSink> sink);
  AnalyticsSink& sink() { return *sink_; }
  /// The sink when it is a recorder, else null.
  AnalyticsRecorder* recorder();

  /// Events handed to the sink since start, and the name of the last one (empty before one).
  int sent() const { return sent_; }
  const std::string& lastSent() const { return lastSent_; }

 private:
  std::unique_ptr<AnalyticsSink> sink_;
  int sent_ = 0;
  std::string lastSent_;
};

}  // namespace gp
