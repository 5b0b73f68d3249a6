/*
 * Keeps the ad ids, overlays and pacing counters as public fields and hides the service, its
 * subscriptions and the handlers behind them. Public Show and Load calls go out through service_,
 * and the results return through member-function handlers that update the same fields. Awake has
 * to run first, since it decides whether this copy owns the service, and OnDestroy ends the
 * subscriptions.
 */
#pragma once
// The one component that talks to the ad mediation service: prepares the game's eight units,
// keeps the full-screen ones loaded with a back-off, shows them with their ad-break overlays,
// paces interstitials and app-open ads, and reports the revenue of each paid impression.
#include <string>
#include <vector>

#include "common/types.h"
#include "platform/services/ads.h"

namespace grapplore {

class AdManagerAppLovin : public gp::Component {
  GP_COMPONENT(AdManagerAppLovin)

 public:
  // Set in Awake and released in OnDestroy, so callers test Get() for null before using it.
  static gp::Ref<AdManagerAppLovin> Instance;

  std::string SDKKey_ID;
  std::string User_ID;
  std::string banner_ID;
  std::string small_banner_ID;
  std::string Big_banner_ID;
  std::string Interstitial_ID;
  std::string Rewarded_ID;
  std::string AppOpen_ID;
  std::string ResumeInterstitial_ID;
  std::string ForceInterstitial_ID;
  // Read once in Start; changing it later has no effect.
  bool Test = false;
  // Failed interstitial loads since the last success. The plain, force and resume units all count
  // here, so a loaded event from one resets the back-off for the three.
  int retryAttempt = 0;
  // The same count for rewarded ads, kept apart so that interstitial results do not alter their
  // delay.
  int retryAttempt1 = 0;
  // Overlay for both the plain and the force interstitial; the resume, rewarded and app-open
  // breaks each have their own below.
  ObjRef AdBreak;
  ObjRef MyAdsBreak;
  ObjRef RewardAdBreak;
  ObjRef AdBreakAppopn;
  ObjRef AdBreakWithBigBanner;
  // While true, a resume does not start the app-open break.
  bool IsAdPlay = false;
  // 0 or 1 in the code here: 1 means the next resume shows no app-open ad.
  int appOpenAdCounter = 0;
  // Starts below zero so that even a resume at time 0 passes the debounce: 0 - (-1) = 1, which is
  // more than 0.3.
  float _lastResumeAt = -1.f;
  bool _appOpenWasShownThisResume = false;
  int adCallCounter = 0;
  // The value of adCallCounter when ShouldShowAd last said yes, or 0 before the first time.
  int lastAdShownAt = 0;
  int firstAdLevel = 3;
  // Calls that must pass between two ads, counted from the last yes.
  int repeatAdLevel = 5;
  int lastAdLevelShown = 0;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pauseStatus) override;
  void DumpFields(nlohmann::json& out) const override;

  // Banners.
  void ShowBanner();
  void ShowSmallBanner();
  void DesstroyBanner();
  void DestroySmallBanner();
  void ShowBigBanner();
  void HideBigBanner();
  void DestroyBigBanner();

  // Full-screen units.
  void ShowInterstitial();
  void ShowInterstitialForce();
  void ShowInterstitialResume();
  void interstitialwithloading();
  void Forceinterstitialwithloading();
  void Resumeinterstitialwithloading();
  void ShowRewardedAds();
  void LoadInterstitial();
  void LoadForceInterstitial();
  void LoadResumeInterstitial();
  void LoadRewardedAd();
  void loadAppOpen();
  void AppLovinLoadopenapp();

  // Unit preparation.
  void InitializeInterstitialAds();
  void ForceInitializeInterstitialAds();
  void ResumeInitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializedEventAppopen();
  void InitializeBannerAds();
  void InitializeSmallBannerAds();
  void InitializeMRecAds();

  // Pacing.
  bool ShouldShowAd();
  void ShowAdIfReady();
  void StartAppOpen();
  void ShowAppOpen();

  // Revenue.
  void OnMyAdRevenuePaidSolarEvent(const std::string& adUnitId, const gp::AdInfo& adInfo,
                                   int adType);
  void OnMyAdRevenuePaidEvent(const std::string& adUnitId, const gp::AdInfo& impressionData);

 private:
  using Handler = void (AdManagerAppLovin::*)(const gp::AdCallback&);
  void On(gp::AdFormat format, gp::AdEvent event, Handler handler);
  void PrepareUnits();
  void SetSkipMark();
  void RetryLater(int& counter, const char* method);
  // Reports the payment to attribution and analytics only when the callback belongs to the given
  // unit.
  void RevenueIf(const gp::AdCallback& c, const std::string& unit, int type);
  const char* UnitLabel(const std::string& unit) const;

  gp::Coroutine AdBreakSequence(gp::GameObject* overlay, bool realTime, float seconds,
                                std::string unit, bool rewarded);
  gp::Coroutine AppOpenBreak();

  // Handlers, one per service event (the table of the manager's callbacks).
  void OnInterstitialLoadedEvent(const gp::AdCallback&);
  void OnInterstitialLoadFailedEvent(const gp::AdCallback&);
  void OnInterstitialDisplayedEvent(const gp::AdCallback&) {}
  void OnInterstitialAdFailedToDisplayEvent(const gp::AdCallback&);
  void OnInterstitialClickedEvent(const gp::AdCallback&) {}
  void OnInterstitialHiddenEvent(const gp::AdCallback&);
  void OnInterstitialAdRevenuePaidEvent(const gp::AdCallback&);
  void OnForceInterstitialLoadedEvent(const gp::AdCallback&);
  void OnForceInterstitialLoadFailedEvent(const gp::AdCallback&);
  void OnForceInterstitialDisplayedEvent(const gp::AdCallback&);
  void OnForceInterstitialAdFailedToDisplayEvent(const gp::AdCallback&);
  void OnForceInterstitialHiddenEvent(const gp::AdCallback&);
  void OnForceInterstitialAdRevenuePaidEvent(const gp::AdCallback&);
  void OnResumeInterstitialLoadedEvent(const gp::AdCallback&);
  void OnResumeInterstitialLoadFailedEvent(const gp::AdCallback&);
  void OnResumeInterstitialDisplayedEvent(const gp::AdCallback&);
  void OnResumeInterstitialAdFailedToDisplayEvent(const gp::AdCallback&);
  void OnResumeInterstitialHiddenEvent(const gp::AdCallback&);
  void OnResumeInterstitialAdRevenuePaidEvent(const gp::AdCallback&);
  void OnRewardedAdLoadedEvent(const gp::AdCallback&);
  void OnRewardedAdLoadFailedEvent(const gp::AdCallback&);
  void OnRewardedAdFailedToDisplayEvent(const gp::AdCallback&);
  void OnRewardedAdHiddenEvent(const gp::AdCallback&);
  void OnRewardedAdReceivedRewardEvent(const gp::AdCallback&);
  void OnRewardedAdRevenuePaidEvent(const gp::AdCallback&);
  void OnAppOpenLoadFailedEvent(const gp::AdCallback&);
  void OnAppOpenDisplayedEvent(const gp::AdCallback&);
  void OnAppOpenAdFailedToDisplayEvent(const gp::AdCallback&);
  void OnAppOpenAdRevenuePaidEvent(const gp::AdCallback&);
  void OnAppOpenDismissedEvent(const gp::AdCallback&);
  void OnBannerAdLoadedEvent(const gp::AdCallback&);
  void OnBannerAdLoadFailedEvent(const gp::AdCallback&);
  void OnBannerAdRevenuePaidEvent(const gp::AdCallback&);
  void OnMRecAdLoadedEvent(const gp::AdCallback&);
  void OnMRecAdLoadFailedEvent(const gp::AdCallback&);
  void OnMRecAdRevenuePaidEvent(const gp::AdCallback&);

  // Not owned. Stays null on a duplicate, which is why the methods test it before each use.
  gp::AdService* service_ = nullptr;
  std::vector<gp::AdSubscription> subscriptions_;
  bool duplicate_ = false;
  // Set by InitializeBannerAds once the handlers shared by the two banners are subscribed.
  bool bannerHandlers_ = false;
  bool unitsPrepared_ = false;
};

}  // namespace grapplore
