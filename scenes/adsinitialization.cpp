/*
 * Builds the start-up scene: an ad manager with its break overlays, a Firebase initializer, a
 * connection guard with its offline panel, and the privacy notice with the splash screen. Each
 * service sits on its own root object, and those with something to show get a canvas under that
 * root. Widgets are built first and then handed to the service through its fields, while the ad
 * ids and the guard's probe settings come from gp::Settings.
 */
#include "platform/services/settings.h"
#include "platform/ui/ui.h"
#include "scenes/kit.h"
#include "scenes/scenes.h"
#include "services/ad_manager_app_lovin.h"
#include "services/android_notifications.h"
#include "services/firebase_initializer.h"
#include "services/internet_guard.h"
#include "services/privacy_policy.h"
#include "services/splash_loading_new.h"

namespace grapplore {

namespace {

using kit::kCentre;
using kit::Place;

// Above every scene's canvas, below the ad network's own overlays.
constexpr int kAdBreakOrder = 850;
// Between the other two orders, so the offline panel covers the notice and the splash, and an ad
// break (850) covers the panel.
constexpr int kGuardOrder = 800;
constexpr int kNoticeOrder = 700;

constexpr Place kBreakText{kCentre, {0, 0}, {1400, 140}};
// Spans y from -30 to 270 (120 ± 150). The tops of the buttons below lie at -160 for kAgree and
// -100 for kRetry, which leaves gaps of 130 and 70; a taller text has to fit within those.
constexpr Place kNoticeText{kCentre, {0, 120}, {1500, 300}};
constexpr Place kAgree{kCentre, {0, -220}, {360, 120}};
constexpr Place kRetry{kCentre, {0, -160}, {360, 120}};
constexpr Place kSplashTitle{kCentre, {0, 80}, {1400, 200}};

// One overlay of the ad manager. The pointer to member says which of its fields receives the built
// object, so a single loop can fill them all.
struct BreakRow {
  const char* name;
  const char* text;
  ObjRef AdManagerAppLovin::*field;
};
constexpr BreakRow kBreaks[] = {
    {"AdBreak", "Ad break", &AdManagerAppLovin::AdBreak},
    {"MyAdsBreak", "Ad break", &AdManagerAppLovin::MyAdsBreak},
    {"RewardAdBreak", "Your reward is on its way", &AdManagerAppLovin::RewardAdBreak},
    {"AdBreakAppopn", "Welcome back", &AdManagerAppLovin::AdBreakAppopn},
    {"AdBreakWithBigBanner", "Ad break", &AdManagerAppLovin::AdBreakWithBigBanner},
};

gp::GameObject* TopCanvas(kit::Kit& b, const char* name, gp::GameObject* parent, int order) {
  gp::GameObject* canvas = b.Obj(name, parent);
  canvas->AddComponent<gp::Canvas>()->sortingOrder = order;
  return canvas;
}

void BuildAdManager(kit::Kit& b, const gp::Settings& s) {
  gp::GameObject* root = b.Obj("AdManager");
  auto* ads = root->AddComponent<AdManagerAppLovin>();
  ads->SDKKey_ID = s.GetString("ads.sdkKey");
  ads->User_ID = s.GetString("ads.userId");
  ads->banner_ID = s.GetString("ads.units.banner");
  ads->small_banner_ID = s.GetString("ads.units.smallBanner");
  ads->Big_banner_ID = s.GetString("ads.units.bigBanner");
  ads->Interstitial_ID = s.GetString("ads.units.interstitial");
  ads->Rewarded_ID = s.GetString("ads.units.rewarded");
  ads->AppOpen_ID = s.GetString("ads.units.appOpen");
  ads->ResumeInterstitial_ID = s.GetString("ads.units.resumeInterstitial");
  ads->ForceInterstitial_ID = s.GetString("ads.units.forceInterstitial");
  ads->Test = s.GetBool("ads.test", false);

  gp::GameObject* canvas = TopCanvas(b, "AdBreakCanvas", root, kAdBreakOrder);
  for (const BreakRow& row : kBreaks) {
    gp::GameObject* overlay = b.Widget(row.name, canvas, kit::kScreen, false);
    auto* back = overlay->AddComponent<gp::Image>();
    back->sprite = "ad_break_backdrop";
    back->color = {0.f, 0.f, 0.f, 0.85f};
    b.Label("Text", overlay, kBreakText, row.text, 80);
    // For the "AdBreakAppopn" row this is ads->AdBreakAppopn = overlay.
    ads->*row.field = overlay;
  }
}

void BuildGuard(kit::Kit& b, const gp::Settings& s) {
  gp::GameObject* root = b.Obj("InternetGuard");
  auto* guard = root->AddComponent<InternetGuard>();
  // The guard's own initial values are passed as the fallbacks, so a key absent from the settings
  // leaves its field as it was and the defaults stay in one place, the component.
  guard->probeUrlPrimary = s.GetString("connectivity.probeUrlPrimary", guard->probeUrlPrimary);
  guard->probeUrlFallback = s.GetString("connectivity.probeUrlFallback", guard->probeUrlFallback);
  guard->requestTimeoutSeconds =
      s.GetInt("connectivity.requestTimeoutSeconds", guard->requestTimeoutSeconds);
  guard->checkInterval =
      static_cast<float>(s.GetDouble("connectivity.checkInterval", guard->checkInterval));

  // The canvas and panel hang below the guard's object, so hiding the panel does not switch off
  // the guard itself.
  gp::GameObject* canvas = TopCanvas(b, "GuardCanvas", root, kGuardOrder);
  gp::GameObject* panel = b.Panel("NoInternetPanel", canvas, "NO INTERNET", guard, {});
  b.Label("Text", panel, kNoticeText, "Check your connection and try again.", 48);
  // The handler is given by name as a string, so renaming RetryNow means changing it here too.
  b.Button("Retry", panel, kRetry, "button_Retry", guard, "RetryNow");
  guard->noInternetPanel = panel;
}

void BuildConsent(kit::Kit& b) {
  gp::GameObject* root = b.Obj("PrivacyPolicy");
  auto* consent = root->AddComponent<PrivacyPolicy>();
  gp::GameObject* canvas = TopCanvas(b, "ConsentCanvas", root, kNoticeOrder);

  gp::GameObject* notice = b.Panel("PrivacyNotice", canvas, "YOUR PRIVACY", consent, {});
  b.Label("Text", notice, kNoticeText,
          "We use ads and analytics to keep the game free. Read the privacy policy from the "
          "settings at any time.",
          44);
  b.Button("Agree", notice, kAgree, "button_Agree", consent, "onclickAgree");
  consent->privacyPolicy = notice;
  // The notice shows once per installation, at the first start: the notification permission
  // is asked with it.
  notice->AddComponent<AndroidNotifications>();

  // Shown instead of the notice once consent is settled; the start-up timer rides on it.
  gp::GameObject* splash = b.Widget("SplashScreen", canvas, kit::kScreen, false);
  splash->AddComponent<SplashLoadingNew>();
  // Made before the title, so that the title is drawn over it.
  b.Backdrop("Backdrop", splash, "splash_backdrop");
  b.Label("Title", splash, kSplashTitle, "GRAPPLORE", 140);
  consent->splashScreen = splash;
}

}  // namespace

void BuildAdsinitialization(gp::Engine& e) {
  kit::Kit b(e);
  // The ad manager and the guard read from this one settings system; the consent screen takes
  // nothing from it.
  const gp::Settings& s = e.GetSystem<gp::Settings>();
  BuildAdManager(b, s);
  b.Obj("FirebaseInitializer")->AddComponent<FirebaseInitializer>();
  BuildGuard(b, s);
  BuildConsent(b);
}

}  // namespace grapplore
