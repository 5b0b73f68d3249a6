// The two analytics channels, the recorder game tests read, and the JSON-lines file the app keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "tests/support/headless.h"

namespace {

using gp::AnalyticsChannel;
using gp::AnalyticsEvent;
using gp::AnalyticsParameter;
using gp::AnalyticsValue;
using json = nlohmann::json;

// A directory of its own for one test, removed with everything in it at scope end. The process id
// keeps parallel test runs apart and the counter keeps several instances in one process apart, as
// when a test needs two at once.
class TempDir {
 public:
  TempDir() {
    path_ =
        std::filesystem::temp_directory_path() /
        ("grapplore-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Process ids get reused, so a crashed earlier run may have left a directory of this name; its
    // files would be mistaken for this test's output.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overloads keep the destructor from throwing on a file system error. Owner
    // rights are added back first, since a directory without them could not be emptied.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty list, so a missing file shows up as a mismatch in
// the caller's comparison.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Also a check of the format: parse throws on a line that is not valid JSON and at() throws when
// the name is absent, which fails the test.
std::vector<std::string> Names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const auto& l : lines) names.push_back(json::parse(l).at("name").get<std::string>());
  return names;
}

// Builds an event for tests that call the sink or the formatter directly. Channel and both times
// keep their defaults; the formatter test below relies on the default channel being the service
// one.
AnalyticsEvent Event(std::string name, std::vector<AnalyticsParameter> params = {}) {
  AnalyticsEvent e;
  e.name = std::move(name);
  e.parameters = std::move(params);
  return e;
}

// One call to make and the event it must produce: send does the call, the fields after it are what
// the recorder should hold.
struct SendCase {
  std::string label;
  std::function<void(gp::Analytics&)> send;
  AnalyticsChannel channel;
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

TEST(Analytics, EachOperationRecordsItsChannelNameAndTypedParametersInOrder) {
  const std::vector<SendCase> cases = {
      {"no parameter",
       [](gp::Analytics& a) { a.LogEvent("show_rateus_panel"); },
       AnalyticsChannel::Service,
       "show_rateus_panel",
       {}},
      {"one text",
       [](gp::Analytics& a) { a.LogEvent("Start_btn_click", "Home", "Start_Button"); },
       AnalyticsChannel::Service,
       "Start_btn_click",
       {{"Home", AnalyticsValue(std::string("Start_Button"))}}},
      {"one integer",
       [](gp::Analytics& a) { a.LogEvent("Level Selection", "Level No.", 7); },
       AnalyticsChannel::Service,
       "Level Selection",
       {{"Level No.", AnalyticsValue(std::int64_t{7})}}},
      {"a 64-bit integer",
       [](gp::Analytics& a) { a.LogEvent("big", "n", std::int64_t{1} << 40); },
       AnalyticsChannel::Service,
       "big",
       {{"n", AnalyticsValue(std::int64_t{1} << 40)}}},
      {"one double",
       [](gp::Analytics& a) { a.LogEvent("rev", "value", 0.25); },
       AnalyticsChannel::Service,
       "rev",
       {{"value", AnalyticsValue(0.25)}}},
      {"a list keeps its order",
       [](gp::Analytics& a) {
         a.LogEvent("ad_impression", {{"ad_source", std::string("net")},
                                      {"value", 1.5},
                                      {"currency", std::string("USD")},
                                      {"count", std::int64_t{2}}});
       },
       AnalyticsChannel::Service,
       "ad_impression",
       {{"ad_source", AnalyticsValue(std::string("net"))},
        {"value", AnalyticsValue(1.5)},
        {"currency", AnalyticsValue(std::string("USD"))},
        {"count", AnalyticsValue(std::int64_t{2})}}},
      {"engine channel, keys in order",
       [](gp::Analytics& a) {
         // The keys go in as b, GamePlay and are expected as GamePlay, b: sorted by character
         // code, where capitals come before small letters, and not in the order written.
         a.CustomEvent("E_LevelStart", {{"b", 2}, {"GamePlay", 3}});
       },
       AnalyticsChannel::Engine,
       "E_LevelStart",
       {{"GamePlay", AnalyticsValue(std::int64_t{3})}, {"b", AnalyticsValue(std::int64_t{2})}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new engine for each case, so the recorder holds just this case's event and events[0] is
    // the right one.
    gp::test::Headless h;
    auto& analytics = h.engine().GetSystem<gp::Analytics>();
    // A fatal check, because the recorder is dereferenced below.
    ASSERT_NE(analytics.recorder(), nullptr) << "a fresh engine records";
    c.send(analytics);
    const auto& events = analytics.recorder()->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].channel, c.channel);
    EXPECT_EQ(events[0].name, c.name);
    EXPECT_EQ(events[0].parameters, c.parameters);
  }
}

TEST(Analytics, EventsAreStampedWithGameTimeAndKeptInSendingOrder) {
  gp::test::Headless h;
  auto& analytics = h.engine().GetSystem<gp::Analytics>();
  analytics.LogEvent("first");
  h.StepSeconds(0.5);
  // Read from the clock instead of assuming 0.5, since stepping goes by whole frames. No frame
  // runs between this read and the next two events, so the second event's stamp can be compared
  // for equality.
  const double later = h.engine().Time().time();
  ASSERT_GT(later, 0.4);
  analytics.CustomEvent("second", {{"GamePlay", 1}});
  analytics.LogEvent("third", "n", 3);

  const auto& events = analytics.recorder()->events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "first");
  EXPECT_EQ(events[1].name, "second");
  EXPECT_EQ(events[2].name, "third");
  EXPECT_DOUBLE_EQ(events[0].gameTime, 0.0);
  EXPECT_DOUBLE_EQ(events[1].gameTime, later);
  // A default-constructed time point counts 0 from the epoch, so a positive count shows that the
  // wall time was filled in.
  EXPECT_GT(events[1].wallTime.time_since_epoch().count(), 0);
  EXPECT_EQ(analytics.recorder()->Count("second"), 1);
  // Find answers with a null pointer for a key the event does not have, so callers must test the
  // result before using it.
  ASSERT_NE(events[1].Find("GamePlay"), nullptr);
  EXPECT_EQ(events[1].Find("Level"), nullptr);
}

TEST(Analytics, AnEventWithoutANameIsRefusedWithAWarning) {
  gp::test::Headless h;
  auto& analytics = h.engine().GetSystem<gp::Analytics>();
  analytics.LogEvent("");
  analytics.CustomEvent("", {{"GamePlay", 1}});
  EXPECT_TRUE(analytics.recorder()->events().empty());
  // One warning from each channel: the name check covers both ways of sending.
  EXPECT_EQ(h.log().Count("without a name", spdlog::level::warn), 2);
}

TEST(Analytics, ANullSinkSwallowsEverythingAndIsNoRecorder) {
  gp::test::Headless h;
  auto& analytics = h.engine().GetSystem<gp::Analytics>();
  analytics.SetSink(nullptr);
  EXPECT_EQ(analytics.recorder(), nullptr);
  analytics.LogEvent("dropped", "n", 1);  // must not crash

  // Events sent while there was no sink are gone for good: the new recorder holds just "kept", not
  // "dropped" as well.
  analytics.SetSink(std::make_unique<gp::AnalyticsRecorder>());
  analytics.LogEvent("kept");
  ASSERT_NE(analytics.recorder(), nullptr);
  EXPECT_EQ(analytics.recorder()->events().size(), 1u);
}

TEST(AnalyticsJsonLine, HoldsChannelNameTypedParametersGameTimeAndAUtcTimestamp) {
  AnalyticsEvent e = Event("level_up", {{"level", AnalyticsValue(std::int64_t{2})},
                                        {"value", AnalyticsValue(0.5)},
                                        {"where", AnalyticsValue(std::string("ring"))}});
  e.gameTime = 12.5;
  // Milliseconds since the epoch. The last three digits, 250, must come out as the .250 fraction
  // of the timestamp, so the formatter may not round to whole seconds.
  e.wallTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(1714557600250));
  // Called without gp:: because argument-dependent lookup finds it through the event's type.
  const std::string line = ToJsonLine(e);
  // One event must stay on one line, or a reader that splits the file at newlines would see broken
  // JSON.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const json j = json::parse(line);
  EXPECT_EQ(j.at("channel"), "service");
  EXPECT_EQ(j.at("name"), "level_up");
  EXPECT_EQ(j.at("gameTime"), 12.5);
  EXPECT_EQ(j.at("timestamp"), "2024-05-01T10:00:00.250Z");
  const json expected = json::parse(R"([
    {"name":"level","type":"int","value":2},
    {"name":"value","type":"double","value":0.5},
    {"name":"where","type":"string","value":"ring"}])");
  EXPECT_EQ(j.at("parameters"), expected);
  // The fields come in a fixed order, so lines read well with plain tools.
  EXPECT_EQ(line.rfind(R"({"channel":"service","name":"level_up","parameters":)", 0), 0u) << line;

  e.channel = AnalyticsChannel::Engine;
  EXPECT_EQ(json::parse(ToJsonLine(e)).at("channel"), "engine");
}

// JSON has no spelling for NaN or infinity, so these become null. Invalid UTF-8 is replaced, not
// refused: the two stray bytes each turn into U+FFFD, which is EF BF BD in UTF-8.
TEST(AnalyticsJsonLine, OddValuesStillMakeValidJson) {
  struct Case {
    std::string label;
    AnalyticsValue value;
    json expected;
  };
  const std::vector<Case> cases = {
      {"not a number", std::numeric_limits<double>::quiet_NaN(), nullptr},
      {"infinity", std::numeric_limits<double>::infinity(), nullptr},
      {"quotes and newline", std::string("a \"b\"\nc"), "a \"b\"\nc"},
      {"spaces and dots in text", std::string("Level No. 3"), "Level No. 3"},
      {"broken UTF-8", std::string("ab\xff\xfe"), "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string line;
    // The name is broken as well, ending in the first byte of an unfinished two-byte sequence. By
    // default nlohmann's dump throws on such text, and an exception here would reach the game code
    // that logs the event.
    ASSERT_NO_THROW(line = ToJsonLine(Event("odd \xc3", {{"p", c.value}})));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const json j = json::parse(line);
    EXPECT_EQ(j.at("parameters")[0].at("value"), c.expected);
  }
}

TEST(AnalyticsFile, WritesOneValidLinePerEventInOrderAndAppendsToAnEarlierRun) {
  TempDir dir;
  const auto file = dir.path() / "data" / std::string(gp::JsonLinesAnalyticsSink::kFileName);
  {
    gp::JsonLinesAnalyticsSink sink(file);  // the data directory does not exist yet
    sink.Record(Event("one"));
    sink.Record(Event("two", {{"level", AnalyticsValue(std::int64_t{2})}}));
    // Nothing waiting means both lines were handed over during Record, while the sink is still
    // alive.
    EXPECT_EQ(sink.pendingLines(), 0u);
    // Written as it arrives, not at shutdown.
    EXPECT_EQ(Names(ReadLines(file)), (std::vector<std::string>{"one", "two"}));
  }
  {
    // A second sink on the same path stands for the next run of the app. The first one is already
    // destroyed, and its lines must survive the opening.
    gp::JsonLinesAnalyticsSink sink(file);
    sink.Record(Event("three"));
  }
  const auto lines = ReadLines(file);
  EXPECT_EQ(Names(lines), (std::vector<std::string>{"one", "two", "three"}));
  // The second line is read again after the later run, to show that its parameter is still intact.
  EXPECT_EQ(json::parse(lines[1]).at("parameters")[0].at("value"), 2);
}

// Follows one sink through outage, recovery and a second outage. While writing fails, lines queue
// up and a single warning covers the whole outage; the next event after recovery writes the queue
// first and itself last.
TEST(AnalyticsFile, AnUnwritableFileWarnsOnceKeepsTheLinesAndWritesThemInOrderLater) {
  TempDir dir;
  const auto blocker = dir.path() / "data";
  // A plain file in place of the parent directory blocks creation whatever rights the user has,
  // where permission bits would not stop root. The temporary stream closes at the end of the
  // statement.
  std::ofstream(blocker) << "a file where the data directory should be";
  const auto file = blocker / "analytics.jsonl";

  gp::test::Headless h;
  auto& analytics = h.engine().GetSystem<gp::Analytics>();
  analytics.SetSink(std::make_unique<gp::JsonLinesAnalyticsSink>(file));
  // The cast is valid because the line above installed exactly this type. Analytics owns the sink,
  // so the reference lasts only until the next SetSink.
  auto& sink = static_cast<gp::JsonLinesAnalyticsSink&>(analytics.sink());

  analytics.LogEvent("a");
  analytics.LogEvent("b", "n", 1);
  analytics.CustomEvent("c", {{"GamePlay", 2}});
  EXPECT_EQ(h.log().Count("cannot write", spdlog::level::warn), 1);
  EXPECT_EQ(sink.pendingLines(), 3u);
  // An explicit retry reports failure through its result and adds no second warning.
  EXPECT_FALSE(sink.Flush());
  EXPECT_EQ(h.log().Count("cannot write", spdlog::level::warn), 1);

  std::filesystem::remove(blocker);
  // No Flush is needed after the way is clear: recording "d" also brings out a, b and c, in that
  // order.
  analytics.LogEvent("d");
  EXPECT_EQ(sink.pendingLines(), 0u);
  EXPECT_EQ(Names(ReadLines(file)), (std::vector<std::string>{"a", "b", "c", "d"}));

  // A new outage is news again.
  std::filesystem::remove_all(blocker);
  std::ofstream(blocker) << "blocked again";
  // The directory written to a moment ago is gone, so the sink must notice that its path no longer
  // works, and the success in between lets it warn again.
  analytics.LogEvent("e");
  EXPECT_EQ(h.log().Count("cannot write", spdlog::level::warn), 2);
  // The warning names the file, never an event.
  for (const auto& l : h.log().Lines()) {
    // Every JSON line holds the key "name" in quotes, so finding it in a warning would mean that
    // event text had been copied into the log.
    if (l.text.find("cannot write") != std::string::npos) {
      EXPECT_EQ(l.text.find("\"name\""), std::string::npos) << l.text;
    }
  }
}

TEST(AnalyticsFile, AFailingWriteKeepsTheLineWaiting) {
  // On Linux this device answers each write with a disk-full error. Where it does not exist the
  // test is skipped, not failed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  gp::test::Headless h;  // for the log capture
  gp::JsonLinesAnalyticsSink sink("/dev/full");
  sink.Record(Event("a"));
  sink.Record(Event("b"));
  EXPECT_EQ(sink.pendingLines(), 2u);
  EXPECT_EQ(h.log().Count("cannot write", spdlog::level::warn), 1);
}

// Each case puts something other than a regular file at the sink's path. The event must stay
// queued with one warning, and nothing may appear or change in the outside directory. For the
// pipe, a blocking open for writing would wait for a reader and hang the test.
TEST(AnalyticsFile, WhatIsNotAPlainFileIsNeverWrittenThrough) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& outside)>
        make;
  };
  const Case cases[] = {
      {"a link to a file elsewhere",
       [](const auto& file, const auto& outside) {
         // Known content, so a write that followed the link would show up as a change to "keep".
         std::ofstream(outside / "target") << "keep";
         std::filesystem::create_symlink(outside / "target", file);
       }},
      {"a dangling link",
       [](const auto& file, const auto& outside) {
         // Opening with create through this link would make the file "nothing" outside, which is
         // looked for below.
         std::filesystem::create_symlink(outside / "nothing", file);
       }},
      {"a named pipe",
       [](const auto& file, const auto&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, outside;
    const auto file = dir.path() / "analytics.jsonl";
    c.make(file, outside.path());
    gp::test::Headless h;  // for the log capture
    gp::JsonLinesAnalyticsSink sink(file);
    sink.Record(Event("a"));
    EXPECT_EQ(sink.pendingLines(), 1u);
    EXPECT_EQ(h.log().Count("cannot write", spdlog::level::warn), 1);
    EXPECT_FALSE(std::filesystem::exists(outside.path() / "nothing"));
    // Only the first case creates a target, so the others skip this check.
    if (std::filesystem::exists(outside.path() / "target")) {
      std::ifstream in(outside.path() / "target");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    }
  }
}

TEST(AnalyticsFile, ALongOutageDropsTheOldestLinesBeyondTheCapWithOneWarning) {
  TempDir dir;
  const auto blocker = dir.path() / "data";
  std::ofstream(blocker) << "x";
  gp::test::Headless h;
  gp::JsonLinesAnalyticsSink sink(blocker / "analytics.jsonl");
  // Two over the cap, so exactly e0 and e1 must go and e2 becomes the oldest line left.
  const std::size_t total = gp::JsonLinesAnalyticsSink::kMaxPendingLines + 2;
  for (std::size_t i = 0; i < total; ++i) sink.Record(Event("e" + std::to_string(i)));
  EXPECT_EQ(sink.pendingLines(), gp::JsonLinesAnalyticsSink::kMaxPendingLines);
  EXPECT_EQ(sink.droppedLines(), 2u);
  // Two lines were dropped but one warning is expected, so a long outage does not flood the log.
  EXPECT_EQ(h.log().Count("dropping the oldest", spdlog::level::warn), 1);

  std::filesystem::remove(blocker);
  ASSERT_TRUE(sink.Flush());
  const auto lines = ReadLines(blocker / "analytics.jsonl");
  // Fatal, because front() and back() below are undefined on an empty vector.
  ASSERT_EQ(lines.size(), gp::JsonLinesAnalyticsSink::kMaxPendingLines);
  EXPECT_EQ(json::parse(lines.front()).at("name"), "e2");
  EXPECT_EQ(json::parse(lines.back()).at("name"), "e" + std::to_string(total - 1));
}

}  // namespace
