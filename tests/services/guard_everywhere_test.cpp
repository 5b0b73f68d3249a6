// The connectivity guard in every scene of a session, on every step before the bell, over an
// open panel, in the fight and behind an ad: the panel comes up on top within one check of the
// network going, takes the touches, and its retry gives the game back the time scale it took.
#include <gtest/gtest.h>

#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "common/service_paths.h"
#include "match/fk_manage.h"
#include "platform/services/ads.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "services/internet_guard.h"
#include "tests/services/session_fixture.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

struct Guarded : Session {
  // A check every second: the shortest scene ("Loading", 3 s) sees one.
  explicit Guarded(nlohmann::json ads = nlohmann::json::object())
      : Session(R"({"show_app_open_2nd_user": false})",
                {{"connectivity", {{"checkInterval", 1.0}}}, {"ads", ads}}) {}
  bool PanelShown() {
    gp::GameObject* o = engine().Find(paths::kNoInternetPanel);
    return o && o->activeInHierarchy();
  }
  /// A tap at the retry's centre would reach the retry: nothing of the scene lies over it.
  bool RetryOnTop() {
    gp::GameObject* retry = engine().Find(paths::kNoInternetRetry);
    auto rect = retry ? gp::CanvasRectOf(*retry) : std::nullopt;
    return rect && engine().GetSystem<gp::UISystem>().HandlerAt(rect->Center()) == retry;
  }
  void SetOnline(bool online) {
    engine().GetSystem<gp::Network>().SetOverride(online ? gp::NetworkReachability::Online
                                                         : gp::NetworkReachability::None);
  }
  /// The network goes, the panel holds the game; it comes back and the player taps retry.
  void OfflineAndBack(const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(InternetGuard::Instance) << "the guard is gone";
    const float scale = engine().Time().timeScale();
    const std::string scene = this->scene();
    SetOnline(false);
    const float interval = InternetGuard::Instance->checkInterval;
    ASSERT_TRUE(Until([&] { return PanelShown(); }, interval + 1.0)) << "within one check";
    EXPECT_TRUE(RetryOnTop());
    EXPECT_EQ(engine().Time().timeScale(), 0.f);
    Run(interval * 2);
    EXPECT_TRUE(PanelShown()) << "offline it stays";
    SetOnline(true);
    ASSERT_TRUE(Tap(paths::kNoInternetRetry));
    ASSERT_TRUE(Until([&] { return !PanelShown(); }, 2.0));
    EXPECT_FLOAT_EQ(engine().Time().timeScale(), scale) << "the time scale it took";
    EXPECT_EQ(this->scene(), scene);
  }
  bool WaitShown(std::string_view path, double seconds = 10.0) {
    return Until(
        [&] {
          gp::GameObject* o = engine().Find(path);
          auto* button = o ? o->GetComponent<gp::Button>() : nullptr;
          return o && o->activeInHierarchy() && (!button || button->IsInteractable());
        },
        seconds);
  }
};

TEST(GuardEverywhere, EverySceneAndEveryStepBeforeTheBell) {
  Guarded s;
  ASSERT_TRUE(s.StartToMainMenu());
  s.Run(1.0);
  s.OfflineAndBack("main menu");
  ASSERT_TRUE(s.Tap(mp::kMenuSettings));
  s.OfflineAndBack("main menu, settings open");
  ASSERT_TRUE(s.Tap(mp::kSettingsBack));
  ASSERT_TRUE(s.Tap(mp::kMenuModes));
  s.Run(0.5);
  ASSERT_EQ(s.scene(), scene_names::ModesSelection);
  s.OfflineAndBack("modes");
  ASSERT_TRUE(s.Tap(mp::kModesBack));
  s.Run(0.5);
  ASSERT_TRUE(s.Tap(mp::kMenuPlay));
  s.Run(0.5);
  ASSERT_EQ(s.scene(), scene_names::CharacterSelection);
  s.OfflineAndBack("character select");
  ASSERT_TRUE(s.Tap(mp::kCharacterNext));
  s.Run(0.5);
  ASSERT_EQ(s.scene(), scene_names::LevelSelection);
  s.OfflineAndBack("level select");
  ASSERT_TRUE(s.Tap(mp::LevelButtonPath(1)));
  ASSERT_TRUE(s.Tap(mp::kLevelPlay));
  s.Run(0.5);
  ASSERT_EQ(s.scene(), scene_names::GamePlay);

  ASSERT_TRUE(s.WaitShown(paths::kObjectiveOk));
  s.OfflineAndBack("the objective");
  ASSERT_TRUE(s.Tap(paths::kObjectiveOk));
  ASSERT_TRUE(s.WaitShown(paths::kEntrancesStep));
  s.OfflineAndBack("the line-up");
  ASSERT_TRUE(s.Tap(paths::kEntrancesStep));
  ASSERT_TRUE(s.WaitShown(paths::kStyleSelect));
  s.OfflineAndBack("the styles");
  ASSERT_TRUE(s.Tap(paths::kStyleSelect));
  ASSERT_TRUE(s.WaitShown(paths::kLetsFight));
  s.OfflineAndBack("the loadout");
  ASSERT_TRUE(s.Tap(paths::kLetsFight));
  ASSERT_TRUE(s.WaitShown(paths::kSkips[0]));
  s.OfflineAndBack("the entrance");
  ASSERT_TRUE(s.Tap(paths::kSkips[0]));
  ASSERT_TRUE(s.Until(
      [&] {
        auto* fk = s.engine().FindObjectOfType<FKManage>();
        return fk && fk->RoundStarted;
      },
      20.0));
  s.OfflineAndBack("the fight");

  // A pause holds the game: the guard checks again once the pause lets it go.
  ASSERT_TRUE(s.Tap(paths::kPause));
  s.SetOnline(false);
  s.Run(InternetGuard::Instance->checkInterval + 1.0);
  EXPECT_FALSE(s.PanelShown()) << "no background check while the game is held";
  ASSERT_TRUE(s.Tap(paths::kPauseResume));
  s.SetOnline(true);
  s.OfflineAndBack("after the pause");

  // The restart goes through "Loading".
  ASSERT_TRUE(s.Tap(paths::kPause));
  std::string restart(paths::kPauseResume);
  restart.replace(restart.rfind('/') + 1, std::string::npos, "Restart");
  ASSERT_TRUE(s.Tap(restart));
  ASSERT_TRUE(s.Until([&] { return s.scene() == scene_names::Loading; }, 2.0));
  s.Run(0.1);  // its first frame lets the game run again
  s.OfflineAndBack("loading");
}

TEST(GuardEverywhere, BehindAnAdThePanelWaitsAndTheRewardIsStillPaid) {
  Guarded s(nlohmann::json{{"network", {{"rewardedSeconds", 3.0}, {"latencySeconds", 0.2}}}});
  ASSERT_TRUE(s.StartToMainMenu());
  s.Run(2.0);
  const int coins = keys::Coin.Get(s.store());
  ASSERT_TRUE(s.Tap(mp::kMenuFreeCoins));
  ASSERT_TRUE(s.WaitShown(paths::kAdOverlay, 8.0));
  s.SetOnline(false);
  ASSERT_TRUE(s.Until([&] { return s.PanelShown(); }, 6.0));
  EXPECT_FALSE(s.RetryOnTop()) << "the ad is drawn over everything of the game";
  auto& net = s.engine().GetSystem<gp::SimulatedAdNetwork>();
  ASSERT_TRUE(s.Until([&] { return net.countdownLeft() <= 0; }, 5.0));
  ASSERT_TRUE(s.Tap(paths::kAdClose));
  s.Run(0.5);
  EXPECT_EQ(keys::Coin.Get(s.store()), coins + 500);
  EXPECT_TRUE(s.PanelShown());
  EXPECT_TRUE(s.RetryOnTop());
  s.SetOnline(true);
  ASSERT_TRUE(s.Tap(paths::kNoInternetRetry));
  ASSERT_TRUE(s.Until([&] { return !s.PanelShown(); }, 2.0));
  EXPECT_FLOAT_EQ(s.engine().Time().timeScale(), 1.f);
}

}  // namespace
}  // namespace grapplore::test
