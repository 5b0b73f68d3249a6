/*
 * Builds analytics events, stamps them and hands them to whichever sink is installed, and gives
 * the file sink its JSON lines. LogEvent and CustomEvent both end in Send, which adds the two
 * times and calls the sink's Record. The file sink queues a line before trying to write it, so
 * after a failure the waiting lines keep their order and go out ahead of newer ones. Three flags
 * carry the state of an outage from one Flush to the next.
 */
#include "platform/services/analytics.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/bounded_input.h"
#include "platform/engine/log.h"

namespace gp {

std::string_view ToString(AnalyticsChannel channel) {
  return channel == AnalyticsChannel::Engine ? "engine" : "service";
}

// Searches in order, so with duplicate names the first one wins. The pointer refers into this
// event's own vector and is good only while that stays unchanged.
const AnalyticsParameter* AnalyticsEvent::Find(std::string_view parameter) const {
  for (const auto& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

// The pointers refer to elements of events_, so a later Record, which may reallocate the vector,
// or a Clear can leave them dangling. Use them before the recorder changes.
std::vector<const AnalyticsEvent*> AnalyticsRecorder::Named(std::string_view name) const {
  std::vector<const AnalyticsEvent*> out;
  for (const auto& e : events_)
    if (e.name == name) out.push_back(&e);
  return out;
}

namespace {

std::string IsoTimestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  // Division and remainder truncate toward zero, so -250 ms gives 0 seconds and -250 millis. The
  // correction below turns that into -1 and 750, printed as 1969-12-31T23:59:59.750Z.
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  long millis = static_cast<long>(ms % 1000);
  if (millis < 0) {  // before 1970: keep the fraction positive
    millis += 1000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[40];
  // strftime returns the length without the terminator, so the fraction is written from that very
  // position and continues the same string.
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(buf + n, sizeof buf - n, ".%03ldZ", millis);
  return buf;
}

nlohmann::ordered_json ParameterJson(const AnalyticsParameter& p) {
  // The ordered variant keeps keys as inserted, so the statement order here is the field order in
  // the line.
  nlohmann::ordered_json j;
  j["name"] = p.name;
  if (const auto* s = std::get_if<std::string>(&p.value)) {
    j["type"] = "string";
    j["value"] = *s;
  } else if (const auto* i = std::get_if<std::int64_t>(&p.value)) {
    j["type"] = "int";
    j["value"] = *i;
  } else {
    const double d = std::get<double>(p.value);
    j["type"] = "double";
    // JSON has no NaN or infinity. The type stays "double", so a reader can still tell what the
    // null stood for.
    j["value"] = std::isfinite(d) ? nlohmann::ordered_json(d) : nlohmann::ordered_json(nullptr);
  }
  return j;
}

}  // namespace

std::string ToJsonLine(const AnalyticsEvent& event) {
  nlohmann::ordered_json j;
  j["channel"] = ToString(event.channel);
  j["name"] = event.name;
  auto params = nlohmann::ordered_json::array();
  for (const auto& p : event.parameters) params.push_back(ParameterJson(p));
  j["parameters"] = std::move(params);
  j["gameTime"] = std::isfinite(event.gameTime) ? nlohmann::ordered_json(event.gameTime)
                                                : nlohmann::ordered_json(nullptr);
  j["timestamp"] = IsoTimestamp(event.wallTime);
  // Names and values come from the game and from ad networks; a stray byte must not throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file)
    : path_(std::move(file)) {}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
  // Record already flushes each event, so only lines left by an outage reach this last attempt.
  if (!pending_.empty()) Flush();
  if (!pending_.empty())
    spdlog::warn("Analytics: {} event line(s) could not be written to {}", pending_.size(),
                 path_.string());
}

void JsonLinesAnalyticsSink::Record(const AnalyticsEvent& event) {
  // Makes room before adding, so the queue never grows past the limit: with 10000 waiting, the
  // oldest goes and the new line becomes the 10000th.
  if (pending_.size() >= kMaxPendingLines) {
    pending_.erase(pending_.begin());
    ++dropped_;
    if (!warnedDrop_) {
      warnedDrop_ = true;
      spdlog::warn("Analytics: {} still unwritable, dropping the oldest waiting events",
                   path_.string());
    }
  }
  // Goes to the back of the queue even when the file is fine; Flush then writes from the front,
  // which keeps the order.
  pending_.push_back(ToJsonLine(event));
  Flush();
}

bool JsonLinesAnalyticsSink::Flush() {
  if (pending_.empty()) return true;
  std::string failure;
  std::size_t written = 0;
  std::error_code ec;
  const auto dir = path_.parent_path();
  // A bare file name has an empty parent and needs no directory. create_directories sets ec
  // afresh, so an error left by the check before it does not count as a failure.
  if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) failure = ec.message();
  }
  if (failure.empty()) {
    std::string why;
    const int fd = OpenPlainFileForWriting(path_, /*append=*/true, why);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
    // When fdopen fails the descriptor is still ours to close; when it succeeds, fclose closes
    // both.
    if (fd >= 0 && !f) ::close(fd);
    if (!f) {
      failure = fd < 0 ? why : std::strerror(errno);
    } else {
      // Unbuffered, so a failure tells exactly which lines made it.
      std::setvbuf(f, nullptr, _IONBF, 0);
      // Ends the fragment left by an earlier partial write. If 40 of 100 bytes got out, those 40
      // stay as a broken line of their own and the whole line is written again below it.
      if (tornLine_ && std::fputc('\n', f) == EOF) failure = std::strerror(errno);
      if (failure.empty()) tornLine_ = false;
      for (; failure.empty() && written < pending_.size(); ++written) {
        std::string line = pending_[written] + '\n';
        const std::size_t n = std::fwrite(line.data(), 1, line.size(), f);
        // The break skips the increment, so written counts complete lines only and the failed one
        // stays queued.
        if (n != line.size()) {
          failure = std::strerror(errno);
          tornLine_ = n > 0;
          break;
        }
      }
      if (std::fclose(f) != 0 && failure.empty()) failure = std::strerror(errno);
    }
  }
  // Removes just the lines that were written in full: with five waiting and the third failing,
  // written is 2 and three remain.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
  if (!failure.empty()) {
    if (!failing_) {
      failing_ = true;
      spdlog::warn("Analytics: cannot write {}: {}; events wait in memory", path_.string(),
                   failure);
    }
    return false;
  }
  // A flush without failure ends the outage and rearms both warnings for the next one.
  failing_ = false;
  warnedDrop_ = false;
  return true;
}

// Begins with a recorder so that sink_ is never null, which Send and sink() rely on.
Analytics::Analytics(Engine& engine)
    : EngineSystem(engine), sink_(std::make_unique<AnalyticsRecorder>()) {}

Analytics::~Analytics() = default;

void Analytics::LogEvent(std::string_view name) {
  Send({AnalyticsChannel::Service, std::string(name), {}});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter,
                         std::string_view value) {
  Send({AnalyticsChannel::Service,
        std::string(name),
        {{std::string(parameter), AnalyticsValue(std::string(value))}}});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
  Send({AnalyticsChannel::Service,
        std::string(name),
        {{std::string(parameter), AnalyticsValue(value)}}});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter, double value) {
  Send({AnalyticsChannel::Service,
        std::string(name),
        {{std::string(parameter), AnalyticsValue(value)}}});
}

void Analytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  Send({AnalyticsChannel::Service, std::string(name), std::move(parameters)});
}

void Analytics::CustomEvent(std::string_view name,
                            const std::map<std::string, int, std::less<>>& values) {
  // The map iterates in key order, and each int is widened to the 64-bit integer the variant
  // holds.
  AnalyticsEvent e{AnalyticsChannel::Engine, std::string(name), {}};
  e.parameters.reserve(values.size());
  for (const auto& [key, value] : values)
    e.parameters.push_back({key, AnalyticsValue(static_cast<std::int64_t>(value))});
  Send(std::move(e));
}

void Analytics::Send(AnalyticsEvent event) {
  // Refused before any counting, so sent_ and lastSent_ describe only events that reached a sink.
  if (event.name.empty()) {
    spdlog::warn("Analytics: an event without a name was not sent");
    return;
  }
  // Overwrites any times the caller had filled in.
  event.gameTime = engine().Time().time();
  event.wallTime = std::chrono::system_clock::now();
  ++sent_;
  lastSent_ = event.name;
  sink_->Record(event);
}

void Analytics::SetSink(std::unique_ptr<AnalyticsSink> sink) {
  // Replacing the sink destroys the old one, so a pointer from recorder() or a reference from
  // sink() must not be kept across this call. A file sink makes its final flush at this point.
  sink_ = sink ? std::move(sink) : std::make_unique<NullAnalyticsSink>();
}

AnalyticsRecorder* Analytics::recorder() {
  return dynamic_cast<AnalyticsRecorder*>(sink_.get());
}

}  // namespace gp
