#pragma once
// Remembers which reward a rewarded-video button offered and grants it when the ad pays.
#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

class RewardManagerApplovin : public gp::Component {
  GP_COMPONENT(RewardManagerApplovin)

 public:
  static gp::Ref<RewardManagerApplovin> Instance;

  gp::Ref<gp::Text> coinText;
  int currentRewardId = -1;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void OnDestroy() override;

  void ShowRewardedAd(int rewardId);
  void ShowRewardedAdForGP();
  void GrantReward();
};

}  // namespace grapplore
