/*
 * Runs the remote configuration end to end: a loopback server serves a JSON document, a component
 * in a small scene fetches it, and the checks read the ad levels, the rating threshold, the fetch
 * status and the log. The scene helper sets the URL before the scene loads, then steps frames
 * until the component's count of completed fetches rises, which a failed fetch does too. The
 * built-in values 3, 5 and 1 are the baseline, so a refused document shows as those numbers
 * unchanged. The last tests turn to push messaging, using the same component.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/services/remote_config.h"
#include "services/firebase_initializer.h"
#include "services/rate_us_popup.h"
#include "tests/services/ad_fixture.h"
#include "tests/services/loopback.h"

namespace grapplore {
namespace {

namespace fs = std::filesystem;

// `config` points at a component owned by the engine's object. The scene builder fills it in
// through `this`, and the constructor steps three frames before a test uses it.
struct ConfigScene {
  test::AdScene ads;
  FirebaseInitializer* config = nullptr;

  ConfigScene(const std::string& url, fs::path cache = {}) {
    ads.h.engine().GetSystem<gp::RemoteConfig>().Configure(url, 2, cache);
    ads.h.LoadScene("Config", [this](gp::Engine& e) {
      config = e.CreateObject("FirebaseInitializer")->AddComponent<FirebaseInitializer>();
    });
    ads.h.StepFrames(3);
  }
  /// One fetch, to its end (the server answers in real time).
  bool Fetch() {
    // The end is found by comparing counts, so a second call on the same scene waits for its own
    // fetch: with one done, `before` is 1 and the loop ends at 2. A failed fetch counts as well,
    // so true means ended, not succeeded.
    const int before = config->fetchesCompleted();
    config->FetchDataAsync();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      ads.h.StepFrames(1);
      if (config->fetchesCompleted() > before) {
        ads.h.StepFrames(2);  // the activation's continuation
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  AdManagerAppLovin& manager() { return *ads.ads; }
};

TEST(RemoteConfig, BeforeAnyFetchTheBuiltInValuesHold) {
  ConfigScene s("");
  EXPECT_EQ(s.manager().firstAdLevel, 3);
  EXPECT_EQ(s.manager().repeatAdLevel, 5);
  EXPECT_EQ(s.config->showAfterLevel, 1);
  ASSERT_TRUE(s.Fetch());  // no URL: a failed fetch, values unchanged
  EXPECT_TRUE(s.ads.h.log().Contains("Fetch encountered an error."));
  EXPECT_EQ(s.manager().firstAdLevel, 3);
}

TEST(RemoteConfig, FetchedValuesChangeTheScheduleAndTheRatingThreshold) {
  test::LoopbackServer server;
  // The repeat level is sent as the string "4" and must still be applied as the number 4.
  server.Answer("/rc.json", 200,
                R"({"inter_ads_from_level": 2, "repeat_inter_after_level": "4",
                    "show_rateus_after_level": 3, "show_app_open_2nd_user": true})",
                "application/json");
  ConfigScene s(server.Url("/rc.json"));
  ASSERT_TRUE(s.Fetch());
  EXPECT_TRUE(s.ads.h.log().Contains("Fetch completed successfully!"));
  EXPECT_TRUE(s.ads.h.log().Contains("Remote data loaded and ready"));
  EXPECT_EQ(s.manager().firstAdLevel, 2);
  EXPECT_EQ(s.manager().repeatAdLevel, 4);
  EXPECT_EQ(s.config->showAfterLevel, 3);
  std::string answers;
  for (int i = 0; i < 10; ++i) answers += s.manager().ShouldShowAd() ? 'y' : 'n';
  // First level 2 and repeat 4 put the ads on calls 2, 6 and 10, each call standing for one level.
  EXPECT_EQ(answers, "nynnnynnny");
  EXPECT_TRUE(s.ads.h.engine()
                  .GetSystem<gp::RemoteConfig>()
                  .GetValue("show_app_open_2nd_user")
                  .BooleanValue());
}

TEST(RemoteConfig, ASecondFetchOverwritesTheFirst) {
  test::LoopbackServer server;
  int round = 0;
  // Counts requests: the first gets 2, each later one 6. Both differ from the built-in 3, so
  // neither check can pass on a value that was not applied.
  server.server().Get("/rc.json", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        round++ == 0 ? R"({"inter_ads_from_level": 2})" : R"({"inter_ads_from_level": 6})",
        "application/json");
  });
  ConfigScene s(server.Url("/rc.json"));
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.manager().firstAdLevel, 2);
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.manager().firstAdLevel, 6);
}

TEST(RemoteConfig, ABadDocumentChangesOnlyWhatItValidlyHolds) {
  struct Case {
    const char* what;
    int status;
    const char* body;
    int first, repeat, rate;
  };
  // A whole document is refused when any of it nests past the limit.
  const std::string deep = R"({"inter_ads_from_level": 2, "x": )" + std::string(100000, '[') +
                           std::string(100000, ']') + "}";
  // The last three numbers are the first level, the repeat level and the rating threshold after
  // the fetch; 3, 5, 1 means nothing was applied. `deep` is balanced and has its level 2 ahead of
  // the nesting, yet 3 is expected, so a key read early must not take effect. The row keeps a
  // `c_str()` pointer, so `deep` must outlive the table.
  const Case cases[] = {
      {"not JSON", 200, "{\"inter_ads_from_level\": 2", 3, 5, 1},
      {"nested too deep", 200, deep.c_str(), 3, 5, 1},
      {"not an object", 200, "[1, 2, 3]", 3, 5, 1},
      {"partial", 200, R"({"repeat_inter_after_level": 7})", 3, 7, 1},
      {"wrong kinds", 200, R"({"inter_ads_from_level": "soon", "show_rateus_after_level": {}})", 3,
       5, 1},
      {"server error", 500, "oops", 3, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Server and scene are new for each row, so one row's values cannot carry over to the next.
    // The server is declared first and so destroyed last, after the scene that talks to it.
    test::LoopbackServer server;
    server.Answer("/rc.json", c.status, c.body, "application/json");
    ConfigScene s(server.Url("/rc.json"));
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.manager().firstAdLevel, c.first);
    EXPECT_EQ(s.manager().repeatAdLevel, c.repeat);
    EXPECT_EQ(s.config->showAfterLevel, c.rate);
  }
}

TEST(RemoteConfig, TheDocumentIsReadAsAParserReadsIt) {
  struct Case {
    const char* what;
    std::string body;
    int first;  // the interstitial's first level after the fetch (3 unless the document sets it)
  };
  // A document that goes wrong only near its end, past the first frames' slices.
  std::string lateFault = R"({"inter_ads_from_level": 2)";
  // Adds about 140 KB of valid members before the final `tru`, which is no JSON literal. The level
  // 2 at the very start must still not be applied.
  for (int i = 0; i < 8000; ++i) lateFault += ", \"k" + std::to_string(i) + "\": \"value\"";
  lateFault += R"(, "z": tru})";
  // An `entries` object replaces the outer keys, so 9 outside and 2 inside give 2. A repeated key
  // is settled by its last value even when that is unusable: 2 and then an object gives the
  // built-in 3, not 2. One fault refuses the document, even beside a good `entries`: `01` has a
  // leading zero, which JSON forbids.
  const Case cases[] = {
      {"wrapped in entries, the outer keys unused",
       R"({"inter_ads_from_level": 9, "entries": {"inter_ads_from_level": 2}})", 2},
      {"the last entries is the one", R"({"entries": {"inter_ads_from_level": 6},
          "entries": {"inter_ads_from_level": 2}})",
       2},
      {"entries that is no object is a value", R"({"entries": 4, "inter_ads_from_level": 2})", 2},
      {"the last of two same keys counts",
       R"({"inter_ads_from_level": 2, "inter_ads_from_level": 4})", 4},
      {"a last same key with no plain value leaves it as it was",
       R"({"inter_ads_from_level": 2, "inter_ads_from_level": {"a": 1}})", 3},
      {"quotes, braces and escapes inside strings",
       R"({"a\"}{": "}{\"[", "b": ["}", {"c": "]"}], "inter_ads_from_level": 2})", 2},
      {"spaces and line breaks everywhere", " \n{ \"inter_ads_from_level\" :\t2 \r\n} \n", 2},
      {"empty object", "{}", 3},
      {"broken near its end", lateFault, 3},
      {"something after the object", R"({"inter_ads_from_level": 2} x)", 3},
      {"a broken member inside entries", R"({"entries": {"inter_ads_from_level": 2, "b": -}})", 3},
      {"a broken member beside entries", R"({"entries": {"inter_ads_from_level": 2}, "b": 01})", 3},
      {"a key that is no string", R"({inter_ads_from_level: 2})", 3},
      {"unclosed string", R"({"inter_ads_from_level": "2)", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LoopbackServer server;
    server.Answer("/rc.json", 200, c.body, "application/json");
    ConfigScene s(server.Url("/rc.json"));
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.manager().firstAdLevel, c.first);
    const bool fetched = s.ads.h.engine().GetSystem<gp::RemoteConfig>().info().lastFetchStatus ==
                         gp::LastFetchStatus::Success;
    // A level of 3 is ambiguous: the document was refused, or it was read and set nothing usable.
    // The rows that succeed with 3 are therefore picked out by name, so renaming them changes what
    // is expected here.
    EXPECT_EQ(fetched, c.first != 3 || std::string(c.what) == "empty object" ||
                           std::string(c.what).starts_with("a last same key"));
  }
}

// Just under the 1 MiB the fetch accepts: the three tuning numbers among many other keys.
std::string LargeDocument() {
  std::string doc =
      R"({"inter_ads_from_level": 2, "repeat_inter_after_level": 4, "show_rateus_after_level": 3)";
  // Stops once the text reaches 1,044,480 bytes, 4096 short of 1 MiB. A member takes at most 63
  // bytes here, so the overshoot and the closing brace stay well inside the margin. That makes
  // roughly 16,900 members.
  for (int i = 0; doc.size() < (1u << 20) - 4096; ++i)
    doc += ", \"operator_key_" + std::to_string(i) + "\": \"a value the game does not read, " +
           std::to_string(i) + "\"";
  return doc + "}";
}

TEST(RemoteConfig, ALargeDocumentIsReadASliceAFrameAndEndsOnTheSameFrameEveryTime) {
  const std::string document = LargeDocument();
  test::LoopbackServer server;
  server.Answer("/rc.json", 200, document, "application/json");
  std::vector<int> readFrames;
  for (int run = 0; run < 2; ++run) {
    ConfigScene s(server.Url("/rc.json"));
    auto& config = s.ads.h.engine().GetSystem<gp::RemoteConfig>();
    // Called directly, because `Fetch` would step through the reading itself and leave no frames
    // to count.
    s.config->FetchDataAsync();
    // Until the answer is in: the server answers in real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Frames spent waiting for the server vary from run to run and are left out of the count,
    // which starts once there is work pending.
    while (config.workPending() == 0 && std::chrono::steady_clock::now() < end) {
      s.ads.h.StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(config.workPending(), 0u) << "the document never arrived";
    EXPECT_EQ(s.manager().firstAdLevel, 3) << "nothing is applied before the whole is read";
    int frames = 0;
    while (config.workPending() > 0 && frames < 1000) {
      s.ads.h.StepFrames(1);
      ++frames;
    }
    s.ads.h.StepFrames(2);
    EXPECT_EQ(s.manager().firstAdLevel, 2);
    EXPECT_EQ(s.manager().repeatAdLevel, 4);
    EXPECT_EQ(s.config->showAfterLevel, 3);
    EXPECT_EQ(config.active().size(), nlohmann::json::parse(document).size());
    readFrames.push_back(frames);
  }
  // A slice a frame: the document's bytes over the slice, and its keys over what a frame
  // activates; the count is the document's, not the machine's.
  const int slices = static_cast<int>(document.size() / gp::RemoteConfig::kDocumentBytesPerFrame);
  EXPECT_GE(readFrames[0], slices);
  // 20000 is a round figure above the document's roughly 16,900 keys. Divided by the keys
  // activated in a frame it bounds that stage, and the 2 and 4 leave a few frames to spare.
  EXPECT_LE(readFrames[0],
            slices + 2 + 20000 / static_cast<int>(gp::RemoteConfig::kActivatedKeysPerFrame) + 4);
  EXPECT_EQ(readFrames[0], readFrames[1]);
}

TEST(RemoteConfig, ThrottledFetchLogsItsEndAndChangesNothing) {
  test::LoopbackServer server;
  server.Answer("/rc.json", 429, "slow down");
  ConfigScene s(server.Url("/rc.json"));
  ASSERT_TRUE(s.Fetch());
  EXPECT_TRUE(s.ads.h.log().Contains("Fetch throttled until "));
  EXPECT_EQ(s.manager().firstAdLevel, 3);
}

TEST(RemoteConfig, EveryRunStartsFromTheBuiltInValuesAndAFailedFetchChangesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("gp-rc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path cache = dir / gp::RemoteConfig::kCacheFile;
  {
    test::LoopbackServer server;
    // Atomic because the test thread changes it while the server's thread reads it in the handler.
    std::atomic<int> status{200};
    server.server().Get("/rc.json", [&](const httplib::Request&, httplib::Response& res) {
      res.status = status.load();
      res.set_content(R"({"inter_ads_from_level": 4, "repeat_inter_after_level": 2,
                          "show_rateus_after_level": 2, "show_app_open_2nd_user": true})",
                      "application/json");
    });
    ConfigScene s(server.Url("/rc.json"), cache);
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.manager().firstAdLevel, 4);
    // Later in the same run the server fails: what this run fetched stays in force.
    status = 500;
    ASSERT_TRUE(s.Fetch());
    EXPECT_TRUE(s.ads.h.log().Contains("Fetch failed for unknown reason"));
    EXPECT_EQ(s.manager().firstAdLevel, 4);
    EXPECT_EQ(s.manager().repeatAdLevel, 2);
    EXPECT_EQ(s.config->showAfterLevel, 2);
  }
  ASSERT_TRUE(fs::exists(cache)) << "a copy stays for inspection";
  struct NextRun {
    const char* what;
    std::string url;
    bool fetch;
  };
  // The run above fetched 4, 2 and 2, none equal to its built-in counterpart 3, 5 or 1, so a value
  // read back from the cache would show in each of these runs.
  for (const NextRun& run : {NextRun{"before any fetch", test::RefusedUrl(), false},
                             NextRun{"after a failed fetch", test::RefusedUrl(), true},
                             NextRun{"with no server set", "", true}}) {
    SCOPED_TRACE(run.what);
    ConfigScene s(run.url, cache);
    if (run.fetch) {
      ASSERT_TRUE(s.Fetch());
    }
    EXPECT_EQ(s.manager().firstAdLevel, 3);
    EXPECT_EQ(s.manager().repeatAdLevel, 5);
    EXPECT_EQ(s.config->showAfterLevel, 1);
    EXPECT_FALSE(
        s.ads.h.engine().GetSystem<gp::RemoteConfig>().GetValue("show_app_open_2nd_user").exists())
        << "no switch of an earlier run answers";
  }
  fs::remove_all(dir);
}

TEST(RemoteConfig, DependenciesMissingLeaveMessagingUnsubscribed) {
  test::AdScene ads;
  // Set before the scene loads, so the component already meets the missing dependency when it
  // starts.
  ads.h.engine().GetSystem<gp::PushMessaging>().SetDependencyStatus(
      gp::DependencyStatus::UnavailableMissing);
  ads.h.LoadScene("Config", [](gp::Engine& e) {
    e.CreateObject("FirebaseInitializer")->AddComponent<FirebaseInitializer>();
  });
  ads.h.StepFrames(3);
  EXPECT_TRUE(ads.h.log().Contains("unavailable_missing"));
  EXPECT_FALSE(ads.h.log().Contains("Received Registration Token"));
}

TEST(RemoteConfig, PushMessagesAreLoggedButNeverTheToken) {
  test::AdScene ads;
  ads.h.LoadScene("Config", [](gp::Engine& e) {
    e.CreateObject("FirebaseInitializer")->AddComponent<FirebaseInitializer>();
  });
  ads.h.StepFrames(3);
  auto& push = ads.h.engine().GetSystem<gp::PushMessaging>();
  push.Deliver({"promo-team", {}});
  EXPECT_TRUE(ads.h.log().Contains("Received Registration Token"));
  EXPECT_TRUE(ads.h.log().Contains("Received a new message from: promo-team"));
  EXPECT_FALSE(ads.h.log().Contains(push.token()));
}

}  // namespace
}  // namespace grapplore
