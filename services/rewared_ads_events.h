#pragma once
// Relays "a rewarded ad was displayed" to whatever the scene bound.
#include "common/types.h"
#include "platform/ui/ui_event.h"

namespace grapplore {

class RewaredAdsEvents : public gp::Component {
  GP_COMPONENT(RewaredAdsEvents)

 public:
  gp::UIEvent<> onRewardedAdsDisplayed;

  static void Reflect(gp::ClassInfo& c);
  void OnRewardedAdsDisplayed();
};

}  // namespace grapplore
