// The start-up flow on the real scenes: the splash, "Adsinitialization" with its services, the
// privacy notice once per installation, the fetch, the app-open decision and "MainMenu"; and the
// dump's view of the services along the way.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include <generated/test_paths.h>

#include "app/dump.h"
#include "common/keys.h"
#include "common/scene_names.h"
#include "common/service_paths.h"
#include "platform/services/ads.h"
#include "platform/services/http.h"
#include "platform/services/network.h"
#include "platform/services/services_setup.h"
#include "platform/services/settings.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "scenes/scenes.h"
#include "services/ad_manager_app_lovin.h"
#include "services/firebase_initializer.h"
#include "services/internet_guard.h"
#include "tests/services/session_fixture.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

// One run of the start-up scenes. The loopback handler keeps a reference to `remote` and reads it
// when the request comes, so the string must stay in place while the engine runs. `consentAt` is
// -1 until `Until` first sees the start-up splash.
struct StartUp {
  gp::test::Headless h;
  test::LoopbackServer server;
  std::string remote = R"({"show_app_open_2nd_user": false})";
  double consentAt = -1;

  // Order matters: the document is in place before the server is set up with it, and the settings
  // and the stored notice value 2 come before scene 0 loads, so the start-up finds them from its
  // first frame. An empty `remoteDoc` keeps the default, which has the app-open switch off.
  explicit StartUp(bool secondStart, std::string remoteDoc = {}) {
    if (!remoteDoc.empty()) remote = std::move(remoteDoc);
    gp::Engine& e = h.engine();
    test::ServeStartUpServices(e, server, remote);
    if (secondStart) keys::PrivacyPolicy.Set(e.Prefs(), 2);
    RegisterScenes(e);
    e.LoadScene(0);
    h.StepFrames(2);
  }

  std::string scene() { return h.engine().activeSceneName(); }
  /// Steps frames, with a short real sleep so the loopback answers keep up, until `done`.
  bool Until(const std::function<bool()>& done, double gameSeconds) {
    // Counts 60 frames to a game second, so 7 gives 420 frames. `done` is checked before each step
    // and once after the last, so a condition met on the final frame still counts.
    const int frames = static_cast<int>(gameSeconds * 60);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      // Noted only while this loop runs; frames stepped directly on `h` do not look for the
      // splash. The first sighting stays, as later ones fail the `< 0` test.
      if (consentAt < 0 && h.engine().Find(paths::kStartUpSplash)) consentAt = time();
      h.StepFrames(1);
      // Headless frames outrun the loopback server: give a request in flight a moment of real
      // time, as a phone's frame would.
      if (h.engine().GetSystem<gp::Http>().inFlight() > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
        while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
      }
    }
    return done();
  }
  double time() { return h.engine().Time().time(); }
};

TEST(StartUp, FirstStartShowsTheNoticeOnceAndOpensTheMenuTenSecondsAfterConsent) {
  StartUp s(false);
  EXPECT_EQ(s.scene(), scene_names::Splash);
  ASSERT_TRUE(s.Until([&] { return s.scene() == scene_names::Adsinitialization; }, 7));
  EXPECT_NEAR(s.time(), 6.0, 0.1);
  s.h.StepFrames(2);
  EXPECT_EQ(keys::PrivacyPolicy.Get(s.h.engine().Prefs()), 2) << "stored as the notice shows";
  EXPECT_NE(s.h.engine().Find(paths::kPrivacyNotice), nullptr);
  EXPECT_EQ(s.h.engine().Find(paths::kStartUpSplash), nullptr) << "the splash waits for consent";
  EXPECT_EQ(keys::InterADS.Get(s.h.engine().Prefs()), 0);
  // The notice holds the start as long as the player reads.
  s.h.StepSeconds(20);
  // Twenty seconds is more than the sixteen a start without the notice takes to reach the menu, so
  // a notice that failed to hold it would be seen here.
  EXPECT_EQ(s.scene(), scene_names::Adsinitialization);
  ASSERT_NE(AdManagerAppLovin::Instance.Get(), nullptr);
  ASSERT_NE(FirebaseInitializer::instance.Get(), nullptr);
  ASSERT_NE(InternetGuard::Instance.Get(), nullptr);

  s.h.engine().Find(paths::kPrivacyAgree)->GetComponent<gp::Button>()->Press();
  // Measured from the press, because the reading time before it is arbitrary. The twelve-second
  // limit below leaves room, so that the `EXPECT_NEAR` and not the wait judges the ten seconds.
  const double agreedAt = s.time();
  ASSERT_TRUE(s.Until([&] { return s.scene() == scene_names::MainMenu; }, 12));
  EXPECT_NEAR(s.time() - agreedAt, 10.0, 0.1);
  EXPECT_TRUE(s.h.log().Contains("Click_Ok"));
  EXPECT_TRUE(s.h.log().Contains("Fetching data..."));
  EXPECT_TRUE(s.h.log().Contains("App_Open_RC_False"));
  // With the switch off the key must not even be created; the gate test below expects it to become
  // 1 when the switch is on.
  EXPECT_EQ(s.h.engine().Prefs().HasKey("Frist_Open"), false);
  // The three services live on in the menu.
  EXPECT_NE(AdManagerAppLovin::Instance.Get(), nullptr);
  EXPECT_NE(FirebaseInitializer::instance.Get(), nullptr);
  EXPECT_NE(InternetGuard::Instance.Get(), nullptr);
}

TEST(StartUp, SecondStartGoesStraightOnAndReachesTheMenuAfterSixteenSeconds) {
  StartUp s(true);
  ASSERT_TRUE(s.Until([&] { return s.scene() == scene_names::MainMenu; }, 20));
  EXPECT_EQ(s.h.engine().Find(paths::kPrivacyNotice), nullptr);
  // Six seconds to the start-up scene plus ten from its splash make sixteen; the next check
  // measures the ten on their own from `consentAt`.
  EXPECT_NEAR(s.time(), 16.0, 0.1);
  EXPECT_NEAR(s.time() - s.consentAt, 10.0, 0.1);
  EXPECT_FALSE(s.h.log().Contains("InternetGuard: offline"));
}

TEST(StartUp, TheAppOpenGatePassesOnlyFromTheSecondTimeTheSwitchIsOn) {
  const std::string on = R"({"show_app_open_2nd_user": true})";
  // Kept outside the block because the `StartUp` it is read from is destroyed when the block
  // closes.
  int fristOpen = 0;
  {
    StartUp s(true, on);
    ASSERT_TRUE(s.Until([&] { return s.h.log().Contains("App_Open_RC_True"); }, 16));
    s.h.StepFrames(2);
    fristOpen = s.h.engine().Prefs().GetInt("Frist_Open");
    EXPECT_TRUE(s.h.engine().GetSystem<gp::SimulatedAdNetwork>().showing().empty());
  }
  EXPECT_EQ(fristOpen, 1);
  {
    StartUp s(true, on);
    // Written by hand, with the value the first block ended on. It is in time although two frames
    // have already run, since the decision needs the fetched switch and so falls after the fetch.
    keys::Frist_Open.Set(s.h.engine().Prefs(), 1);
    ASSERT_TRUE(s.Until([&] { return s.h.log().Contains("Showing App Open Ad"); }, 16));
    s.h.StepFrames(2);
    EXPECT_FALSE(s.h.engine().GetSystem<gp::SimulatedAdNetwork>().showing().empty());
  }
}

TEST(StartUp, OfflineTheStartIsHeldBehindTheNoInternetPanelUntilRetry) {
  StartUp s(true);
  s.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::None);
  ASSERT_TRUE(s.Until([&] { return s.h.engine().Find(paths::kNoInternetPanel) != nullptr; }, 8));
  EXPECT_EQ(s.h.engine().Time().timeScale(), 0.f);
  s.h.StepSeconds(30);
  // Thirty seconds would be enough for the whole sixteen-second start, so still being elsewhere
  // shows that it is held, not slow.
  EXPECT_NE(s.scene(), scene_names::MainMenu);
  // The network comes back before the press, so that Retry finds it and the panel can close within
  // the one second allowed below.
  s.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::Online);
  s.h.engine().Find(paths::kNoInternetRetry)->GetComponent<gp::Button>()->Press();
  ASSERT_TRUE(s.Until([&] { return s.h.engine().Find(paths::kNoInternetPanel) == nullptr; }, 1));
  EXPECT_EQ(s.h.engine().Time().timeScale(), 1.f);
  ASSERT_TRUE(s.Until([&] { return s.scene() == scene_names::MainMenu; }, 20));
}

TEST(StartUp, TheDumpFollowsTheServicesThroughTheStart) {
  StartUp s(true, R"({"show_app_open_2nd_user": false, "inter_ads_from_level": 7,
                      "repeat_inter_after_level": 4, "show_rateus_after_level": 2})");
  // Takes a new snapshot on each call; `at` is a copy and does not follow the game until it is
  // assigned again.
  const auto services = [&] { return Snapshot(s.h.engine())["services"]; };
  auto at = services();
  EXPECT_TRUE(at["connectivity"]["guard"].is_null()) << "the guard comes with the start-up scene";
  EXPECT_EQ(at["ads"]["initialized"], false);
  EXPECT_EQ(at["ads"]["lastShown"], nullptr);
  EXPECT_EQ(at["remoteConfig"]["fetchesStarted"], 0);
  EXPECT_EQ(at["remoteConfig"]["lastAnswer"], nullptr);
  EXPECT_EQ(at["remoteConfig"]["applied"]["inter_ads_from_level"], nullptr);
  EXPECT_EQ(at["attribution"]["impressions"], 0);

  ASSERT_TRUE(s.Until([&] { return s.scene() == scene_names::MainMenu; }, 20));
  at = services();
  const auto& guard = at["connectivity"]["guard"];
  EXPECT_GE(guard["checksDone"].get<int>(), 1);
  EXPECT_EQ(guard["lastProbe"],
            nlohmann::ordered_json::parse(R"({"result": "success", "code": 204})"));
  EXPECT_EQ(guard["offlineShown"], false);
  EXPECT_EQ(guard["panelOpen"], false);
  EXPECT_EQ(at["connectivity"]["override"], nullptr);
  // Probes repeat while the guard runs, so this is a lower bound, as are the load counts, while
  // the single fetch is checked exactly further down.
  EXPECT_GE(at["connectivity"]["requestsStarted"].get<int>(), 2) << "a probe and the fetch";

  EXPECT_EQ(at["ads"]["initialized"], true);
  EXPECT_EQ(at["ads"]["sdkKeySet"], true);
  const auto& interstitials = at["ads"]["formats"]["interstitial"];
  EXPECT_EQ(interstitials["units"], 1) << "the forced and resume units come later";
  EXPECT_GE(interstitials["loads"].get<int>(), 1);
  EXPECT_GE(interstitials["loaded"].get<int>(), 1);
  EXPECT_EQ(at["ads"]["showing"], nullptr);
  EXPECT_FALSE(at["ads"]["pacing"].is_null());
  EXPECT_EQ(at["push"]["dependencyStatus"], "available");

  const auto& config = at["remoteConfig"];
  EXPECT_EQ(config["fetchesStarted"], 1);
  EXPECT_EQ(config["fetchesCompleted"], 1);
  EXPECT_EQ(config["lastFetchStatus"], "success");
  EXPECT_EQ(config["failureReason"], "none");
  EXPECT_EQ(config["lastAnswer"],
            nlohmann::ordered_json::parse(R"({"result": "success", "code": 200})"));
  // 7, 4 and 2 all differ from the built-in 3, 5 and 1, so defaults reported as applied would fail
  // here.
  EXPECT_EQ(config["applied"], nlohmann::ordered_json::parse(R"({"inter_ads_from_level": 7,
      "repeat_inter_after_level": 4, "show_rateus_after_level": 2})"));

  // Offline: the guard's next check sends nothing and holds the game behind its panel.
  s.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::None);
  // Copied as a number first: `guard` refers into `at`, and assigning the new snapshot below
  // leaves that reference invalid.
  const int checks = guard["checksDone"].get<int>();
  ASSERT_TRUE(s.Until([&] { return s.h.engine().Find(paths::kNoInternetPanel) != nullptr; }, 8));
  at = services();
  EXPECT_EQ(at["connectivity"]["override"], "none");
  EXPECT_GT(at["connectivity"]["guard"]["checksDone"].get<int>(), checks);
  EXPECT_EQ(at["connectivity"]["guard"]["offlineShown"], true);
  EXPECT_EQ(at["connectivity"]["guard"]["panelOpen"], true);
  EXPECT_EQ(at["connectivity"]["guard"]["gameHeld"], true);

  // The account's key and unit ids stay out of every part of the dump.
  const std::string text = Snapshot(s.h.engine()).dump();
  const nlohmann::json& ads = s.h.engine().GetSystem<gp::Settings>().values()["ads"];
  // An empty key would be found at position 0 of any text, so the search below needs a real one.
  ASSERT_FALSE(ads["sdkKey"].get<std::string>().empty());
  EXPECT_EQ(text.find(ads["sdkKey"].get<std::string>()), std::string::npos);
  for (const auto& [name, id] : ads["units"].items())
    EXPECT_EQ(text.find(id.get<std::string>()), std::string::npos) << name;
}

TEST(StartUp, TheDumpShowsTheAppOpenAdThatIsUp) {
  StartUp s(true, R"({"show_app_open_2nd_user": true})");
  keys::Frist_Open.Set(s.h.engine().Prefs(), 1);
  ASSERT_TRUE(s.Until([&] { return s.h.log().Contains("Showing App Open Ad"); }, 16));
  s.h.StepFrames(2);
  auto ads = Snapshot(s.h.engine())["services"]["ads"];
  EXPECT_EQ(ads["showing"], "appopen");
  EXPECT_EQ(ads["lastShown"], "appopen");
  EXPECT_EQ(ads["formats"]["appopen"]["shows"], 1);
  EXPECT_EQ(Snapshot(s.h.engine())["services"]["attribution"]["impressions"], 1)
      << "the shown ad's paid impression";
  s.h.engine().GetSystem<gp::SimulatedAdNetwork>().CloseShown();
  s.h.StepFrames(2);
  ads = Snapshot(s.h.engine())["services"]["ads"];
  // `showing` is the present state and clears on close, while `lastShown` keeps the ad that has
  // gone.
  EXPECT_EQ(ads["showing"], nullptr);
  EXPECT_EQ(ads["lastShown"], "appopen");
}

}  // namespace
}  // namespace grapplore
