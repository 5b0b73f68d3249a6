/*
 * Runs the game's ads through one ad service: loading units, showing them, pacing them and
 * reporting their revenue. Start configures the service, and PrepareUnits subscribes the handlers
 * and requests the first ads once the service reports that it is initialised. From then on a
 * closed full-screen ad requests its successor. Returning to the game can start an app-open break;
 * two shared marks hold that back: IsAdPlay, raised around a shown ad, and appOpenAdCounter, which
 * covers the resume that follows one. Paid impressions go through RevenueIf to attribution and
 * analytics.
 */
#include "services/ad_manager_app_lovin.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/settings.h"
#include "services/lasting_instance.h"
#include "services/reward_manager_applovin.h"

namespace grapplore {

gp::Ref<AdManagerAppLovin> AdManagerAppLovin::Instance;

namespace {
constexpr const char* kUserId = "USER_ID";
constexpr float kBreakSeconds = 3.f;
constexpr float kLongBreakSeconds = 5.f;
constexpr double kResumeDebounce = 0.3;
constexpr int kMaxBackOffPower = 6;
// Codes handed unchanged to ReportAdImpression. All three interstitial units share 3 and both
// banners share 5, so the code tells the format, not the unit.
constexpr int kTypeRewarded = 1, kTypeAppOpen = 2, kTypeInterstitial = 3, kTypeBanner = 5,
              kTypeMRec = 10;
constexpr int kResumeInterstitialCoins = 1000;
// Scenes in which coming back to the game shows no app-open ad. The start-up timer loads
// "Adsinitialization" (lower-case i), which the exact comparison does not exclude.
constexpr std::string_view kNoAppOpenScenes[] = {"Splash", "AdsInitialization"};
}  // namespace

// Retries reach the load methods by string, through Invoke in RetryLater, so a name changed here
// must also change in the handler that passes it.
void AdManagerAppLovin::Reflect(gp::ClassInfo& c) {
  c.Method("ShowBanner", &AdManagerAppLovin::ShowBanner)
      .Method("ShowSmallBanner", &AdManagerAppLovin::ShowSmallBanner)
      .Method("DesstroyBanner", &AdManagerAppLovin::DesstroyBanner)
      .Method("DestroySmallBanner", &AdManagerAppLovin::DestroySmallBanner)
      .Method("ShowBigBanner", &AdManagerAppLovin::ShowBigBanner)
      .Method("HideBigBanner", &AdManagerAppLovin::HideBigBanner)
      .Method("DestroyBigBanner", &AdManagerAppLovin::DestroyBigBanner)
      .Method("ShowInterstitial", &AdManagerAppLovin::ShowInterstitial)
      .Method("ShowInterstitialForce", &AdManagerAppLovin::ShowInterstitialForce)
      .Method("ShowInterstitialResume", &AdManagerAppLovin::ShowInterstitialResume)
      .Method("interstitialwithloading", &AdManagerAppLovin::interstitialwithloading)
      .Method("Forceinterstitialwithloading", &AdManagerAppLovin::Forceinterstitialwithloading)
      .Method("Resumeinterstitialwithloading", &AdManagerAppLovin::Resumeinterstitialwithloading)
      .Method("ShowRewardedAds", &AdManagerAppLovin::ShowRewardedAds)
      .Method("LoadInterstitial", &AdManagerAppLovin::LoadInterstitial)
      .Method("LoadForceInterstitial", &AdManagerAppLovin::LoadForceInterstitial)
      .Method("LoadResumeInterstitial", &AdManagerAppLovin::LoadResumeInterstitial)
      .Method("LoadRewardedAd", &AdManagerAppLovin::LoadRewardedAd)
      .Method("loadAppOpen", &AdManagerAppLovin::loadAppOpen)
      .Method("AppLovinLoadopenapp", &AdManagerAppLovin::AppLovinLoadopenapp)
      .Method("InitializeInterstitialAds", &AdManagerAppLovin::InitializeInterstitialAds)
      .Method("ForceInitializeInterstitialAds", &AdManagerAppLovin::ForceInitializeInterstitialAds)
      .Method("ResumeInitializeInterstitialAds",
              &AdManagerAppLovin::ResumeInitializeInterstitialAds)
      .Method("InitializeRewardedAds", &AdManagerAppLovin::InitializeRewardedAds)
      .Method("InitializedEventAppopen", &AdManagerAppLovin::InitializedEventAppopen)
      .Method("InitializeBannerAds", &AdManagerAppLovin::InitializeBannerAds)
      .Method("InitializeSmallBannerAds", &AdManagerAppLovin::InitializeSmallBannerAds)
      .Method("InitializeMRecAds", &AdManagerAppLovin::InitializeMRecAds)
      .Method("ShowAdIfReady", &AdManagerAppLovin::ShowAdIfReady)
      .Method("StartAppOpen", &AdManagerAppLovin::StartAppOpen)
      .Method("ShowAppOpen", &AdManagerAppLovin::ShowAppOpen)
      .Field("Test", &AdManagerAppLovin::Test)
      .Field("retryAttempt", &AdManagerAppLovin::retryAttempt)
      .Field("retryAttempt1", &AdManagerAppLovin::retryAttempt1)
      .Field("IsAdPlay", &AdManagerAppLovin::IsAdPlay)
      .Field("appOpenAdCounter", &AdManagerAppLovin::appOpenAdCounter)
      .Field("_lastResumeAt", &AdManagerAppLovin::_lastResumeAt)
      .Field("_appOpenWasShownThisResume", &AdManagerAppLovin::_appOpenWasShownThisResume)
      .Field("adCallCounter", &AdManagerAppLovin::adCallCounter)
      .Field("lastAdShownAt", &AdManagerAppLovin::lastAdShownAt)
      .Field("firstAdLevel", &AdManagerAppLovin::firstAdLevel)
      .Field("repeatAdLevel", &AdManagerAppLovin::repeatAdLevel);
}

// The ids are secrets of the ad account: the dump shows the pacing state only.
void AdManagerAppLovin::DumpFields(nlohmann::json& out) const {
  out["Test"] = Test;
  out["retryAttempt"] = retryAttempt;
  out["retryAttempt1"] = retryAttempt1;
  out["IsAdPlay"] = IsAdPlay;
  out["appOpenAdCounter"] = appOpenAdCounter;
  out["adCallCounter"] = adCallCounter;
  out["lastAdShownAt"] = lastAdShownAt;
  out["firstAdLevel"] = firstAdLevel;
  out["repeatAdLevel"] = repeatAdLevel;
}

void AdManagerAppLovin::Awake() {
  // Only the instance that wins the claim takes the service. A duplicate is not given one, and the
  // guards on service_ in the other methods then turn its calls into nothing.
  duplicate_ = !ClaimLastingInstance(*this, Instance);
  if (!duplicate_) service_ = &gp::AdServiceOf(engine());
}

void AdManagerAppLovin::OnDestroy() {
  // The subscribed callbacks hold a bare this, so they must be gone before the object is. A
  // duplicate never took the service and has none to remove.
  if (service_)
    for (gp::AdSubscription id : subscriptions_) service_->Unsubscribe(id);
  subscriptions_.clear();
  ReleaseInstance(*this, Instance);
}

void AdManagerAppLovin::Start() {
  if (duplicate_ || !service_) return;
  service_->SetSdkKey(SDKKey_ID);
  service_->SetUserId(kUserId);
  service_->Initialize();
  // Both modes wait for the service to report that it is initialised before touching a unit; test
  // mode also opens the mediation debugger, through a subscription of its own made first.
  if (Test) {
    subscriptions_.push_back(
        service_->OnInitialized([this] { service_->ShowMediationDebugger(); }));
    subscriptions_.push_back(service_->OnInitialized([this] {
      spdlog::info("Test Ads");
      PrepareUnits();
    }));
  } else {
    spdlog::info("Live Ads");
    subscriptions_.push_back(service_->OnInitialized([this] { PrepareUnits(); }));
  }
}

// Sets up the units one after another. The force and resume interstitials are left to their own
// initialise methods, which are registered in Reflect. The main banner comes before the small one,
// so the shared handlers exist by then and the small one has only its own view to create.
void AdManagerAppLovin::PrepareUnits() {
  InitializedEventAppopen();
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeMRecAds();
  InitializeSmallBannerAds();
}

// Subscribes a member function to one event of a whole format, not of one unit, so a handler must
// be ready for events of other units of that format. The id is kept so that OnDestroy can undo the
// subscription.
void AdManagerAppLovin::On(gp::AdFormat format, gp::AdEvent event, Handler handler) {
  subscriptions_.push_back(service_->Subscribe(
      format, event, [this, handler](const gp::AdCallback& c) { (this->*handler)(c); }));
}

// Makes the next accepted resume pass without an app-open ad. It is a mark and not a count: two
// ads closed before one resume still leave it at 1, and OnApplicationPause clears it to 0.
void AdManagerAppLovin::SetSkipMark() {
  if (appOpenAdCounter == 0) appOpenAdCounter = 1;
}

void AdManagerAppLovin::RetryLater(int& counter, const char* method) {
  // Incremented before use, so the first failure waits 2^1 = 2 seconds, the third 8, and the sixth
  // and every later one 64. The counter itself is not capped; the loaded handler sets it back to
  // 0.
  ++counter;
  const float delay = std::pow(2.f, static_cast<float>(std::min(kMaxBackOffPower, counter)));
  Invoke(method, delay);
}

const char* AdManagerAppLovin::UnitLabel(const std::string& unit) const {
  // The log names a unit by its role, never by its id.
  if (unit == Interstitial_ID) return "Interstitial_ID";
  if (unit == ForceInterstitial_ID) return "ForceInterstitial_ID";
  if (unit == ResumeInterstitial_ID) return "ResumeInterstitial_ID";
  if (unit == Rewarded_ID) return "Rewarded_ID";
  if (unit == AppOpen_ID) return "AppOpen_ID";
  if (unit == banner_ID) return "banner_ID";
  if (unit == small_banner_ID) return "small_banner_ID";
  if (unit == Big_banner_ID) return "Big_banner_ID";
  return "an unknown unit";
}

// ---- banners

void AdManagerAppLovin::ShowBanner() {
  // Hides the other banner first, so the two are not on screen together; ShowSmallBanner mirrors
  // this.
  DestroySmallBanner();
  if (service_) service_->ShowBanner(banner_ID);
}
void AdManagerAppLovin::ShowSmallBanner() {
  DesstroyBanner();
  if (service_) service_->ShowBanner(small_banner_ID);
}
void AdManagerAppLovin::DesstroyBanner() {
  // Despite the method's name the banner is only hidden, so ShowBanner can bring it back without
  // creating it again.
  if (service_) service_->HideBanner(banner_ID);
}
void AdManagerAppLovin::DestroySmallBanner() {
  if (service_) service_->HideBanner(small_banner_ID);
}
void AdManagerAppLovin::ShowBigBanner() {
  if (service_) service_->ShowMRec(Big_banner_ID);
}
void AdManagerAppLovin::HideBigBanner() {
  if (service_) service_->HideMRec(Big_banner_ID);
}
void AdManagerAppLovin::DestroyBigBanner() {
  if (service_) service_->DestroyMRec(Big_banner_ID);
}

// ---- full-screen units

void AdManagerAppLovin::ShowInterstitial() {
  // Without a ready ad the call does nothing and leaves IsAdPlay alone, so a missed show does not
  // hold back later app-open ads.
  if (!service_ || !service_->IsReady(Interstitial_ID)) return;
  IsAdPlay = true;
  service_->Show(Interstitial_ID);
}
void AdManagerAppLovin::ShowInterstitialForce() {
  if (!service_ || !service_->IsReady(ForceInterstitial_ID)) return;
  IsAdPlay = true;
  service_->Show(ForceInterstitial_ID);
}
void AdManagerAppLovin::ShowInterstitialResume() {
  if (!service_ || !service_->IsReady(ResumeInterstitial_ID)) return;
  service_->Show(ResumeInterstitial_ID);
}

void AdManagerAppLovin::interstitialwithloading() {
  // The only break that waits in scaled time: its countdown follows the game's time scale, while
  // the others run on when the game is frozen.
  StartCoroutine(AdBreakSequence(AdBreak.Get(), false, kBreakSeconds, Interstitial_ID, false));
}
void AdManagerAppLovin::Forceinterstitialwithloading() {
  StartCoroutine(AdBreakSequence(AdBreak.Get(), true, kBreakSeconds, ForceInterstitial_ID, false));
}
void AdManagerAppLovin::Resumeinterstitialwithloading() {
  StartCoroutine(
      AdBreakSequence(MyAdsBreak.Get(), true, kBreakSeconds, ResumeInterstitial_ID, false));
}
void AdManagerAppLovin::ShowRewardedAds() {
  StartCoroutine(AdBreakSequence(RewardAdBreak.Get(), true, kLongBreakSeconds, Rewarded_ID, true));
}

// Shows the overlay, waits, then shows the ad if one is ready, and removes the overlay either way.
// The unit id is taken by value because the coroutine outlives the call that started it.
gp::Coroutine AdManagerAppLovin::AdBreakSequence(gp::GameObject* overlay, bool realTime,
                                                 float seconds, std::string unit, bool rewarded) {
  // The overlay can be destroyed during the wait, so after it the object is looked up through this
  // reference and the bare pointer is not used again.
  gp::Ref<gp::GameObject> shown = overlay;
  SetActive(overlay, true);
  if (realTime)
    co_await gp::WaitForSecondsRealtime(seconds);
  else
    co_await gp::WaitForSeconds(seconds);
  // Asked after the wait and not before it, so an ad that finishes loading during the 3 or 5
  // seconds is still used.
  if (service_ && service_->IsReady(unit)) {
    service_->Show(unit);
    if (rewarded) {
      IsAdPlay = true;
      LoadRewardedAd();
    }
  }
  SetActive(shown.Get(), false);
}

void AdManagerAppLovin::LoadInterstitial() {
  if (service_) service_->Load(gp::AdFormat::Interstitial, Interstitial_ID);
}
void AdManagerAppLovin::LoadForceInterstitial() {
  if (service_) service_->Load(gp::AdFormat::Interstitial, ForceInterstitial_ID);
}
void AdManagerAppLovin::LoadResumeInterstitial() {
  if (service_) service_->Load(gp::AdFormat::Interstitial, ResumeInterstitial_ID);
}
void AdManagerAppLovin::LoadRewardedAd() {
  if (service_) service_->Load(gp::AdFormat::Rewarded, Rewarded_ID);
}
void AdManagerAppLovin::loadAppOpen() {
  if (service_) service_->Load(gp::AdFormat::AppOpen, AppOpen_ID);
}
void AdManagerAppLovin::AppLovinLoadopenapp() {
  spdlog::info("Loading App Open Ad");
  loadAppOpen();
}

// ---- unit preparation

void AdManagerAppLovin::InitializeInterstitialAds() {
  // Must run once per instance: every call adds a further set of subscriptions, and a second set
  // would report each paid impression twice. The same holds for the other full-screen units and
  // the MRec.
  if (!service_) return;
  using E = gp::AdEvent;
  constexpr auto F = gp::AdFormat::Interstitial;
  On(F, E::Loaded, &AdManagerAppLovin::OnInterstitialLoadedEvent);
  On(F, E::LoadFailed, &AdManagerAppLovin::OnInterstitialLoadFailedEvent);
  On(F, E::Displayed, &AdManagerAppLovin::OnInterstitialDisplayedEvent);
  On(F, E::DisplayFailed, &AdManagerAppLovin::OnInterstitialAdFailedToDisplayEvent);
  On(F, E::Clicked, &AdManagerAppLovin::OnInterstitialClickedEvent);
  On(F, E::Hidden, &AdManagerAppLovin::OnInterstitialHiddenEvent);
  On(F, E::RevenuePaid, &AdManagerAppLovin::OnInterstitialAdRevenuePaidEvent);
  LoadInterstitial();
}

void AdManagerAppLovin::ForceInitializeInterstitialAds() {
  if (!service_) return;
  using E = gp::AdEvent;
  constexpr auto F = gp::AdFormat::Interstitial;
  On(F, E::Loaded, &AdManagerAppLovin::OnForceInterstitialLoadedEvent);
  On(F, E::LoadFailed, &AdManagerAppLovin::OnForceInterstitialLoadFailedEvent);
  On(F, E::Displayed, &AdManagerAppLovin::OnForceInterstitialDisplayedEvent);
  On(F, E::DisplayFailed, &AdManagerAppLovin::OnForceInterstitialAdFailedToDisplayEvent);
  On(F, E::Hidden, &AdManagerAppLovin::OnForceInterstitialHiddenEvent);
  On(F, E::RevenuePaid, &AdManagerAppLovin::OnForceInterstitialAdRevenuePaidEvent);
  LoadForceInterstitial();
}

void AdManagerAppLovin::ResumeInitializeInterstitialAds() {
  if (!service_) return;
  using E = gp::AdEvent;
  constexpr auto F = gp::AdFormat::Interstitial;
  On(F, E::Loaded, &AdManagerAppLovin::OnResumeInterstitialLoadedEvent);
  On(F, E::LoadFailed, &AdManagerAppLovin::OnResumeInterstitialLoadFailedEvent);
  On(F, E::Displayed, &AdManagerAppLovin::OnResumeInterstitialDisplayedEvent);
  On(F, E::DisplayFailed, &AdManagerAppLovin::OnResumeInterstitialAdFailedToDisplayEvent);
  On(F, E::Hidden, &AdManagerAppLovin::OnResumeInterstitialHiddenEvent);
  On(F, E::RevenuePaid, &AdManagerAppLovin::OnResumeInterstitialAdRevenuePaidEvent);
  LoadResumeInterstitial();
}

void AdManagerAppLovin::InitializeRewardedAds() {
  if (!service_) return;
  using E = gp::AdEvent;
  constexpr auto F = gp::AdFormat::Rewarded;
  On(F, E::Loaded, &AdManagerAppLovin::OnRewardedAdLoadedEvent);
  On(F, E::LoadFailed, &AdManagerAppLovin::OnRewardedAdLoadFailedEvent);
  On(F, E::DisplayFailed, &AdManagerAppLovin::OnRewardedAdFailedToDisplayEvent);
  On(F, E::Hidden, &AdManagerAppLovin::OnRewardedAdHiddenEvent);
  On(F, E::RewardReceived, &AdManagerAppLovin::OnRewardedAdReceivedRewardEvent);
  On(F, E::RevenuePaid, &AdManagerAppLovin::OnRewardedAdRevenuePaidEvent);
  LoadRewardedAd();
}

void AdManagerAppLovin::InitializedEventAppopen() {
  if (!service_) return;
  using E = gp::AdEvent;
  constexpr auto F = gp::AdFormat::AppOpen;
  On(F, E::LoadFailed, &AdManagerAppLovin::OnAppOpenLoadFailedEvent);
  On(F, E::Displayed, &AdManagerAppLovin::OnAppOpenDisplayedEvent);
  On(F, E::DisplayFailed, &AdManagerAppLovin::OnAppOpenAdFailedToDisplayEvent);
  On(F, E::RevenuePaid, &AdManagerAppLovin::OnAppOpenAdRevenuePaidEvent);
  On(F, E::Hidden, &AdManagerAppLovin::OnAppOpenDismissedEvent);
  loadAppOpen();
}

void AdManagerAppLovin::InitializeBannerAds() {
  if (!service_) return;
  // Both banners share one format, so one set of handlers serves them; a second set would report
  // each paid banner impression twice. Creating the view stays outside the check.
  if (!bannerHandlers_) {
    bannerHandlers_ = true;
    On(gp::AdFormat::Banner, gp::AdEvent::Loaded, &AdManagerAppLovin::OnBannerAdLoadedEvent);
    On(gp::AdFormat::Banner, gp::AdEvent::LoadFailed,
       &AdManagerAppLovin::OnBannerAdLoadFailedEvent);
    On(gp::AdFormat::Banner, gp::AdEvent::RevenuePaid,
       &AdManagerAppLovin::OnBannerAdRevenuePaidEvent);
  }
  service_->CreateBanner(banner_ID, gp::AdPosition::TopCenter, {0.f, 0.f, 0.f, 1.f});
}

void AdManagerAppLovin::InitializeSmallBannerAds() {
  if (!service_) return;
  if (!bannerHandlers_) InitializeBannerAds();  // the shared handlers, once
  service_->CreateBanner(small_banner_ID, gp::AdPosition::TopLeft, {1.f, 1.f, 1.f, 1.f});
}

void AdManagerAppLovin::InitializeMRecAds() {
  if (!service_) return;
  On(gp::AdFormat::MRec, gp::AdEvent::Loaded, &AdManagerAppLovin::OnMRecAdLoadedEvent);
  On(gp::AdFormat::MRec, gp::AdEvent::LoadFailed, &AdManagerAppLovin::OnMRecAdLoadFailedEvent);
  On(gp::AdFormat::MRec, gp::AdEvent::RevenuePaid, &AdManagerAppLovin::OnMRecAdRevenuePaidEvent);
  service_->CreateMRec(Big_banner_ID, gp::AdPosition::BottomLeft);
}

// ---- handlers

void AdManagerAppLovin::OnInterstitialLoadedEvent(const gp::AdCallback&) {
  // A success ends the back-off, so the next failure starts again at 2 seconds. The three
  // interstitial units share this counter; rewarded ads have retryAttempt1.
  retryAttempt = 0;
}
void AdManagerAppLovin::OnInterstitialLoadFailedEvent(const gp::AdCallback&) {
  RetryLater(retryAttempt, "LoadInterstitial");
  IsAdPlay = false;
}
void AdManagerAppLovin::OnInterstitialAdFailedToDisplayEvent(const gp::AdCallback&) {
  LoadInterstitial();
}
void AdManagerAppLovin::OnInterstitialHiddenEvent(const gp::AdCallback&) {
  // Closing the ad can count as coming back to the game; the mark keeps that resume from putting
  // an app-open ad straight after this one. The next interstitial is then requested, as the shown
  // one is used up.
  SetSkipMark();
  IsAdPlay = false;
  LoadInterstitial();
}
void AdManagerAppLovin::OnInterstitialAdRevenuePaidEvent(const gp::AdCallback& c) {
  RevenueIf(c, Interstitial_ID, kTypeInterstitial);
}

void AdManagerAppLovin::OnForceInterstitialLoadedEvent(const gp::AdCallback&) {
  retryAttempt = 0;
}
void AdManagerAppLovin::OnForceInterstitialLoadFailedEvent(const gp::AdCallback&) {
  RetryLater(retryAttempt, "LoadForceInterstitial");
}
void AdManagerAppLovin::OnForceInterstitialDisplayedEvent(const gp::AdCallback&) {
  IsAdPlay = false;
}
void AdManagerAppLovin::OnForceInterstitialAdFailedToDisplayEvent(const gp::AdCallback&) {
  LoadForceInterstitial();
}
void AdManagerAppLovin::OnForceInterstitialHiddenEvent(const gp::AdCallback&) {
  SetSkipMark();
  IsAdPlay = false;
  LoadForceInterstitial();
}
void AdManagerAppLovin::OnForceInterstitialAdRevenuePaidEvent(const gp::AdCallback& c) {
  RevenueIf(c, ForceInterstitial_ID, kTypeInterstitial);
}

void AdManagerAppLovin::OnResumeInterstitialLoadedEvent(const gp::AdCallback&) {
  retryAttempt = 0;
}
void AdManagerAppLovin::OnResumeInterstitialLoadFailedEvent(const gp::AdCallback&) {
  RetryLater(retryAttempt, "LoadResumeInterstitial");
}
void AdManagerAppLovin::OnResumeInterstitialDisplayedEvent(const gp::AdCallback&) {
  // Kept under its own key, which nothing reads: the balance ("Coin") is not credited.
  keys::Coins.Add(Prefs(), kResumeInterstitialCoins);
}
void AdManagerAppLovin::OnResumeInterstitialAdFailedToDisplayEvent(const gp::AdCallback&) {
  LoadResumeInterstitial();
}
void AdManagerAppLovin::OnResumeInterstitialHiddenEvent(const gp::AdCallback&) {
  SetSkipMark();
  LoadResumeInterstitial();
}
void AdManagerAppLovin::OnResumeInterstitialAdRevenuePaidEvent(const gp::AdCallback& c) {
  RevenueIf(c, ResumeInterstitial_ID, kTypeInterstitial);
}

void AdManagerAppLovin::OnRewardedAdLoadedEvent(const gp::AdCallback&) {
  retryAttempt1 = 0;
}
void AdManagerAppLovin::OnRewardedAdLoadFailedEvent(const gp::AdCallback&) {
  RetryLater(retryAttempt1, "LoadRewardedAd");
}
void AdManagerAppLovin::OnRewardedAdFailedToDisplayEvent(const gp::AdCallback&) {
  LoadRewardedAd();
  IsAdPlay = false;
}
void AdManagerAppLovin::OnRewardedAdHiddenEvent(const gp::AdCallback&) {
  SetSkipMark();
  IsAdPlay = false;
  LoadRewardedAd();
}
void AdManagerAppLovin::OnRewardedAdReceivedRewardEvent(const gp::AdCallback&) {
  // The reward hangs on this event alone; the hidden handler grants nothing, so an ad closed
  // without the event pays nothing. Instance can be empty, and then no grant is made.
  if (RewardManagerApplovin* rewards = RewardManagerApplovin::Instance.Get())
    rewards->GrantReward();
}
void AdManagerAppLovin::OnRewardedAdRevenuePaidEvent(const gp::AdCallback& c) {
  RevenueIf(c, Rewarded_ID, kTypeRewarded);
}

void AdManagerAppLovin::OnAppOpenLoadFailedEvent(const gp::AdCallback&) {
  // No retry is scheduled here; the next AppOpenBreak or ShowAdIfReady that finds no ready ad
  // requests a new one.
  IsAdPlay = false;
}
void AdManagerAppLovin::OnAppOpenDisplayedEvent(const gp::AdCallback&) {
  Time().SetTimeScale(1.f);
}
void AdManagerAppLovin::OnAppOpenAdFailedToDisplayEvent(const gp::AdCallback&) {
  IsAdPlay = false;
  loadAppOpen();
}
void AdManagerAppLovin::OnAppOpenAdRevenuePaidEvent(const gp::AdCallback& c) {
  Time().SetTimeScale(1.f);
  // A paid impression is reported like every other format's.
  RevenueIf(c, AppOpen_ID, kTypeAppOpen);
}
void AdManagerAppLovin::OnAppOpenDismissedEvent(const gp::AdCallback&) {
  spdlog::info("Counter in Callback before Updating: {}", appOpenAdCounter);
  // Set by the two places that show an app-open ad, both of which also set the skip mark. If a
  // resume has already used that mark up, it is renewed here; if it still stands at 1, nothing
  // changes.
  if (_appOpenWasShownThisResume) {
    SetSkipMark();
    _appOpenWasShownThisResume = false;
  }
  spdlog::info("Counter in Callback after Updating: {}", appOpenAdCounter);
  IsAdPlay = false;
  loadAppOpen();
}

void AdManagerAppLovin::OnBannerAdLoadedEvent(const gp::AdCallback&) {
  spdlog::info("BannerLoad");
}
void AdManagerAppLovin::OnBannerAdLoadFailedEvent(const gp::AdCallback&) {
  spdlog::info("BannerLoadFail");
}
void AdManagerAppLovin::OnBannerAdRevenuePaidEvent(const gp::AdCallback& c) {
  // One handler serves both banners, so either id is accepted. Passing the callback's own id makes
  // the comparison in RevenueIf succeed, which leaves only its check for an empty id.
  if (c.adUnitId == banner_ID || c.adUnitId == small_banner_ID)
    RevenueIf(c, c.adUnitId, kTypeBanner);
}
void AdManagerAppLovin::OnMRecAdLoadedEvent(const gp::AdCallback&) {
  spdlog::info("MREC Loaded");
}
void AdManagerAppLovin::OnMRecAdLoadFailedEvent(const gp::AdCallback&) {
  spdlog::info("MREC Failed");
}
void AdManagerAppLovin::OnMRecAdRevenuePaidEvent(const gp::AdCallback& c) {
  RevenueIf(c, Big_banner_ID, kTypeMRec);
}

// ---- revenue

void AdManagerAppLovin::RevenueIf(const gp::AdCallback& c, const std::string& unit, int type) {
  // Handlers are subscribed per format, so one paid impression can reach several of them. With the
  // plain and the force interstitial both set up, a force impression reaches both revenue
  // handlers; the plain one drops it here and only the force one reports it. The empty check keeps
  // a role without an id from matching a callback without one.
  if (unit.empty() || c.adUnitId != unit) return;
  OnMyAdRevenuePaidSolarEvent(c.adUnitId, c.info, type);
  OnMyAdRevenuePaidEvent(c.adUnitId, c.info);
}

void AdManagerAppLovin::OnMyAdRevenuePaidSolarEvent(const std::string& adUnitId,
                                                    const gp::AdInfo& adInfo, int adType) {
  gp::Attribution& attribution = engine().GetSystem<gp::Attribution>();
  // Attribution is optional: without it only this report is dropped, and the caller still goes on
  // to the analytics event.
  if (!attribution.available()) return;
  attribution.ReportAdImpression(adInfo, adType);
  spdlog::info("Ad Revenue Paid for {}, Ad Type: {}", UnitLabel(adUnitId), adType);
}

void AdManagerAppLovin::OnMyAdRevenuePaidEvent(const std::string&,
                                               const gp::AdInfo& impressionData) {
  const std::string platform =
      engine().GetSystem<gp::Settings>().GetString("ads.platformName", "Grapplore Ads");
  engine().GetSystem<gp::Analytics>().LogEvent("ad_impression",
                                               {{"ad_platform", platform},
                                                {"ad_source", impressionData.networkName},
                                                {"ad_unit_name", impressionData.adUnitIdentifier},
                                                {"ad_format", impressionData.adFormat},
                                                {"value", impressionData.revenue},
                                                {"currency", std::string("USD")}});
  spdlog::info("ad_impression: {} {} {:.6f} USD", impressionData.adFormat,
               impressionData.networkName, impressionData.revenue);
}

// ---- pacing

bool AdManagerAppLovin::ShouldShowAd() {
  // Every call moves the count, so ask once per occasion. With firstAdLevel 3 and repeatAdLevel 2,
  // calls 1 and 2 give false, 3 gives true, 4 gives false (4 - 3 = 1) and 5 gives true. A
  // lastAdShownAt of 0 means none yet, which is unambiguous because the count starts at 1.
  const int c = ++adCallCounter;
  const bool yes = lastAdShownAt == 0 ? c >= firstAdLevel : c - lastAdShownAt >= repeatAdLevel;
  // Recorded when the answer is yes, whether or not the caller then manages to show an ad.
  if (yes) lastAdShownAt = c;
  return yes;
}

void AdManagerAppLovin::OnApplicationPause(bool pauseStatus) {
  if (duplicate_ || pauseStatus) return;
  const double t = Time().realtimeSinceStartup();
  // Resumes in quick succession count as one. After one accepted at 10.0 s, one at 10.2 is dropped
  // without using up the skip mark, and one at 10.35 is accepted, since dropped ones do not move
  // _lastResumeAt.
  if (t - _lastResumeAt < kResumeDebounce) return;
  _lastResumeAt = static_cast<float>(t);
  // The mark is spent on this resume: 1 becomes 0 and no ad is shown, and the following resume is
  // free to show one again.
  if (appOpenAdCounter != 0) {
    appOpenAdCounter = 0;
  } else {
    spdlog::info("Counter in AppOpen : {}", appOpenAdCounter);
    const std::string& scene = engine().activeSceneName();
    const bool excluded = std::find(std::begin(kNoAppOpenScenes), std::end(kNoAppOpenScenes),
                                    scene) != std::end(kNoAppOpenScenes);
    if (!excluded) {
      spdlog::info("IsAdPlay{}", IsAdPlay);
      // Another ad still marked as playing wins, so that two full-screen ads are not stacked.
      if (!IsAdPlay) StartCoroutine(AppOpenBreak());
    }
  }
  spdlog::info("Counter in AppOpen else: {}", appOpenAdCounter);
}

gp::Coroutine AdManagerAppLovin::AppOpenBreak() {
  SetActive(AdBreakAppopn.Get(), true);
  // Real time, so the break ends even with the game's time scale at 0.
  co_await gp::WaitForSecondsRealtime(kLongBreakSeconds);
  if (service_ && service_->IsReady(AppOpen_ID)) {
    // This flag and the mark are set before Show, so that a resume or a dismissal set off by the
    // ad finds them in place.
    _appOpenWasShownThisResume = true;
    SetSkipMark();
    service_->Show(AppOpen_ID);
    IsAdPlay = true;
  } else {
    loadAppOpen();
  }
  SetActive(AdBreakAppopn.Get(), false);
}

void AdManagerAppLovin::ShowAppOpen() {
  // Starts the break directly, without the debounce, skip mark, scene and IsAdPlay checks that
  // OnApplicationPause makes.
  StartCoroutine(AppOpenBreak());
}

void AdManagerAppLovin::ShowAdIfReady() {
  gp::Store& s = Prefs();
  // The stored value is written at the end of the first call, which therefore shows no ad; later
  // calls find 1 and try. Unlike AppOpenBreak there is no overlay and no wait.
  if (keys::Frist_Open.Get(s) == 1) {
    spdlog::info("Showing App Open Ad");
    if (service_ && service_->IsReady(AppOpen_ID)) {
      SetSkipMark();
      _appOpenWasShownThisResume = true;
      service_->Show(AppOpen_ID);
    } else {
      loadAppOpen();
    }
    return;
  }
  keys::Frist_Open.Set(s, 1);
}

void AdManagerAppLovin::StartAppOpen() {
  ShowAdIfReady();
}

}  // namespace grapplore
