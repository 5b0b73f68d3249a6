/*
 * Shows the privacy notice on the first run and goes straight to the splash screen on later ones.
 * Both ways lead through onclickAgree, which starts the wait before the app-open decision. The
 * stored notice key picks the way, and a remote flag read after the wait decides whether an ad is
 * asked for.
 */
#include "services/privacy_policy.h"

#include "common/keys.h"
#include "platform/engine/log.h"
#include "platform/services/remote_config.h"
#include "services/ad_manager_app_lovin.h"

namespace grapplore {

namespace {
constexpr int kNoticeShown = 2;
constexpr float kAppOpenDecision = 8.f;
}  // namespace

void PrivacyPolicy::Reflect(gp::ClassInfo& c) {
  c.Method("onclickAgree", &PrivacyPolicy::onclickAgree)
      .Method("ShowAppOPen", &PrivacyPolicy::ShowAppOPen);
}

void PrivacyPolicy::OnEnable() {
  keys::InterADS.Set(Prefs(), 0);
}

void PrivacyPolicy::Start() {
  gp::Store& s = Prefs();
  // A run with the key already set acts as if the button had been clicked, so the log line appears
  // there too.
  if (keys::PrivacyPolicy.Get(s) != 0) {
    onclickAgree();
    return;
  }
  // Stored as soon as it shows: a run closed on the notice does not show it again.
  keys::PrivacyPolicy.Set(s, kNoticeShown);
  SetActive(privacyPolicy.Get(), true);
  SetActive(splashScreen.Get(), false);
}

void PrivacyPolicy::onclickAgree() {
  SetActive(privacyPolicy.Get(), false);
  SetActive(splashScreen.Get(), true);
  spdlog::info("Click_Ok");
  // The delayed call goes by the name registered in Reflect, so the two strings must stay the
  // same.
  Invoke("ShowAppOPen", kAppOpenDecision);
}

void PrivacyPolicy::ShowAppOPen() {
  AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get();
  if (!ads) return;
  if (engine().GetSystem<gp::RemoteConfig>().GetValue("show_app_open_2nd_user").BooleanValue()) {
    spdlog::info("App_Open_RC_True");
    ads->ShowAdIfReady();
  } else {
    spdlog::info("App_Open_RC_False");
  }
}

}  // namespace grapplore
