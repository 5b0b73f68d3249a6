/*
 * Turns a reflected method call into a UI event, so listeners need not know who reported the ad.
 */
#include "services/rewared_ads_events.h"

namespace grapplore {

void RewaredAdsEvents::Reflect(gp::ClassInfo& c) {
  c.Method("OnRewardedAdsDisplayed", &RewaredAdsEvents::OnRewardedAdsDisplayed);
}

void RewaredAdsEvents::OnRewardedAdsDisplayed() {
  onRewardedAdsDisplayed.Invoke(*this, "onRewardedAdsDisplayed");
}

}  // namespace grapplore
