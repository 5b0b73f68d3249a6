/*
 * Fetches a JSON document over HTTP, reads it in slices and makes its values active on request.
 * FetchAsync checks the answer, maps where the members lie and queues a read job; ActivateAsync
 * queues an activation behind it. BeginFrame works through that queue from the front within a byte
 * budget and a key budget: Read parses members and hands the result to fetched_, and Activate
 * carries fetched_ over into active_. GetValue looks in active_ first and then in the defaults, so
 * a fetch that has not been activated changes nothing it returns.
 */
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
constexpr std::size_t kNoWhere = std::string_view::npos;

std::size_t SkipSpace(std::string_view t, std::size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  return i;
}

// Past the string that opens at `i`, or kNoWhere.
std::size_t PastString(std::string_view t, std::size_t i) {
  if (i >= t.size() || t[i] != '"') return kNoWhere;
  for (++i; i < t.size(); ++i) {
    // A backslash takes the next character with it, so in "a\"b" the inner quote does not end the
    // string. A backslash at the very end runs past the text and gives kNoWhere.
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '"') {
      return i + 1;
    }
  }
  return kNoWhere;
}

// Past the value that starts at `i` (its syntax is the parser's to judge), or kNoWhere.
std::size_t PastValue(std::string_view t, std::size_t i) {
  if (i >= t.size()) return kNoWhere;
  if (t[i] == '"') return PastString(t, i);
  if (t[i] == '{' || t[i] == '[') {
    // Braces and brackets share one counter: {"a":[1]} goes 1, 2, 1, 0 and ends there. A
    // mismatched pair such as [} passes here and fails once Read parses the member.
    int depth = 0;
    for (; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '"') {
        // Strings are skipped whole so that a brace inside one is not counted; the step back below
        // makes up for the loop's own ++i.
        i = PastString(t, i);
        if (i == kNoWhere) return kNoWhere;
        --i;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return kNoWhere;
  }
  const std::size_t start = i;
  while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\t' &&
         t[i] != '\n' && t[i] != '\r')
    ++i;
  return i > start ? i : kNoWhere;
}

struct MemberText {
  std::size_t keyBegin, keyEnd, valueBegin, valueEnd;
};

// The members of the object that opens at `i`, and where it closes; false when it is not one.
bool SplitObject(std::string_view t, std::size_t i, std::vector<MemberText>& out,
                 std::size_t& end) {
  if (i >= t.size() || t[i] != '{') return false;
  i = SkipSpace(t, i + 1);
  if (i < t.size() && t[i] == '}') {
    end = i + 1;
    return true;
  }
  while (true) {
    MemberText m{};
    m.keyBegin = i;
    m.keyEnd = PastString(t, i);
    if (m.keyEnd == kNoWhere) return false;
    i = SkipSpace(t, m.keyEnd);
    if (i >= t.size() || t[i] != ':') return false;
    m.valueBegin = SkipSpace(t, i + 1);
    m.valueEnd = PastValue(t, m.valueBegin);
    if (m.valueEnd == kNoWhere) return false;
    out.push_back(m);
    i = SkipSpace(t, m.valueEnd);
    // After a comma another key must follow: with {"a":1,} the next pass finds } where PastString
    // wants a quote, and the object is refused.
    if (i < t.size() && t[i] == ',') {
      i = SkipSpace(t, i + 1);
      continue;
    }
    if (i < t.size() && t[i] == '}') {
      end = i + 1;
      return true;
    }
    return false;
  }
}

bool IsKey(std::string_view t, const MemberText& m, std::string_view key) {
  const nlohmann::json k =
      nlohmann::json::parse(t.substr(m.keyBegin, m.keyEnd - m.keyBegin), nullptr, false);
  return k.is_string() && k.get_ref<const std::string&>() == key;
}

constexpr const char* kNotAnObject = "the document is not a JSON object; no value changes";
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
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
  if (value_.is_string()) {
    const std::string& s = value_.get_ref<const std::string&>();
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text has to be used up: "7" gives 7, while "7.5" and "7 " leave characters over,
    // and a number past 64 bits sets ec.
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
  // Writing beside the target and renaming over it keeps the earlier copy whole if the write fails
  // part-way.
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
  // lastFetchAt_ stays negative until a document has been read to its end, so failed fetches do
  // not hold back the next one. With an expiry of 60, a copy 59 s old is reused and one 60 s old
  // is fetched again; an expiry of 0 or less skips the cache.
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
    // Tested before the general status check so that throttling is recorded as its own reason
    // instead of Error.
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
    // Where its members lie is found now (a quick pass); they are parsed from the next frame.
    Work w;
    w.body = r.body;
    w.fetched = done;
    std::vector<MemberText> top;
    std::size_t end = 0;
    const std::size_t open = SkipSpace(w.body, 0);
    if (!SplitObject(w.body, open, top, end) || SkipSpace(w.body, end) != w.body.size())
      return fail(kNotAnObject);
    // A document may wrap its values in "entries", as the service's own export does (the last
    // such member, as a parser keeps it); the others are then only checked.
    std::size_t entries = kNoWhere;
    for (std::size_t i = 0; i < top.size(); ++i)
      if (w.body[top[i].valueBegin] == '{' && IsKey(w.body, top[i], "entries")) entries = i;
    for (std::size_t i = 0; i < top.size(); ++i) {
      if (i != entries) {
        // Members outside the wrapper are queued with values set to false: Read still parses them,
        // so bad syntax there fails the document, but it takes no value from them. Without a
        // wrapper each member counts.
        w.members.push_back({top[i].keyBegin, top[i].valueEnd, entries == kNoWhere});
        continue;
      }
      std::vector<MemberText> inner;
      std::size_t innerEnd = 0;
      if (!SplitObject(w.body, top[i].valueBegin, inner, innerEnd)) return fail(kNotAnObject);
      for (const MemberText& m : inner) w.members.push_back({m.keyBegin, m.valueEnd, true});
    }
    work_.push_back(std::move(w));
  });
}

// Leaves fetched_ and lastFetchAt_ alone, so values from an earlier fetch can still be activated.
// Read returns true afterwards, which lets BeginFrame drop the job.
void RemoteConfig::FailRead(Work& w, const std::string& why) {
  spdlog::warn("remote config: fetch failed: {}", why);
  info_.lastFetchStatus = LastFetchStatus::Failure;
  info_.lastFetchFailureReason = FetchFailureReason::Error;
  engine().MainThread().Post([done = std::move(w.fetched)] { done(FetchTaskStatus::Faulted); });
}

// Puts braces around each member to parse it as an object of its own, collecting plain values in
// w.accepted. Nothing reaches fetched_ until the last member has parsed, so an error late in the
// document discards the lot.
bool RemoteConfig::Read(Work& w, std::size_t& budget) {
  std::string text;
  while (w.next < w.members.size() && budget > 0) {
    const Work::Member& m = w.members[w.next++];
    text.assign("{");
    text.append(w.body, m.begin, m.end - m.begin);
    text.push_back('}');
    // A member is read whole even when it exceeds what is left, and min keeps the unsigned budget
    // from wrapping: 70,000 bytes against 65,536 leaves 0, and the next member waits for the next
    // frame.
    budget -= std::min(budget, m.end - m.begin);
    const nlohmann::json member = nlohmann::json::parse(text, nullptr, false);
    if (member.is_discarded() || !member.is_object()) {
      FailRead(w, kNotAnObject);
      return true;
    }
    if (!m.values) continue;
    for (auto it = member.begin(); it != member.end(); ++it) {
      if (it->is_object() || it->is_array() || it->is_null()) {
        spdlog::warn("remote config: \"{}\" holds no plain value; it is left as it was",
                     QuotedText(it.key()));
        w.accepted.erase(it.key());  // a later member of the same name is the one that counts
        continue;
      }
      w.accepted[it.key()] = *it;
    }
  }
  if (w.next < w.members.size()) return false;
  // Replaces earlier values that were not yet activated instead of merging with them: after
  // {"a":1} and then {"b":2}, an activation sees b alone.
  fetched_ = std::move(w.accepted);
  fetchedPending_ = true;
  lastFetchAt_ = engine().Time().realtimeSinceStartup();
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.lastFetchFailureReason = FetchFailureReason::None;
  info_.fetchTime = fmt::format(
      "{:%Y-%m-%dT%H:%M:%SZ}",
      fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
  engine().MainThread().Post([done = std::move(w.fetched)] { done(FetchTaskStatus::Completed); });
  return true;
}

// Until the last key is done, GetValue can return new values for some keys and old ones for
// others. With the full budget each frame, 5,000 keys take three frames: 2,048, 2,048 and 904.
bool RemoteConfig::Activate(Work& w, std::size_t& budget) {
  if (!w.started) {
    // The values fetched by the time the activation's turn comes are the ones it makes active.
    w.started = true;
    w.values = nlohmann::json::object();
    if (fetchedPending_) std::swap(w.values, fetched_);
    fetchedPending_ = false;
    // The iterator points into w.values, so the job must stay where it is from here on; appending
    // to the deque does not move the elements already in it.
    w.at = w.values.begin();
  }
  for (; w.at != w.values.end() && budget > 0; ++w.at, --budget) {
    auto old = active_.find(w.at.key());
    if (old == active_.end() || *old != *w.at) w.changed = true;
    active_[w.at.key()] = *w.at;
  }
  if (w.at != w.values.end()) return false;
  // The copy is written even when no value changed, but not when the activation had no values to
  // apply.
  if (!w.values.empty()) SaveCache();
  engine().MainThread().Post(
      [done = std::move(w.activated), changed = w.changed] { done(changed); });
  return true;
}

void RemoteConfig::BeginFrame() {
  // Both budgets are shared by the jobs run in this frame. An unfinished job ends the frame's
  // work, so a later one cannot overtake it: an activation queued behind a read gets that read's
  // values.
  std::size_t bytes = kDocumentBytesPerFrame, keys = kActivatedKeysPerFrame;
  while (!work_.empty()) {
    Work& w = work_.front();
    const bool finished = w.kind == Work::Kind::Read ? Read(w, bytes) : Activate(w, keys);
    if (!finished) return;
    work_.pop_front();
  }
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
  // A document still being read is in work_, so the activation queues behind it. A request whose
  // answer has not arrived is not in work_ and is not waited for.
  if (work_.empty() && !fetchedPending_) {
    engine().MainThread().Post([done] { done(false); });
    return;
  }
  Work w;
  w.kind = Work::Kind::Activate;
  w.activated = std::move(done);
  work_.push_back(std::move(w));
}

// A key found in neither map gives a value whose exists() is false.
ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(*it);
  if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second);
  return ConfigValue();
}

}  // namespace gp
