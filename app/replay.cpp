/*
 * Turns the inputs of a run into a text log, one event to a line, and turns such a log back into
 * calls on the engine. InputRecorder writes the header and the stored values when it is built,
 * then each event as it arrives, and Finish closes the log. ReadInputLog checks the whole file
 * before it hands anything back, CheckReplayable holds its header against the run about to start,
 * and ApplyInputEvent plays one event. Matching string literals and argument positions are all
 * that tie the recording half to the applying half, so a change to a kind has to be made in both.
 */
#include "app/replay.h"

#include <cstdio>
#include <sstream>

#include <fmt/format.h>

#include "app/options.h"
#include "app/state_hash.h"
#include "platform/engine/bounded_input.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/quoted_text.h"
#include "platform/input/input.h"
#include "platform/services/ads.h"
#include "platform/services/http.h"
#include "platform/services/network.h"
#include "platform/store/store.h"

namespace grapplore {
namespace {

// ReadInputLog compares the whole first line with this, so changing the text makes it refuse logs
// already written.
constexpr std::string_view kMagic = "grapplore input log 1";

// Reads the running program in 1 MiB blocks. The block size is a multiple of 8, so full blocks are
// hashed in whole words and just a short last block leaves single bytes: 13 bytes are one word and
// then five bytes. Where the file cannot be opened, the build id carries "unknown" instead of a
// hash.
std::string ExecutableHash() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  if (!in) return "unknown";
  // A word at a time: the executable is tens of megabytes and this runs at every record/replay.
  std::uint64_t h = 0x9e3779b97f4a7c15ULL;
  std::vector<char> buffer(1 << 20);
  while (in) {
    // The read that meets the end of the file fails the stream but still reports its bytes through
    // gcount, so the tail is hashed before the loop ends.
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::size_t n = static_cast<std::size_t>(in.gcount());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, buffer.data() + i, 8);
      h = (h ^ w) * 0xff51afd7ed558ccdULL;
      h ^= h >> 32;
    }
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ULL;
  }
  return HashText(h);
}

// Writes the type beside the value, since a bare JSON number would not tell JsonArg whether an int
// or a float was sent. No argument becomes an empty list.
nlohmann::json ArgJson(const gp::Arg& arg) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return nlohmann::json::array();
        else if constexpr (std::is_same_v<T, float>)
          return nlohmann::json::array({"float", v});
        else if constexpr (std::is_same_v<T, int>)
          return nlohmann::json::array({"int", v});
        else if constexpr (std::is_same_v<T, bool>)
          return nlohmann::json::array({"bool", v});
        else
          return nlohmann::json::array({"string", v});
      },
      arg);
}

// Undoes ArgJson. A value that is not a pair gives a default Arg, which is how the empty list
// comes back. A value that does not fit its kind makes get throw; Runner::ReplayUpTo catches that,
// warns and goes on to the next event.
gp::Arg JsonArg(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2) return {};
  const std::string kind = j[0].get<std::string>();
  if (kind == "float") return j[1].get<float>();
  if (kind == "int") return j[1].get<int>();
  if (kind == "bool") return j[1].get<bool>();
  return j[1].get<std::string>();
}

}  // namespace

// The static keeps the result, so the executable is read once per process however often the id is
// asked for.
const std::string& BuildId() {
  static const std::string id = VersionText() + " exe " + ExecutableHash();
  return id;
}

// If the file cannot be opened, nothing is written and ok() is false, which the runner turns into
// an exception.
InputRecorder::InputRecorder(const std::filesystem::path& file, gp::Engine& engine,
                             std::uint64_t seed, double frameTime)
    : out_(file, std::ios::binary | std::ios::trunc) {
  if (!out_) return;
  // Seventeen significant digits bring a double back bit for bit, which CheckReplayable needs
  // because it compares frame times with !=.
  out_ << kMagic << "\nbuild " << BuildId() << "\nseed " << seed << "\nframe-time "
       << fmt::format("{:.17g}", frameTime) << "\n";
  // Stored values go in as frame 0, ahead of the first frame that runs, so the runner's
  // ReplayUpTo(0) restores them before anything else reads the store.
  for (const auto& e : engine.Prefs().Entries()) {
    if (e.intValue) Record(0, "store-int", {e.key, *e.intValue});
    if (e.textValue) Record(0, "store-string", {e.key, *e.textValue});
  }
}

// dump() without an indent escapes line breaks inside strings, so an event stays on the single
// line ReadInputLog expects.
void InputRecorder::Record(std::int64_t frame, std::string_view kind, const nlohmann::json& args) {
  if (!out_) return;
  // Written as it happens: a run that crashes still leaves the inputs that led there.
  out_ << frame << ' ' << kind << ' ' << args.dump() << '\n' << std::flush;
}

void InputRecorder::Feed(std::int64_t frame, const gp::InputFeed& feed) {
  switch (feed.kind) {
    case gp::InputFeed::Kind::Key:
      Record(frame, "key", {feed.down ? "down" : "up", feed.name});
      break;
    case gp::InputFeed::Kind::Axis:
      Record(frame, "axis", {feed.name, feed.value});
      break;
    case gp::InputFeed::Kind::ClearAxis:
      Record(frame, "axis-clear", {feed.name});
      break;
    case gp::InputFeed::Kind::Text:
      Record(frame, "text", {feed.name});
      break;
    case gp::InputFeed::Kind::Pointer: {
      // The finger's id trails, and only when it is not 0, so single-pointer logs read as before.
      nlohmann::json args = {gp::PointerPhaseName(feed.pointer.phase), feed.pointer.position.x,
                             feed.pointer.position.y};
      if (feed.pointer.id != 0) args.push_back(feed.pointer.id);
      Record(frame, "pointer", args);
      break;
    }
  }
}

// A variant holds one alternative, so at most one of these tests matches. A command with no test
// here leaves no line in the log.
void InputRecorder::Command(std::int64_t frame, const grapplore::Command& command) {
  if (auto* c = std::get_if<cmd::Scene>(&command)) Record(frame, "scene", {c->name});
  if (auto* c = std::get_if<cmd::StoreSetInt>(&command))
    Record(frame, "store-int", {c->key, c->value});
  if (auto* c = std::get_if<cmd::StoreSetString>(&command))
    Record(frame, "store-string", {c->key, c->value});
  if (auto* c = std::get_if<cmd::StoreDelete>(&command)) Record(frame, "store-delete", {c->key});
  if (auto* c = std::get_if<cmd::Call>(&command))
    Record(frame, "call", {c->object, c->method, ArgJson(c->arg)});
  if (auto* c = std::get_if<cmd::Ads>(&command))
    Record(frame, "ads",
           {gp::ToString(c->answer),
            c->format ? nlohmann::json(gp::ToString(*c->format)) : nlohmann::json(nullptr)});
  if (auto* c = std::get_if<cmd::App>(&command))
    Record(frame, "app", {c->paused ? "pause" : "resume"});
}

void InputRecorder::Response(std::int64_t frame, std::uint64_t request, const gp::HttpResponse& r) {
  Record(frame, "http", {request, gp::ToString(r.result), r.code, r.body, r.error});
}

// Logs a state just when it differs from the last one logged: online, online, offline over three
// frames gives lines for the first and the third.
void InputRecorder::PollNetwork(std::int64_t frame, gp::Engine& engine) {
  const std::string now(gp::ToString(engine.GetSystem<gp::Network>().reachability()));
  if (now == lastNetwork_) return;
  lastNetwork_ = now;
  Record(frame, "network", {now});
}

// ReadInputLog refuses a log without this line, so the log of a run that broke off can be read by
// a person but not replayed.
void InputRecorder::Finish(std::int64_t frames, const std::string& hash) {
  Record(frames, "end", {hash});
}

namespace {

// A log of hours of play stays far below this; a larger file is refused unread.
constexpr std::size_t kMaxInputLogBytes = 16u << 20;
constexpr gp::InputLimits kEventArgsLimits{16u << 20, 8};

}  // namespace

std::variant<InputLog, std::string> ReadInputLog(const std::filesystem::path& file) {
  std::string text;
  if (auto why = gp::ReadBoundedFile(file, kMaxInputLogBytes, text))
    return fmt::format("{}: cannot read the input log ({})", file.string(), *why);
  std::istringstream in(std::move(text));
  InputLog log;
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) {
    return fmt::format("{}:{}: {}", file.string(), n, why);
  };
  // Takes the next line, which must be the key, a space and the value, so the header's order is
  // fixed. The value is the rest of the line, spaces included, as the build id needs.
  auto header = [&](std::string_view key, std::string& value) -> bool {
    if (!std::getline(in, line)) return false;
    ++n;
    if (line.rfind(std::string(key) + " ", 0) != 0) return false;
    value = line.substr(key.size() + 1);
    return true;
  };
  // The comma counts the line only once it has been read, then lets the comparison decide.
  if (!std::getline(in, line) || (++n, line != kMagic)) return fail("not a grapplore input log");
  std::string seed, frameTime;
  if (!header("build", log.build)) return fail("expected the build line");
  if (!header("seed", seed)) return fail("expected the seed line");
  if (!header("frame-time", frameTime)) return fail("expected the frame-time line");
  try {
    std::size_t used = 0;
    log.seed = std::stoull(seed, &used);
    // stoull stops at the first character that is no digit and wraps negatives: "7x" would pass as
    // 7 and "-1" as the largest 64-bit value. Hence the length and sign checks; a number too large
    // throws and is caught below.
    if (used != seed.size() || seed.empty() || seed[0] == '-') return fail("bad seed");
    log.frameTime = std::stod(frameTime, &used);
    if (used != frameTime.size()) return fail("bad frame time");
  } catch (const std::exception&) {
    return fail("bad seed or frame time");
  }
  bool ended = false;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    if (ended) return fail("lines after the end");
    std::istringstream fields(line);
    InputEvent e;
    if (!(fields >> e.frame >> e.kind) || e.frame < 0) return fail("expected FRAME KIND [ARGS]");
    std::string rest;
    std::getline(fields, rest);
    // A recorded event's arguments are flat, or nearly: a list of values, a response's headers.
    if (auto why = gp::CheckJsonLimits(rest, kEventArgsLimits))
      return fail("the arguments: " + *why);
    // With exceptions off, bad JSON comes back as a discarded value, so the error can still name
    // its line.
    e.args = nlohmann::json::parse(rest, nullptr, false);
    if (e.args.is_discarded() || !e.args.is_array()) return fail("the arguments are not a list");
    // Runner::ReplayUpTo walks the events once and stops at the first one of a later frame, so an
    // event out of order would be fed late. Equal frames are fine: 5, 5, 6 passes and 5, 4 is
    // refused.
    if (!log.events.empty() && e.frame < log.events.back().frame)
      return fail("frames go backwards");
    // The end line is kept out of the events: its frame becomes the replay's frame limit, and its
    // hash is what FinishRun compares.
    if (e.kind == "end") {
      if (e.args.size() != 1 || !e.args[0].is_string()) return fail("end needs the final hash");
      log.endFrame = e.frame;
      log.endHash = e.args[0].get<std::string>();
      ended = true;
      continue;
    }
    log.events.push_back(std::move(e));
  }
  if (!ended) return fail("the log has no end line: the recorded run did not finish");
  return log;
}

// Reports the first mismatch only. Program::Begin takes the seed and frame time from the log
// unless the command line gave them, so those two checks matter when it did.
std::optional<std::string> CheckReplayable(const InputLog& log, std::uint64_t seed,
                                           double frameTime) {
  if (log.build != BuildId())
    return fmt::format("the log was recorded by build '{}'; this is build '{}'", log.build,
                       BuildId());
  if (log.seed != seed)
    return fmt::format("the log was recorded with seed {}; this run has seed {}", log.seed, seed);
  if (log.frameTime != frameTime)
    return fmt::format("the log was recorded at frame time {:.17g} s; this run has {:.17g} s",
                       log.frameTime, frameTime);
  return std::nullopt;
}

// A missing or mistyped argument is read as an empty string or 0 instead of throwing. True means
// the kind is known, not that the event had an effect.
bool ApplyInputEvent(gp::Engine& engine, const InputEvent& e) {
  const auto& a = e.args;
  auto text = [&](std::size_t i) -> std::string {
    return i < a.size() && a[i].is_string() ? a[i].get<std::string>() : std::string();
  };
  auto number = [&](std::size_t i) -> float {
    return i < a.size() && a[i].is_number() ? a[i].get<float>() : 0.f;
  };
  auto& input = engine.GetSystem<gp::Input>();
  if (e.kind == "key") {
    input.SetKey(text(1), text(0) == "down");
  } else if (e.kind == "axis") {
    input.SetAxis(text(0), number(1));
  } else if (e.kind == "axis-clear") {
    input.ClearAxis(text(0));
  } else if (e.kind == "pointer") {
    // Logs written before fingers had ids have three arguments: finger 0. An id that is not a
    // small whole number becomes -1, which Input refuses with a warning.
    int id = 0;
    if (a.size() > 3) {
      // The range is checked at 64 bits, before narrowing: 4294967296 cut to an int would be 0 and
      // pass for the first finger.
      const bool small = a[3].is_number_integer() && a[3].get<std::int64_t>() >= 0 &&
                         a[3].get<std::int64_t>() < gp::Input::kMaxPointers;
      id = small ? static_cast<int>(a[3].get<std::int64_t>()) : -1;
    }
    if (auto phase = gp::PointerPhaseNamed(text(0)))
      input.PushPointer(*phase, {number(1), number(2)}, id);
  } else if (e.kind == "text") {
    input.PushText(text(0));
  } else if (e.kind == "network") {
    engine.GetSystem<gp::Network>().SetOverride(gp::ParseNetworkReachability(text(0)));
  } else if (e.kind == "scene") {
    engine.LoadScene(text(0));
  } else if (e.kind == "store-int") {
    engine.Prefs().SetInt(text(0), a.size() > 1 && a[1].is_number_integer() ? a[1].get<int>() : 0);
  } else if (e.kind == "store-string") {
    engine.Prefs().SetString(text(0), text(1));
  } else if (e.kind == "store-delete") {
    engine.Prefs().DeleteKey(text(0));
  } else if (e.kind == "ads") {
    const auto answer = gp::ParseAdAnswer(text(0));
    const std::optional<gp::AdFormat> format =
        a.size() > 1 && a[1].is_string() ? gp::ParseAdFormat(text(1)) : std::nullopt;
    if (answer) engine.GetSystem<gp::SimulatedAdNetwork>().SetAnswer(format, *answer);
  } else if (e.kind == "app") {
    engine.SetApplicationPaused(text(0) == "pause");
  } else if (e.kind == "http") {
    gp::HttpResponse r;
    static constexpr gp::HttpResult kResults[] = {
        gp::HttpResult::Success, gp::HttpResult::ConnectionError, gp::HttpResult::ProtocolError,
        gp::HttpResult::DataProcessingError};
    // The result is found by its printed name. A name not in the list leaves the response's
    // default result, so a new HttpResult must be added above to replay correctly.
    for (gp::HttpResult k : kResults)
      if (gp::ToString(k) == text(1)) r.result = k;
    r.code = a.size() > 2 && a[2].is_number_integer() ? a[2].get<long>() : 0;
    r.body = text(3);
    r.error = text(4);
    const auto id = a.size() > 0 && a[0].is_number_unsigned() ? a[0].get<std::uint64_t>() : 0;
    engine.GetSystem<gp::Http>().Deliver(id, std::move(r));
  } else if (e.kind == "call") {
    // An object that is not found gets a warning, yet the event counts as handled, so it is not
    // offered to the program's hook.
    if (gp::GameObject* o = engine.Find(text(0)))
      o->SendMessage(text(1), a.size() > 2 ? JsonArg(a[2]) : gp::Arg{});
    else
      spdlog::warn("replay: no active object '{}' for a recorded call", gp::QuotedText(text(0)));
  } else {
    // Not an error by itself: the runner offers the event to its replayEvent hook next, and warns
    // only if that does not take it either.
    return false;
  }
  return true;
}

}  // namespace grapplore
