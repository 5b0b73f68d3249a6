#pragma once
// An ad manager on the simulated network, with units and overlays as the start-up scene wires
// them, and the network's answers and lengths set for quick tests.
#include <functional>
#include <string>

#include "platform/services/ads.h"
#include "platform/services/attribution.h"
#include "platform/services/settings.h"
#include "services/ad_manager_app_lovin.h"
#include "tests/support/headless.h"

namespace grapplore::test {

inline const char* const kSdkKey = "sdk-secret-key-123";
inline const char* const kUnits[] = {"unit-banner", "unit-small",  "unit-mrec",   "unit-inter",
                                     "unit-force",  "unit-resume", "unit-reward", "unit-appopen"};

struct AdScene {
  gp::test::Headless h;
  AdManagerAppLovin* ads = nullptr;
  gp::SimulatedAdNetwork* net = nullptr;

  explicit AdScene(double latency = 0.0, double rewardedSeconds = 2.0,
                   std::function<void(gp::SimulatedAdNetwork&)> before = {}) {
    net = &h.engine().GetSystem<gp::SimulatedAdNetwork>();
    gp::AdNetworkSettings s;
    s.initSeconds = 0;
    s.latencySeconds = latency;
    s.fillRate = 1;
    s.rewardedSeconds = rewardedSeconds;
    s.interstitialSeconds = 1;
    s.appOpenSeconds = 1;
    net->Configure(s);
    if (before) before(*net);
    h.LoadScene("Ads", [this](gp::Engine& e) { Build(e); });
    h.StepFrames(3);  // the manager's first frame, the service's start, the first loads
  }

  void Build(gp::Engine& e) {
    gp::GameObject* root = e.CreateObject("AdManager");
    ads = root->AddComponent<AdManagerAppLovin>();
    ads->SDKKey_ID = kSdkKey;
    ads->banner_ID = kUnits[0];
    ads->small_banner_ID = kUnits[1];
    ads->Big_banner_ID = kUnits[2];
    ads->Interstitial_ID = kUnits[3];
    ads->ForceInterstitial_ID = kUnits[4];
    ads->ResumeInterstitial_ID = kUnits[5];
    ads->Rewarded_ID = kUnits[6];
    ads->AppOpen_ID = kUnits[7];
    for (ObjRef AdManagerAppLovin::*f :
         {&AdManagerAppLovin::AdBreak, &AdManagerAppLovin::MyAdsBreak,
          &AdManagerAppLovin::RewardAdBreak, &AdManagerAppLovin::AdBreakAppopn})
      ads->*f = e.CreateObject("Break", root, false);
  }

  /// Taps the shown ad's close control.
  void CloseAd() {
    net->CloseShown();
    h.StepFrames(1);
  }
  void Resume() {
    h.engine().SetApplicationPaused(true);
    h.engine().SetApplicationPaused(false);
  }
  gp::Attribution& attribution() { return h.engine().GetSystem<gp::Attribution>(); }
};

}  // namespace grapplore::test
