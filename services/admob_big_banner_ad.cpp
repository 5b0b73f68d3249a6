/*
 * Shows the big banner when the component is enabled and hides it when disabled, through
 * AdManagerAppLovin; without a live manager both do nothing.
 */
#include "services/admob_big_banner_ad.h"

#include "services/ad_manager_app_lovin.h"

namespace grapplore {

gp::Ref<AdmobBigBannerAd> AdmobBigBannerAd::instance;

void AdmobBigBannerAd::Start() {
  instance = this;
}

void AdmobBigBannerAd::OnEnable() {
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->ShowBigBanner();
}

void AdmobBigBannerAd::OnDisable() {
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->HideBigBanner();
}

}  // namespace grapplore
