// The autopilot on a game held offline: it taps retry, and gives up only once the retries and the
// wall time are both spent, so an unattended run ends instead of waiting forever.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include <generated/test_paths.h>

#include "app/autopilot_services.h"
#include "common/keys.h"
#include "common/service_paths.h"
#include "platform/services/http.h"
#include "platform/services/network.h"
#include "platform/services/services_setup.h"
#include "platform/services/settings.h"
#include "scenes/scenes.h"
#include "tests/services/loopback.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

struct HeldOffline {
  gp::test::Headless h;
  ServicesPilot pilot;
  test::LoopbackServer server;

  explicit HeldOffline(ServicesPilotSettings settings) : pilot(settings) {
    gp::Engine& e = h.engine();
    server.Answer("/generate_204", 204);
    e.GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::None);
    gp::Settings& s = e.GetSystem<gp::Settings>();
    s.LoadDefaults(std::filesystem::path(GRAPPLORE_ASSETS) / gp::Settings::kFileName);
    s.Overlay(nlohmann::json{
        {"connectivity",
         {{"probeUrlPrimary", server.Url("/generate_204")}, {"probeUrlFallback", ""}}}});
    gp::ApplyServiceSettings(e);
    keys::PrivacyPolicy.Set(e.Prefs(), 2);  // a second start: no notice in the way
    RegisterScenes(e);
    e.LoadScene(0);
    h.StepFrames(2);
  }
  bool PanelOpen() {
    gp::GameObject* o = h.engine().Find(paths::kNoInternetPanel);
    return o && o->activeInHierarchy();
  }
  /// Frames with the pilot's hands on the game, until `done` or the game seconds run out.
  bool Play(const std::function<bool()>& done, double gameSeconds) {
    for (int i = 0; i < static_cast<int>(gameSeconds * 60); ++i) {
      if (done()) return true;
      pilot.BeforeFrame(h.engine());
      h.StepFrames(1);
      // Headless frames outrun the loopback server: give a request in flight a moment.
      if (h.engine().GetSystem<gp::Http>().inFlight() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
};

TEST(AutopilotOffline, GivesUpOnceEveryRetryIsSpent) {
  HeldOffline s({.retryEverySeconds = 0.5, .giveUpAfterRetries = 3, .giveUpAfterWallSeconds = 0});
  ASSERT_TRUE(s.Play([&] { return s.PanelOpen(); }, 30)) << "the start-up reaches the guard";
  EXPECT_FALSE(s.pilot.gaveUpOffline());
  ASSERT_TRUE(s.Play([&] { return s.pilot.gaveUpOffline(); }, 10));
  EXPECT_TRUE(s.PanelOpen()) << "it gave up behind the panel, not after it closed";
}

TEST(AutopilotOffline, KeepsRetryingWhileTheWallClockHasTimeLeft) {
  HeldOffline s({.retryEverySeconds = 0.5, .giveUpAfterRetries = 1, .giveUpAfterWallSeconds = 600});
  ASSERT_TRUE(s.Play([&] { return s.PanelOpen(); }, 30));
  EXPECT_FALSE(s.Play([&] { return s.pilot.gaveUpOffline(); }, 20));
}

TEST(AutopilotOffline, ANetworkThatComesBackLetsTheRunGoOn) {
  HeldOffline s({.retryEverySeconds = 0.5, .giveUpAfterRetries = 3, .giveUpAfterWallSeconds = 0});
  ASSERT_TRUE(s.Play([&] { return s.PanelOpen(); }, 30));
  s.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::Online);
  ASSERT_TRUE(s.Play([&] { return !s.PanelOpen() || s.pilot.gaveUpOffline(); }, 10));
  EXPECT_FALSE(s.PanelOpen()) << "the retry found the probe answering";
  EXPECT_FALSE(s.pilot.gaveUpOffline());
}

}  // namespace
}  // namespace grapplore
