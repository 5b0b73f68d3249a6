// A whole session as a player lives it, from a fresh save: the real start-up against servers on
// 127.0.0.1 (the probes, the remote document), the menus, three won matches each entered through
// the menus and left for home again, then a rewarded video from the main menu. The services of
// the start-up scene serve every scene on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "common/service_paths.h"
#include "match/fk_manage.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/ui/button.h"
#include "services/ad_manager_app_lovin.h"
#include "services/firebase_initializer.h"
#include "tests/services/session_fixture.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

// Every won level shows an interstitial; the rating prompt waits for the second win.
constexpr const char* kRemote = R"({"show_app_open_2nd_user": false,
    "inter_ads_from_level": 1, "repeat_inter_after_level": 1, "show_rateus_after_level": 2})";

struct PlayedSession : Session {
  Autopilot pilot;
  gp::SimulatedAdNetwork* net = nullptr;
  std::string bannerUnit, smallBannerUnit;

  PlayedSession() : Session(kRemote), pilot(5, Settings()) {
    pilot.SetRestartAfterLoss(true);
    net = &engine().GetSystem<gp::SimulatedAdNetwork>();
    const gp::Settings& s = engine().GetSystem<gp::Settings>();
    bannerUnit = s.GetString("ads.units.banner");
    smallBannerUnit = s.GetString("ads.units.smallBanner");
  }
  static AutopilotSettings Settings() {
    AutopilotSettings a;
    a.preFight.skipAfterSeconds = 0.0;  // the entrance skipped on sight
    a.preFight.tapGapSeconds = 0.05;
    return a;
  }
  /// Frames with the autopilot's hands on the game until `done`.
  bool Play(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / h.frameSeconds()); ++i) {
      if (done()) return true;
      pilot.BeforeFrame(engine());
      Frame();
    }
    return done();
  }
  int Shows(gp::AdFormat format) { return net->formatStates()[format].shows; }
  int Events(std::string_view name) {
    return engine().GetSystem<gp::Analytics>().recorder()->Count(name);
  }
  bool Shown(std::string_view path) {
    gp::GameObject* o = engine().Find(path);
    return o && o->activeInHierarchy();
  }
};

TEST(Session, ThreeMatchesThroughTheMenusAndARewardedVideoWithTheServicesLive) {
  PlayedSession s;
  s.engine().LoadScene(0);
  s.h.StepFrames(2);
  ASSERT_TRUE(s.Play([&] { return s.scene() == scene_names::MainMenu; }, 40));
  s.Run(1.0);
  EXPECT_TRUE(s.net->BannerVisible(s.bannerUnit)) << "the main menu shows the banner";

  for (int match = 1; match <= 3; ++match) {
    SCOPED_TRACE("match " + std::to_string(match));
    // A fresh save unlocks the first level on the level select.
    const int unlocked = std::max(keys::E_UnlockLevel.Get(s.store()), 1);
    const int interstitials = s.Shows(gp::AdFormat::Interstitial);
    const int rateShown = s.Events("show_rateus_panel");
    ASSERT_TRUE(s.Play([&] { return s.scene() == scene_names::GamePlay; }, 60));
    // The remote values of this run are in force in the match.
    ASSERT_TRUE(AdManagerAppLovin::Instance && FirebaseInitializer::instance);
    EXPECT_EQ(AdManagerAppLovin::Instance->firstAdLevel, 1);
    EXPECT_EQ(AdManagerAppLovin::Instance->repeatAdLevel, 1);
    EXPECT_EQ(FirebaseInitializer::instance->showAfterLevel, 2);
    ASSERT_TRUE(s.Play([&] { return s.Shown(paths::kObjectiveOk); }, 10));
    s.Run(0.5);
    EXPECT_TRUE(s.net->BannerVisible(s.bannerUnit)) << "the objective shows the banner";

    // Won (a lost match is restarted until it is).
    ASSERT_TRUE(s.Play([&] { return keys::E_UnlockLevel.Get(s.store()) == unlocked + 1; }, 600));
    ASSERT_TRUE(s.Play([&] { return s.Shows(gp::AdFormat::Interstitial) > interstitials; }, 30))
        << "the schedule 1/1 shows an interstitial on every won level";
    // On to the next level's match, then home from its pause panel.
    const auto loads = s.engine().sceneLoadCount();
    ASSERT_TRUE(s.Play(
        [&] {
          if (s.engine().sceneLoadCount() == loads) return false;
          auto* fk = s.engine().FindObjectOfType<FKManage>();
          return s.scene() == scene_names::GamePlay && fk && fk->RoundStarted &&
                 s.Shown(paths::kPause);
        },
        120));
    EXPECT_EQ(s.Shows(gp::AdFormat::Interstitial), interstitials + 1) << "one a win";
    EXPECT_EQ(s.Events("show_rateus_panel"), rateShown + (match == 2 ? 1 : 0))
        << "the rating prompt at its threshold, once a run";
    ASSERT_TRUE(s.Tap(paths::kPause));
    EXPECT_TRUE(s.net->BannerVisible(s.smallBannerUnit)) << "the pause shows the small banner";
    std::string home(paths::kPauseResume);
    home.replace(home.rfind('/') + 1, std::string::npos, "Home");
    ASSERT_TRUE(s.Tap(home));
    ASSERT_TRUE(s.Until([&] { return s.scene() == scene_names::MainMenu; }, 2));
    s.Run(0.5);
    EXPECT_TRUE(s.net->BannerVisible(s.bannerUnit));
    EXPECT_FALSE(s.net->BannerVisible(s.smallBannerUnit));
  }

  // Back in the foreground after a while away: the app-open ad.
  const int appOpens = s.Shows(gp::AdFormat::AppOpen);
  s.engine().SetApplicationPaused(true);
  s.engine().SetApplicationPaused(false);
  ASSERT_TRUE(s.Play([&] { return s.Shows(gp::AdFormat::AppOpen) > appOpens; }, 10));
  ASSERT_TRUE(s.Play([&] { return !s.Shown(paths::kAdOverlay); }, 20));

  // The free coins: paid once the video has played.
  s.Run(1.0);
  const int coins = keys::Coin.Get(s.store());
  ASSERT_TRUE(s.Tap(mp::kMenuFreeCoins));
  ASSERT_TRUE(s.Play([&] { return s.Shown(paths::kAdOverlay); }, 10));
  EXPECT_EQ(keys::Coin.Get(s.store()), coins);
  ASSERT_TRUE(s.Play([&] { return !s.Shown(paths::kAdOverlay); }, 40));
  s.Run(0.5);
  EXPECT_EQ(keys::Coin.Get(s.store()), coins + 500);

  // The analytics events of the three matches, in order.
  std::vector<std::string> names;
  const std::vector<std::string> watched = {"Start_btn_click", "Level Selection", "E_LevelStart",
                                            "LevelWin", "level_up"};
  for (const gp::AnalyticsEvent& e : s.engine().GetSystem<gp::Analytics>().recorder()->events())
    if (std::find(watched.begin(), watched.end(), e.name) != watched.end() ||
        e.name.starts_with("level_no_"))
      // A lost match is played again: its start shows twice in a row.
      if (names.empty() || names.back() != e.name) names.push_back(e.name);
  std::vector<std::string> expected;
  for (int match = 1; match <= 3; ++match) {
    expected.insert(expected.end(),
                    {"Start_btn_click", "Level Selection", "E_LevelStart", "LevelWin", "level_up",
                     "level_no_" + std::to_string(match) + "_complete", "E_LevelStart"});
  }
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace grapplore::test
