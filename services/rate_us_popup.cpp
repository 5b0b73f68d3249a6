/*
 * Counts finished levels and shows the rating panel once the count reaches a threshold.
 * TryShowRateUsPanel schedules HandleRateUs, which counts and decides; the panel then ends in a
 * star click or in OnLaterClicked. Stored keys carry the count and the given rating across runs,
 * while a static flag limits the panel to one showing per run.
 */
#include "services/rate_us_popup.h"

#include <algorithm>

#include "common/keys.h"
#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_links.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "services/ad_manager_app_lovin.h"
#include "services/firebase_initializer.h"

namespace grapplore {

gp::Ref<RateUsPopup> RateUsPopup::Instance;
bool RateUsPopup::rateUsShownThisSession = false;

namespace {
constexpr float kDecideDelay = 0.01f;
constexpr int kStars = 5;
constexpr int kStoreStars = 3;  // more than this opens the store page
}  // namespace

void RateUsPopup::Reflect(gp::ClassInfo& c) {
  c.Method("TryShowRateUsPanel", &RateUsPopup::TryShowRateUsPanel)
      .Method("HandleRateUs", &RateUsPopup::HandleRateUs)
      .Method("OnStarClicked", &RateUsPopup::OnStarClicked)
      .Method("ShowStarsAndHandle", &RateUsPopup::ShowStarsAndHandle)
      .Method("OnLaterClicked", &RateUsPopup::OnLaterClicked)
      .Field("isShowRateUS", &RateUsPopup::isShowRateUS);
}

void RateUsPopup::Awake() {
  if (!Instance) Instance = this;
}

void RateUsPopup::OnDestroy() {
  // Only the registered component clears the reference, so destroying another copy leaves it
  // intact.
  if (Instance.Get() == this) Instance = nullptr;
}

void RateUsPopup::Start() {
  keys::RateUsTimesShown.Delete(Prefs());
  Prefs().Save();
}

void RateUsPopup::TryShowRateUsPanel() {
  // Nothing here clears this flag, so repeated calls on one component count a single level.
  if (isShowRateUS) return;
  Invoke("HandleRateUs", kDecideDelay);
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->HideBigBanner();
  isShowRateUS = true;
}

void RateUsPopup::HandleRateUs() {
  gp::Store& s = Prefs();
  if (keys::RateUsDone.Get(s) == 1) return;
  // The level is counted before the decision, so calls that show no panel still bring the
  // threshold nearer.
  const int n = SaturatingAdd(keys::RateUsLevelsCompleted.Get(s), 1);
  keys::RateUsLevelsCompleted.Set(s, n);
  // Without the remote-configuration component the threshold is its built-in 1.
  const FirebaseInitializer* config = FirebaseInitializer::instance.Get();
  const int threshold = config ? config->showAfterLevel : 1;
  // With a threshold of 3 and a stored count of 1, this call makes 2 and shows nothing; the next
  // makes 3 and shows the panel. The count is kept, so a later run passes the threshold at once
  // until a star is given.
  if (n >= threshold && !rateUsShownThisSession) {
    SetActive(ratePanel.Get(), true);
    engine().GetSystem<gp::Analytics>().LogEvent("show_rateus_panel");
    rateUsShownThisSession = true;
    s.Save();
  }
}

void RateUsPopup::OnStarClicked(int starCount) {
  spdlog::info("ClickUser_{}", starCount);
  ShowStarsAndHandle(starCount);
}

void RateUsPopup::ShowStarsAndHandle(int starCount) {
  // Locked before the rest, so a second click cannot send another rating.
  for (const auto& b : starButtons)
    if (gp::Button* button = b.Get()) button->interactable = false;
  // The filled look of star i is the first child of its button; a missing button or child gives
  // null.
  auto filled = [this](int i) -> gp::GameObject* {
    gp::Button* b = At(starButtons, i);
    if (!b) return nullptr;
    gp::Transform* child = b->gameObject().transform().GetChild(0);
    return child ? &child->gameObject() : nullptr;
  };
  for (int i = 0; i < kStars; ++i) SetActive(filled(i), false);
  // A count of 4 lights stars 0 to 3, and one above 5 is cut to 5.
  for (int i = 0; i < std::min(starCount, kStars); ++i) SetActive(filled(i), true);
  SetActive(ratePanel.Get(), false);
  engine().GetSystem<gp::Analytics>().LogEvent("RateUsStar_" + std::to_string(starCount));
  if (starCount > kStoreStars) engine().GetSystem<gp::PlatformLinks>().OpenURL(storeUrl);
  // Set for low ratings too; HandleRateUs then returns before counting.
  keys::RateUsDone.Set(Prefs(), 1);
  Prefs().Save();
}

void RateUsPopup::OnLaterClicked() {
  // RateUsDone stays untouched here, so a later run can ask again.
  keys::RateUslaterClick.Set(Prefs(), 1);
  Prefs().Save();
  SetActive(ratePanel.Get(), false);
  engine().GetSystem<gp::Analytics>().LogEvent("RateUs_later");
}

}  // namespace grapplore
